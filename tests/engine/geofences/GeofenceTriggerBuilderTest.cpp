// The builders of geofence triggers and their location criteria: one object per builder, shared by
// copies and still changed by setters after build, and vicinity entities kept once each, in order.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/geofences/models/GeofenceTrigger.h"
#include "engine/geofences/modules/location-criteria/BuildingLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/FloorLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PoiVicinityLocationCriteria.h"
#include "engine/geofences/modules/location-criteria/PropertyLocationCriteria.h"

namespace VelnoraCpp {
namespace {

using Direction = ILocationCriteria::LocationTriggerDirection;
using Type = ILocationCriteria::LocationTriggerType;

// Every build() of one builder returns the same shared pointer, so the object in `built` keeps
// changing as long as a builder that points to it is used. Before setters run it has no direction,
// a zero delay and the ignore flag off.
TEST(GeofenceTriggerBuilderTest, ACriterionBuilderConfiguresOneCriterionSharedByItsCopies) {
    FloorLocationCriteria::Builder builder(1003);
    const std::shared_ptr<FloorLocationCriteria> built = builder.build();
    EXPECT_EQ(built->getFloorId(), 1003);
    EXPECT_EQ(built->getTriggerType(), Type::FLOOR);
    EXPECT_EQ(built->getTriggerDirection(), Direction::UNKNOWN);
    EXPECT_EQ(built->getTriggerDelay(), 0.0F);
    EXPECT_FALSE(built->isIgnoreDelayedEventIfStateChanged());

    // Copying the builder copies its pointer, not the criterion. The delay of 3 s and ON_EXIT set
    // through `copy` therefore show up in `built`, and two independent criteria need two
    // separately constructed builders.
    FloorLocationCriteria::Builder copy = builder;
    copy.setTriggerDelay(3.0F, true).setTriggerDirection(Direction::ON_EXIT);
    EXPECT_EQ(builder.build(), built);
    EXPECT_EQ(copy.build(), built);
    EXPECT_EQ(built->getTriggerDirection(), Direction::ON_EXIT);
    EXPECT_EQ(built->getTriggerDelay(), 3.0F);
    EXPECT_TRUE(built->isIgnoreDelayedEventIfStateChanged());

    EXPECT_EQ(PropertyLocationCriteria::Builder(5).build()->getTriggerType(), Type::PROPERTY);
    EXPECT_EQ(BuildingLocationCriteria::Builder(12).build()->getTriggerType(), Type::BUILDING);
}

// The third zone equals the first in all four numbers, so adding it changes nothing: 40, 41, 40
// leaves 40, 41. The order matters because the vectors are compared element by element.
TEST(GeofenceTriggerBuilderTest, TheVicinityKeepsEachEntityOnceInTheOrderAdded) {
    PoiVicinityLocationCriteria::Builder builder;
    EXPECT_TRUE(builder.build()->getEntityZones().empty());
    EXPECT_EQ(builder.build()->getTriggerType(), Type::POI_VICINITY);
    builder.setActivationDistanceTh(2.5F)
        .addEntityZone(EntityZone(1, 2, 3, 40))
        .addEntityZone(EntityZone(1, 2, 3, 41))
        .addEntityZone(EntityZone(1, 2, 3, 40));
    EXPECT_EQ(builder.build()->getActivationDistanceTh(), 2.5F);
    EXPECT_EQ(builder.build()->getEntityZones(),
              (std::vector<EntityZone>{EntityZone(1, 2, 3, 40), EntityZone(1, 2, 3, 41)}));
}

// The trigger exists without a criterion from the start, and its property and id come from the
// builder's constructor.
TEST(GeofenceTriggerBuilderTest, ATriggerBuilderBuildsOneTriggerAndReplacesItsCriterion) {
    GeofenceTrigger::Builder builder(5, "lobby");
    const std::shared_ptr<GeofenceTrigger> trigger = builder.build();
    EXPECT_EQ(trigger->getPropertyId(), 5);
    EXPECT_EQ(trigger->getGeofenceId(), "lobby");
    EXPECT_EQ(trigger->getLocationCriteria(), nullptr);

    const auto first = BuildingLocationCriteria::Builder(12).build();
    const auto second = PropertyLocationCriteria::Builder(5).build();
    // A trigger holds a single criterion: the second call replaces the first instead of combining
    // the two, and the trigger fetched earlier sees it.
    builder.setLocationCriteria(first).setLocationCriteria(second);
    EXPECT_EQ(builder.build(), trigger);
    EXPECT_EQ(trigger->getLocationCriteria(), second);
    // Null is a valid argument here and takes the criterion away again.
    builder.setLocationCriteria(nullptr);
    EXPECT_EQ(trigger->getLocationCriteria(), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
