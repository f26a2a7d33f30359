/*
 * Checks the entity zone first as a plain value and then as a key into the map data. The look-up
 * tests use the venue fixture, whose data reaches the manager only when install() is called. A
 * location is worked out from the entity's geometry, whereas landmark ids are stored in the zone
 * itself, so their tests also cover when the stored list is kept and when it is filled.
 */
#include "bridge/data/VLEntityZone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/bridge/data/BridgeTestVenue.h"

namespace Velnora {
namespace {

TEST(VLEntityZoneTest, ZoneEqualityIgnoresTheEntity) {
    // The two differ in entity id and map data type but share property, building and floor, which
    // is all that equality and the hash look at. Containers keyed on them would treat entities of
    // one floor as the same key.
    const VLEntityZone a(1, 2, 3, 40);
    const VLEntityZone b(1, 2, 3, 41, 2);
    const VLZone zone(1, 2, 3);
    EXPECT_TRUE(a.isEqual(&b));
    // Tested in both directions, since a plain zone and an entity zone must agree on equality and
    // share a hash.
    EXPECT_TRUE(zone.isEqual(&a));
    EXPECT_TRUE(a.isEqual(&zone));
    EXPECT_EQ(a.hash(), zone.hash());
    EXPECT_FALSE(a.isEqual(nullptr));
}

TEST(VLEntityZoneTest, InitialisersSetIdsAndLeaveListsAbsent) {
    const auto fromZone = VLEntityZone::initWithZone_entityId(VLZone(7, 8, 9), 10);
    ASSERT_NE(fromZone, nullptr);
    EXPECT_EQ(fromZone->propertyId(), 7);
    EXPECT_EQ(fromZone->buildingId(), 8);
    EXPECT_EQ(fromZone->floorId(), 9);
    EXPECT_EQ(fromZone->entityId(), 10);
    EXPECT_EQ(fromZone->mapDataType(), 0);
    // Absent isn't the same as empty for the optional fields: an absent landmark list means that
    // it hasn't been looked up yet.
    EXPECT_FALSE(fromZone->landmarkEntityIds().has_value());
    EXPECT_FALSE(fromZone->nearbyLandmarkName().has_value());
    fromZone->setNewEntityId(11);
    EXPECT_EQ(fromZone->entityId(), 11);
    EXPECT_EQ(VLEntityZone::initWithPropertyId_buildingId_floorId_entityId_mapDataType(1, 2, 3, 4, 2)
                  ->mapDataType(),
              2);
    fromZone->setNearbyLandmarkName(std::string());
    EXPECT_EQ(fromZone->nearbyLandmarkName(), std::string());  // empty, not absent
}

using VLEntityZoneLookupTest = VelnoraCpp::TestSupport::BridgeTestVenue;

// The fixture has built the venue by now but hasn't installed it, so the ids are known while the
// manager holds no data. A failed look-up leaves the landmark list absent instead of storing an
// empty one.
TEST_F(VLEntityZoneLookupTest, NothingIsFoundBeforeTheDataIsHeld) {
    VLEntityZone room(kProperty, kBuilding, kFloor, room_);
    EXPECT_EQ(room.getLocation(), nullptr);
    room.getNearbyLandmarkIds();
    EXPECT_FALSE(room.landmarkEntityIds().has_value());
    EXPECT_EQ(VLEntityZone(kProperty, -1, -1, outdoorPoint_).getLocation(), nullptr);
}

TEST_F(VLEntityZoneLookupTest, LocationComesFromTheGeometryInOrder) {
    install();
    struct Case {
        const char* what;
        VLEntityZone zone;
        bool found;
        double x;
        double y;
    };
    // The room spans 10 to 40 on both axes, so its polygon gives (25, 25), although the entity
    // also names the point of interest at (70, 20). The last row adds 1 shifted left by 32 to the
    // room's id: its low 32 bits are still the room's, so narrowing would wrongly find the room.
    const Case cases[] = {
        {"polygon wins over the point", VLEntityZone(kProperty, kBuilding, kFloor, room_), true, 25.0, 25.0},
        {"point", VLEntityZone(kProperty, kBuilding, kFloor, poi_), true, 70.0, 20.0},
        {"polyline's first point", VLEntityZone(kProperty, kBuilding, kFloor, railing_), true, 80.0, 30.0},
        {"property entity", VLEntityZone(kProperty, -1, -1, outdoorPoint_), true, -50.0, -40.0},
        // Floor 0 sends the look-up to the property's data, which lacks the building's entities.
        {"building entity with floor 0", VLEntityZone(kProperty, kBuilding, 0, room_), false, 0, 0},
        {"unknown entity", VLEntityZone(kProperty, kBuilding, kFloor, 999999), false, 0, 0},
        {"entity id beyond 32 bits",
         VLEntityZone(kProperty, kBuilding, kFloor, int64_t{room_} + (int64_t{1} << 32)), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<VLMercator> location = c.zone.getLocation();
        // Asserts on presence first, so a wrong null ends the test before the coordinates are
        // read.
        ASSERT_EQ(location != nullptr, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(location->x(), c.x, 1e-6);
        EXPECT_NEAR(location->y(), c.y, 1e-6);
    }
}

TEST_F(VLEntityZoneLookupTest, NearbyLandmarksAreFilledOnceFromTheBuilding) {
    install();
    // Taken from the building itself and required to be non-empty, as otherwise the comparisons
    // below could hold without any landmark being found.
    const std::vector<int32_t> expected = building_->getNearbyLandmarkEntityIds(room_);
    ASSERT_FALSE(expected.empty());

    // The building path is taken whenever the building id is set, floor 0 included.
    VLEntityZone room(kProperty, kBuilding, 0, room_);
    room.getNearbyLandmarkIds();
    ASSERT_TRUE(room.landmarkEntityIds().has_value());
    EXPECT_EQ(*room.landmarkEntityIds(), expected);

    // A list that is already present isn't overwritten, so 77 survives the call. Setting the list
    // back to nullopt makes the next call fill it from the building.
    VLEntityZone byHand(kProperty, kBuilding, kFloor, room_);
    byHand.setLandmarkEntityIds(std::vector<int32_t>{77});
    byHand.getNearbyLandmarkIds();
    EXPECT_EQ(byHand.landmarkEntityIds(), std::vector<int32_t>{77});
    byHand.setLandmarkEntityIds(std::nullopt);
    byHand.getNearbyLandmarkIds();
    EXPECT_EQ(byHand.landmarkEntityIds(), expected);

    // A property id of 0 stops the look-up even though the building and the entity are both held.
    VLEntityZone noProperty(0, kBuilding, kFloor, room_);
    noProperty.getNearbyLandmarkIds();
    EXPECT_FALSE(noProperty.landmarkEntityIds().has_value());

    // With building and floor at -1 the ids come from the property's data, so the expected list is
    // read from there and not from the building.
    VLEntityZone outdoor(kProperty, -1, -1, outdoorPoint_);
    outdoor.getNearbyLandmarkIds();
    ASSERT_TRUE(outdoor.landmarkEntityIds().has_value());
    EXPECT_EQ(*outdoor.landmarkEntityIds(), VelnoraCpp::MapDataManager::getInstance()
                                                ->getCachedPropertyData(kProperty)
                                                ->getNearbyLandmarkEntityIds(outdoorPoint_));
}

}  // namespace
}  // namespace Velnora
