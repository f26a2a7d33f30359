/*
 * Pins down the LocationStatus value type: how the state follows from the property and building
 * identifiers, which defaults apply, how states are named, and what copies share. Each test builds
 * statuses directly and reads them back, with no manager or detector involved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"

namespace VelnoraCpp {
namespace {

// Only identifiers above 0 count as present, and the property is looked at first. So (5, 0) is
// inside the property, (5, 7) inside the building, and (0, 7) outside despite its valid building.
TEST(LocationStatusTest, StateDerivedFromTheIdentifiers) {
    const struct {
        int32_t propertyId, buildingId;
        LocationState state;
    } cases[] = {
        {5, -1, INSIDE_PROPERTY},  {5, 0, INSIDE_PROPERTY},
        {5, 7, INSIDE_BUILDING},   {0, 7, OUTSIDE_PROPERTY},
        {-1, 7, OUTSIDE_PROPERTY}, {-1, -1, OUTSIDE_PROPERTY},
        {1, 1, INSIDE_BUILDING},   {INT32_MIN, INT32_MAX, OUTSIDE_PROPERTY},
    };
    for (const auto& c : cases) {
        const LocationStatus status(c.propertyId, c.buildingId);
        EXPECT_EQ(status.getLocationState(), c.state) << c.propertyId << "," << c.buildingId;
        EXPECT_EQ(status.getPropertyId(), c.propertyId);
        EXPECT_EQ(status.getBuildingId(), c.buildingId);
        EXPECT_EQ(status.getBuildingProb(), 0.0f);
        EXPECT_EQ(status.init_loc, nullptr);
    }
}

// A default status equals one built from -1 and -1, and the probability stays 0 unless the fourth
// argument gives it.
TEST(LocationStatusTest, DefaultAndExplicitStates) {
    const LocationStatus byDefault;
    EXPECT_EQ(byDefault.getPropertyId(), -1);
    EXPECT_EQ(byDefault.getBuildingId(), -1);
    EXPECT_EQ(byDefault.getLocationState(), OUTSIDE_PROPERTY);
    EXPECT_EQ(byDefault.getBuildingProb(), 0.0f);
    EXPECT_EQ(byDefault.init_loc, nullptr);

    // An explicit state is taken as given, even where the identifiers would say otherwise.
    const LocationStatus explicitState(5, 7, UNDETERMINED);
    EXPECT_EQ(explicitState.getLocationState(), UNDETERMINED);
    EXPECT_EQ(explicitState.getBuildingProb(), 0.0f);
    const LocationStatus withProb(5, 7, INSIDE_BUILDING, 0.75f);
    EXPECT_EQ(withProb.getBuildingProb(), 0.75f);
}

// Values outside 0 to 2 share one name, so a number cast from elsewhere, such as 3 or -2, still
// gets a readable text.
TEST(LocationStatusTest, StateNames) {
    const struct {
        int32_t state;
        const char* name;
    } cases[] = {
        {0, "OUTSIDE_PROPERTY"}, {1, "INSIDE_PROPERTY"}, {2, "INSIDE_BUILDING"},
        {-1, "UNDETERMINED"},    {3, "UNDETERMINED"},    {-2, "UNDETERMINED"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationStatus::getLocationStateName(static_cast<LocationState>(c.state)), c.name)
            << c.state;
}

TEST(LocationStatusTest, CopiesShareTheInitLocationWhichKeepsItsPoint) {
    // The six numbers all differ, so two swapped fields would show up in the checks below.
    const PointAccuracy point(10.5, -3.0, 9.0, 4.0f, 2.0f, 0.5f);
    LocationStatus status(5, 7, INSIDE_BUILDING, 0.9f);
    status.init_loc = std::make_shared<const LocationStatus::InitLoc>(BUILDING_TO_BUILDING, 3, point);

    const LocationStatus copy(status);
    // Equal addresses: copying a status adds a holder to the init location and does not duplicate
    // it.
    EXPECT_EQ(copy.init_loc.get(), status.init_loc.get());
    EXPECT_EQ(copy.getPropertyId(), 5);
    EXPECT_EQ(copy.getBuildingId(), 7);
    EXPECT_EQ(copy.getLocationState(), INSIDE_BUILDING);
    EXPECT_EQ(copy.getBuildingProb(), 0.9f);

    const LocationStatus::InitLoc& initLoc = *copy.init_loc;
    EXPECT_EQ(initLoc.data_source, BUILDING_TO_BUILDING);
    EXPECT_EQ(initLoc.floor_id, 3);
    EXPECT_EQ(initLoc.location.getX(), 10.5);
    EXPECT_EQ(initLoc.location.getY(), -3.0);
    EXPECT_EQ(initLoc.location.getZ(), 9.0);
    EXPECT_EQ(initLoc.location.getVarX(), 4.0f);
    EXPECT_EQ(initLoc.location.getVarY(), 2.0f);
    EXPECT_EQ(initLoc.location.getCovXY(), 0.5f);

    // The init location lives as long as its last holder.
    std::weak_ptr<const LocationStatus::InitLoc> watch = status.init_loc;
    // Drops only the original's share. The copy still holds the object, so the weak pointer, which
    // owns nothing itself, has not expired.
    status.init_loc.reset();
    EXPECT_FALSE(watch.expired());
}

}  // namespace
}  // namespace VelnoraCpp
