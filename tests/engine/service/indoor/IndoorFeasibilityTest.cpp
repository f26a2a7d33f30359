// The indoor controller's verdict on a location-status change, over the two-halls venue: a controller
// for the west hall with the blue dot 10 m from its exit.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/service/controllers/IPositioningController.h"
#include "tests/engine/service/indoor/EntranceVenue.h"
#include "tests/engine/service/indoor/IndoorControllerFixture.h"

namespace VelnoraCpp::TestSupport {
namespace {

// Checks the verdict a real controller for the west hall gives on a move to another location. A
// test installs the venue and its controller, places the blue dot if the case needs one, then asks
// through check. That order matters because check goes through controller_, which install creates.
// The verdict is the call's return value, so no test has to advance the clock or call settle().
constexpr int kTwoHalls = EntranceVenue::kPropertyId;

class IndoorFeasibilityTest : public IndoorControllerFixture {
  protected:
    void install(const EntranceVenueSpec& spec = EntranceVenueSpec()) {
        // The venue goes in first, since the controller hands the hub a configuration for its
        // building while it is being constructed.
        venue_ = entranceVenue(spec);
        installEntranceVenue(*venue_);
        makeController(kTwoHalls, EntranceVenue::kWestHall);
    }
    void blueDotAtTheUser() {
        // The position takes its time from the manual clock, which no test here advances, so its
        // age is zero when check runs.
        blueDot_.set(std::make_shared<Position>(kTwoHalls, EntranceVenue::kWestHall,
                                                EntranceVenue::kWestFloor, EntranceVenue::kUser.x,
                                                EntranceVenue::kUser.y, 5.0F, now()));
    }
    LocationStateFeasibility check(int propertyId, int buildingId, LocationState state) {
        return controller_->checkLocationStatusChangeFeasibility(
            std::make_shared<const LocationStatus>(propertyId, buildingId, state));
    }
};

TEST_F(IndoorFeasibilityTest, WithoutABlueDotEveryChangeIsAmbiguous) {
    // blueDot_ still holds null. The next test asks the same question with a position set and gets
    // FEASIBLE, so the missing position alone makes the difference.
    install();
    const LocationStateFeasibility answer = check(kTwoHalls, EntranceVenue::kEastHall, INSIDE_BUILDING);
    EXPECT_EQ(answer.feasibility, FEASIBILITY_AMBIGUOUS);
    EXPECT_EQ(answer.init, nullptr);
}

TEST_F(IndoorFeasibilityTest, AnotherBuildingWithAReachableEntranceIsFeasibleFromThatEntrance) {
    install();
    blueDotAtTheUser();
    const LocationStateFeasibility answer = check(kTwoHalls, EntranceVenue::kEastHall, INSIDE_BUILDING);
    EXPECT_EQ(answer.feasibility, FEASIBILITY_FEASIBLE);
    ASSERT_NE(answer.init, nullptr);
    EXPECT_EQ(answer.init->data_source, BUILDING_TO_BUILDING);
    ASSERT_NE(answer.init->zone, nullptr);
    const MercatorZone& zone = *answer.init->zone;
    EXPECT_EQ(zone.getPropertyId(), kTwoHalls);
    EXPECT_EQ(zone.getBuildingId(), EntranceVenue::kEastHall);
    EXPECT_EQ(zone.getFloorId(), EntranceVenue::kEastFloor);
    // The proposed start is the door itself, not the user's own place in the west hall, although
    // the ids above are already those of the east hall.
    EXPECT_DOUBLE_EQ(zone.getX(), EntranceVenue::westDoor().door.x);
    EXPECT_DOUBLE_EQ(zone.getY(), EntranceVenue::westDoor().door.y);
}

TEST_F(IndoorFeasibilityTest, TheVerdictTable) {
    struct Case {
        const char* name;
        int propertyId;
        int buildingId;
        LocationState state;
        Feasibility expected;
    };
    // The state decides which id counts. The ids (kTwoHalls, -1) appear three times: NOT_FEASIBLE
    // for INSIDE_BUILDING, which needs a building, FEASIBLE for INSIDE_PROPERTY, which does not,
    // and AMBIGUOUS for UNDETERMINED. Building 7, which merely has no data, is left open rather
    // than refused.
    const Case cases[] = {
        {"a building with a negative id", kTwoHalls, -1, INSIDE_BUILDING, FEASIBILITY_NOT_FEASIBLE},
        {"a building without data", kTwoHalls, 7, INSIDE_BUILDING, FEASIBILITY_AMBIGUOUS},
        {"this property outside buildings", kTwoHalls, -1, INSIDE_PROPERTY, FEASIBILITY_FEASIBLE},
        {"another property", kTwoHalls + 1, -1, INSIDE_PROPERTY, FEASIBILITY_AMBIGUOUS},
        {"a property with a negative id", -1, -1, INSIDE_PROPERTY, FEASIBILITY_NOT_FEASIBLE},
        {"outside every property", -1, -1, OUTSIDE_PROPERTY, FEASIBILITY_AMBIGUOUS},
        {"undetermined", kTwoHalls, -1, UNDETERMINED, FEASIBILITY_AMBIGUOUS},
    };
    install();
    blueDotAtTheUser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocationStateFeasibility answer = check(c.propertyId, c.buildingId, c.state);
        EXPECT_EQ(answer.feasibility, c.expected);
        // Only a change into another building proposes where to start.
        EXPECT_EQ(answer.init, nullptr);
    }
}

TEST_F(IndoorFeasibilityTest, ABuildingWithoutAWalkingEntranceNearbyIsAmbiguous) {
    EntranceVenueSpec spec;
    // Assigning the list replaces the spec's own entrances, and neither of these two doors counts
    // as a walking entrance. The hall's data is still installed, yet the verdict is AMBIGUOUS, not
    // NOT_FEASIBLE.
    spec.eastEntrances = {EntranceVenue::lowerWestDoor(30), EntranceVenue::upperWestDoor(40)};
    install(spec);
    blueDotAtTheUser();
    const LocationStateFeasibility answer = check(kTwoHalls, EntranceVenue::kEastHall, INSIDE_BUILDING);
    EXPECT_EQ(answer.feasibility, FEASIBILITY_AMBIGUOUS);
    EXPECT_EQ(answer.init, nullptr);
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport
