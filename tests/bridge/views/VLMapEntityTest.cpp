/*
 * Checks the view over a single engine entity: which type predicates hold, which level and
 * geometry kind it reports, and how it reaches its polygon, polyline or point. The plain TEST
 * cases build entities straight from protobuf messages and need no map data, while the fixture
 * tests mostly install the shared venue and look entities up by id. The geometry kind rests on ids
 * stored in the entity, whereas shapes, centroid and area are fetched from the manager's data when
 * asked for. After a reset the kind therefore survives and the rest does not.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLMapPoint.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/data/VLMapPolyline.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/bridge/views/ViewTestVenue.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::resetMapData;
using VelnoraCpp::TestSupport::ViewTestVenue;

// An entity made straight from a message, outside any map data.
std::shared_ptr<VLMapEntity> entityOf(int32_t type, int32_t subType, int32_t propertyId = 5,
                                      int32_t buildingId = 12, int32_t floorId = 121) {
    // The property id is not a field set on the message; it goes to the Entity constructor
    // separately. No polygon, polyline or point id is set, so these entities suit type and level
    // checks but have no geometry.
    PositioningProto::Entity message;
    message.set_entitytype(type);
    message.set_subentitytype(subType);
    message.set_buildingid(buildingId);
    message.set_floorid(floorId);
    return std::make_shared<VLMapEntity>(std::make_shared<VelnoraCpp::Entity>(message, propertyId, 7));
}

// The names of the type predicates that hold for the view.
std::set<std::string> truePredicates(const VLMapEntity& e) {
    // Every listed predicate is evaluated for each entity, so a case fails on one that holds
    // wrongly as well as on one that should hold and does not. A new type predicate has to be
    // added here to be covered.
    const std::pair<const char*, bool> all[] = {
        {"structure", e.isStructureType()},
        {"room", e.isRoom()},
        {"washroom", e.isWashroom()},
        {"elevator", e.isElevator()},
        {"escalator", e.isEscalator()},
        {"entranceExit", e.isEntranceExit()},
        {"floorOpening", e.isFloorOpening()},
        {"inaccessible", e.isInaccessible()},
        {"parking", e.isParking()},
        {"pathway", e.isPathway()},
        {"ramp", e.isRamp()},
        {"stairs", e.isStairs()},
        {"steps", e.isSteps()},
        {"transition", e.isTransition()},
        {"obstacle", e.isObstacleType()},
        {"furniture", e.isFurniture()},
        {"kiosk", e.isKiosk()},
        {"obstruction", e.isObstruction()},
        {"vegetation", e.isVegetation()},
        {"wall", e.isWall()},
        {"water", e.isWater()},
        {"pointOfInterest", e.isPointOfInterestType()},
        {"boundary", e.isBoundaryType()},
    };
    std::set<std::string> names;
    for (const auto& [name, holds] : all) {
        if (holds) names.insert(name);
    }
    return names;
}

TEST(VLMapEntityTypeTest, PredicatesFollowTheTypePair) {
    struct Case {
        int32_t type;
        int32_t subType;
        std::set<std::string> holds;
    };
    // The two numbers only have meaning together: subtype 700 is a kiosk under type 300, but under
    // type 500 it is a transition for which no more specific predicate holds. Elevators and stairs
    // count as transitions too, while a room (500/800) does not.
    const Case cases[] = {
        {300, 1200, {"obstacle", "wall"}},
        {500, 200, {"structure", "elevator", "transition"}},
        {300, 700, {"obstacle", "kiosk"}},
        {500, 700, {"structure", "transition"}},
        {500, 1400, {"structure", "stairs", "transition"}},
        {500, 800, {"structure", "room"}},
        {400, 0, {"pointOfInterest"}},
        {100, 0, {"boundary"}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subType));
        EXPECT_EQ(truePredicates(*entityOf(c.type, c.subType)), c.holds);
    }
}

TEST(VLMapEntityTypeTest, LevelFollowsTheIds) {
    struct Case {
        int32_t propertyId, buildingId, floorId;
        bool isProperty, isBuilding;
    };
    // Building level needs all three ids: 5, 12 and 121 qualify, but a 0 in any one of them gives
    // neither level. A floor of -1 means property level, with building 0 and building 12 alike.
    // The predicates are thus not opposites, since both can be false.
    const Case cases[] = {
        {5, 0, -1, true, false},  {5, 12, -1, true, false},   {5, 12, 121, false, true},
        {5, 12, 0, false, false}, {0, 12, 121, false, false}, {5, 0, 121, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.propertyId) + "," + std::to_string(c.buildingId) + "," +
                     std::to_string(c.floorId));
        const auto e = entityOf(500, 800, c.propertyId, c.buildingId, c.floorId);
        EXPECT_EQ(e->isProperty(), c.isProperty);
        EXPECT_EQ(e->isBuilding(), c.isBuilding);
    }
}

TEST(VLMapEntityTypeTest, GeometryKindFollowsTheIdsPolygonFirst) {
    PositioningProto::Entity message;
    message.set_polylineid(3);
    message.set_pointid(4);
    // The lambda holds `message` by reference and builds a new entity on each call, so the polygon
    // id set further down takes effect in the second call.
    const auto kindOf = [&message] {
        return VLMapEntity(std::make_shared<VelnoraCpp::Entity>(message, 5, 7)).getGeometryType();
    };
    // Polyline 3 and point 4 are both set, and the polyline wins with kind 2.
    EXPECT_EQ(kindOf(), 2);
    message.set_polygonid(2);
    EXPECT_EQ(kindOf(), 1);
    // The predicates follow the single kind. The polyline and point ids are still set, but the
    // polygon outranks them, so theirs stay false.
    const VLMapEntity both(std::make_shared<VelnoraCpp::Entity>(message, 5, 7));
    EXPECT_TRUE(both.isPolygon());
    EXPECT_FALSE(both.isPolyline());
    EXPECT_FALSE(both.isPoint());
    // With no shape id at all the kind is 0.
    EXPECT_EQ(
        VLMapEntity(std::make_shared<VelnoraCpp::Entity>(PositioningProto::Entity(), 5, 7)).getGeometryType(),
        0);
}

class VLMapEntityTest : public ViewTestVenue {};

TEST_F(VLMapEntityTest, BuildingEntitiesReadTheirEntityAndGeometry) {
    install();
    const auto room = VLMapEntity::initWithBuildingId_entityId(kBuilding, room_);
    ASSERT_NE(room, nullptr);
    const auto engine = building_->getEntity(room_);
    EXPECT_EQ(room->entity(), engine);
    EXPECT_EQ(room->dataType(), 2);
    EXPECT_EQ(room->entityNameId(), room_);
    EXPECT_EQ(room->searchEntityId(), room_);
    EXPECT_EQ(room->floorId(), kFloor);
    EXPECT_TRUE(room->isRoom());
    EXPECT_TRUE(room->isRoutable());
    const std::vector<int32_t> nodes = room->nodeIds();
    // Both sides become sets, so neither the order nor a repeat among the node ids matters.
    EXPECT_EQ(std::set<int32_t>(nodes.begin(), nodes.end()),
              std::set<int32_t>(engine->getNodeIds().begin(), engine->getNodeIds().end()));
    EXPECT_EQ(room->cartoCSSTextClassName(), "Room");
    EXPECT_EQ(room->cartoCSSLayerName(), engine->getCartoCssLayerName());

    // The room names a polygon and a point: the polygon decides kind, centroid, area and elevation.
    EXPECT_TRUE(room->isPolygon());
    EXPECT_EQ(room->getGeometryType(), 1);
    const auto centroid = room->centroid();
    ASSERT_NE(centroid, nullptr);
    EXPECT_EQ(centroid->x(), 25.0);
    EXPECT_EQ(centroid->y(), 25.0);
    EXPECT_EQ(room->area(), 900.0);
    EXPECT_EQ(room->elevation(), static_cast<double>(engine->getPolygon()->getHeight()));
    ASSERT_NE(room->getPolygon(), nullptr);
    EXPECT_EQ(room->getPolygon()->polygon(), engine->getPolygon());
    ASSERT_NE(room->getPoint(), nullptr);
    // The room's polygon shares its entity id, but its point is poi_. The lookup therefore has to
    // follow the point id stored in the entity and cannot reuse the entity's own id.
    EXPECT_EQ(room->getPoint()->pointId(), poi_);
    // The room names no polyline, so the answer is null, and the log check at the end shows that
    // this is not reported as a failed lookup.
    EXPECT_EQ(room->getPolyline(), nullptr);

    const auto railing = VLMapEntity::initWithBuildingId_entityId(kBuilding, railing_);
    EXPECT_TRUE(railing->isPolyline());
    EXPECT_EQ(railing->centroid()->x(), 80.0);  // the first vertex
    EXPECT_EQ(railing->area(), 0.0);
    ASSERT_NE(railing->getPolyline(), nullptr);
    EXPECT_EQ(railing->getPolyline()->polylineId(), railing_);

    const auto poi = VLMapEntity::initWithBuildingId_entityId(kBuilding, poi_);
    EXPECT_TRUE(poi->isPoint());
    EXPECT_EQ(poi->centroid()->x(), 70.0);
    EXPECT_EQ(poi->area(), 0.0);
    // Elevation is read from a polygon's height, as for the room above; a point entity has no
    // polygon and answers 0.
    EXPECT_EQ(poi->elevation(), 0.0);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLMapEntityTest, PropertyEntityGivesPropertyLevelShapes) {
    install();
    const auto fountain = VLMapEntity::initWithPropertyId_entityId(kProperty, outdoorPoint_);
    ASSERT_NE(fountain, nullptr);
    // 1 stands for property level, against 2 for the building's entities above. The point handed
    // out below has to carry the same level as the entity it came from.
    EXPECT_EQ(fountain->dataType(), 1);
    EXPECT_TRUE(fountain->isProperty());
    EXPECT_FALSE(fountain->isBuilding());
    EXPECT_EQ(fountain->centroid()->y(), -40.0);
    const auto point = fountain->getPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->dataType(), 1);
    EXPECT_EQ(point->pointId(), outdoorPoint_);
}

TEST_F(VLMapEntityTest, GeometryIsLookedUpAnewAndVanishesWithTheData) {
    install();
    const auto room = VLMapEntity::initWithBuildingId_entityId(kBuilding, room_);
    ASSERT_NE(room, nullptr);
    // `room` was made before the reset and keeps its engine entity, so the id and the kind still
    // answer afterwards.
    resetMapData();
    EXPECT_EQ(room->entityId(), room_);
    EXPECT_TRUE(room->isPolygon());  // the kind comes from the entity's ids
    // What needs coordinates goes back to the manager's data, finds nothing and gives null, or 0
    // for the area. The caller gets no log line about it, so the result itself has to be tested.
    EXPECT_EQ(room->centroid(), nullptr);
    EXPECT_EQ(room->area(), 0.0);
    EXPECT_EQ(room->getPolygon(), nullptr);
    EXPECT_EQ(room->getPoint(), nullptr);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLMapEntityTest, CreationWithoutTheEntityGivesNoneAndOneLine) {
    // `||` evaluates its right side only when the left creation gave null, so both log lines
    // appear just when the first attempt fails as expected.
    const bool beforeData = VLMapEntity::initWithPropertyId_entityId(kProperty, 1) != nullptr ||
                            VLMapEntity::initWithBuildingId_entityId(kBuilding, 1) != nullptr;
    EXPECT_FALSE(beforeData);
    EXPECT_EQ(
        takeLines(),
        (std::vector<std::string>{
            "3 -[VLMapEntity initWithPropertyId:entityId:] | propertyId: 5, do not have propertyData. Have "
            "you deserialized property data first?",
            "3 -[VLMapEntity initWithBuildingId:entityId:] | buildingId: 12, do not have buildingData. Have "
            "you deserialized building data first?"}));

    install();
    // If room_ were 7, this would be 4294967303, and cutting it to 32 bits would give 7 and find
    // the room. A null result shows that the lookup uses the full id, and the log line must print
    // it in full as well.
    const int64_t beyond = (int64_t{1} << 32) + room_;  // low 32 bits: the room
    EXPECT_EQ(VLMapEntity::initWithPropertyId_entityId(kProperty, 99999), nullptr);
    EXPECT_EQ(VLMapEntity::initWithBuildingId_entityId(kBuilding, beyond), nullptr);
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{
                  "3 -[VLMapEntity initWithPropertyId:entityId:] | propertyId: 5, entityId: 99999, "
                  "entity not found.",
                  "3 -[VLMapEntity initWithBuildingId:entityId:] | buildingId: 12, entityId: " +
                      std::to_string(beyond) + ", entity not found."}));
}

TEST_F(VLMapEntityTest, ContentSlotKeepsWhatIsStored) {
    // The slot only stores a pointer, so a bare entity without map data is enough.
    const auto e = entityOf(500, 800);
    EXPECT_EQ(e->getCMSEntityInfo(), nullptr);
    const auto info = std::make_shared<VLMercator>();  // any platform object stands in for the content
    e->setCMSEntityInfo(info);
    // Shared pointers compare by address, so the getter has to return the stored object itself and
    // not a copy. Storing null afterwards empties the slot again.
    EXPECT_EQ(e->getCMSEntityInfo(), info);
    e->setCMSEntityInfo(nullptr);
    EXPECT_EQ(e->getCMSEntityInfo(), nullptr);
}

}  // namespace
}  // namespace Velnora
