// The host's geofence descriptions: defaults, the fixed type codes, the stored criterion and entity list,
// and identifiers that do not fit the engine's 32-bit range.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "bridge/triggers/CppBuildingLocationCriteria.h"
#include "bridge/triggers/CppFloorLocationCriteria.h"
#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "bridge/triggers/CppPoiVicinityLocationCriteria.h"
#include "bridge/triggers/CppPropertyLocationCriteria.h"

namespace Velnora {
namespace {

// Worth 4294967303. Cutting it to 32 bits would leave 7, a believable id, so the tests can tell a
// refusal from silent narrowing.
constexpr int64_t kBeyond = int64_t{1} << 32 | 7;  // low 32 bits: 7

// The four kinds are held through their common base so that one loop checks the shared defaults
// and setters. The type code is read before and after the setters, because it belongs to the kind
// and must not move with the direction.
TEST(CppGeofenceValuesTest, EachCriterionStartsUnsetAndKeepsItsTypeCodeWhateverIsSet) {
    struct Case {
        const char* name;
        std::shared_ptr<CppLocationCriteriaBase> criteria;
        int64_t type;
    };
    const Case cases[] = {
        {"property", CppPropertyLocationCriteria::initWithPropertyId(12), 2},
        {"building", CppBuildingLocationCriteria::initWithBuildingId(34), 3},
        {"floor", CppFloorLocationCriteria::initWithFloorId(56), 4},
        {"vicinity", CppPoiVicinityLocationCriteria::init(), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.criteria->getDelayInSeconds(), 0.0F);
        EXPECT_FALSE(c.criteria->getIgnoreDelayedEventIfStateChanged());
        EXPECT_EQ(c.criteria->getLocationCriteriaTriggerDirection(), 0);
        EXPECT_EQ(c.criteria->getLocationCriteriaTriggerType(), c.type);

        c.criteria->setTriggerDelay_ignoreDelayedEventIfStateChanged(2.5F, true);
        // Direction 2 equals the property criterion's own type code, so a mix-up of the two fields
        // would show in the other rows, where 3, 4 or 5 would turn into 2.
        c.criteria->setTriggerDirection(2);
        EXPECT_EQ(c.criteria->getDelayInSeconds(), 2.5F);
        EXPECT_TRUE(c.criteria->getIgnoreDelayedEventIfStateChanged());
        EXPECT_EQ(c.criteria->getLocationCriteriaTriggerDirection(), 2);
        EXPECT_EQ(c.criteria->getLocationCriteriaTriggerType(), c.type);
    }
}

// Negative ids are ordinary values: -1 and the lowest 32-bit number come back unchanged, so
// neither can serve as a mark for a missing id.
TEST(CppGeofenceValuesTest, IdsOutsideTheEngineRangeAreRefusedNotCut) {
    EXPECT_EQ(CppPropertyLocationCriteria::initWithPropertyId(12)->getPropertyId(), 12);
    EXPECT_EQ(CppBuildingLocationCriteria::initWithBuildingId(-1)->getBuildingId(), -1);
    EXPECT_EQ(CppFloorLocationCriteria::initWithFloorId(std::numeric_limits<int32_t>::min())->getFloorId(),
              std::numeric_limits<int32_t>::min());

    // Creation still yields an object here, and the refusal shows as an empty optional from the
    // getter. Callers have to test the id, not the pointer.
    EXPECT_EQ(CppPropertyLocationCriteria::initWithPropertyId(kBeyond)->getPropertyId(), std::nullopt);
    EXPECT_EQ(CppBuildingLocationCriteria::initWithBuildingId(kBeyond)->getBuildingId(), std::nullopt);
    // -4294967303 lies below the 32-bit minimum; cut, it would read as -7.
    EXPECT_EQ(CppFloorLocationCriteria::initWithFloorId(-kBeyond)->getFloorId(), std::nullopt);
    EXPECT_EQ(CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(kBeyond, "g")->getPropertyId(),
              std::nullopt);
}

TEST(CppGeofenceValuesTest, TheBuilderAndTheVicinityKeepTheObjectsTheyAreGiven) {
    const auto builder = CppGeofenceTriggerBuilder::initWithPropertyId_geofenceId(9, "entrance");
    EXPECT_EQ(builder->getPropertyId(), 9);
    EXPECT_EQ(builder->getGeofenceId(), "entrance");
    EXPECT_EQ(builder->getLocationCriteria(), nullptr);

    const auto vicinity = CppPoiVicinityLocationCriteria::init();
    EXPECT_EQ(vicinity->getActivationDistance(), 0.0F);
    EXPECT_EQ(vicinity->getEntityZones(), nullptr);
    vicinity->setActivationDistance(4.0F);
    // The list is handed over as a shared pointer to const, so its elements cannot be changed
    // through the pointer the vicinity receives.
    const auto zones = std::make_shared<const CppPoiVicinityLocationCriteria::EntityZones>(
        CppPoiVicinityLocationCriteria::EntityZones{
            VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(9, 1, 2, 3)});
    vicinity->setEntityZones(zones);
    EXPECT_EQ(vicinity->getActivationDistance(), 4.0F);
    EXPECT_EQ(vicinity->getEntityZones(), zones);  // the same list, not a copy

    builder->setLocationCriteria(vicinity);
    EXPECT_EQ(builder->getLocationCriteria(), vicinity);
    // Null is accepted and takes the criterion away again, back to the state of a new builder.
    builder->setLocationCriteria(nullptr);
    EXPECT_EQ(builder->getLocationCriteria(), nullptr);
}

}  // namespace
}  // namespace Velnora
