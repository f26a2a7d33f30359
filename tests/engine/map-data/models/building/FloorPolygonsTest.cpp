/*
 * Builds a small test floor from protobuf messages and checks what InitFloorPolygons makes of it:
 * parent ids, offsets, polygon kinds and holes. The fixture first builds the shared entities,
 * because the kind of a polygon is found through its entity id, and then a message that each test
 * hands to InitFloorPolygons, in one case after adding more pairs. Holes are a separate step, done
 * by calling populateHoles on the finished floor. The last test needs no floor and checks the
 * entity collection alone.
 */
#include "engine/map-data/models/building/FloorPolygons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitFloorPolygons.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

// Sub-types of the structure entities (type 500) of the test floor.
constexpr int32_t kPathway = 1000;
// The number equals the entity type that SetUp writes, but this one goes into the sub-type field;
// the two codes are independent.
constexpr int32_t kFloorOpening = 500;
constexpr int32_t kRoom = 800;
constexpr int32_t kStairs = 1400;
constexpr int32_t kElevator = 200;

// The local square (x, y)-(x + 1, y + 1) of entity `entityId`.
PositioningProto::MapPolygon square(int32_t entityId, float x, float y) {
    PositioningProto::MapPolygon message;
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    message.set_entityid(entityId);
    // The ring is left open: four corners, with the first one not repeated at the end.
    for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
        PositioningProto::LocalPoint* point = message.add_boundarylocal();
        point->set_x(x + dx);
        point->set_y(y + dy);
    }
    return message;
}

// Appends a pair without looking for the key, so a second call with the same key leaves two pairs
// in the message. RepeatedKeyReplacesThePolygonAndItsKind depends on that.
void addPolygon(google::protobuf::RepeatedPtrField<PositioningProto::KeyValuePair_Int32_MapPolygon>* map,
                int32_t key, const PositioningProto::MapPolygon& polygon) {
    auto* pair = map->Add();
    pair->set_key(key);
    *pair->mutable_value() = polygon;
}

// Floor 21 of building 2 (property 1), offsets (100, 200): polygons 1 and 2 are pathways (entities 10,
// 11), 3 a room (12), 4 and 5 floor openings (13, 14), 6 stairs (15), 7 an elevator (16), 8 names an
// entity the building does not have; boundary polygon 50 outlines the floor (entity 10, a pathway, which
// must not give it holes).
class FloorPolygonsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PositioningProto::BuildingEntities entities;
        entities.set_propertyid(1);
        entities.set_buildingid(2);
        const std::vector<std::pair<int32_t, int32_t>> kinds = {
            {10, kPathway},      {11, kPathway}, {12, kRoom},    {13, kFloorOpening},
            {14, kFloorOpening}, {15, kStairs},  {16, kElevator}};
        for (const auto& [id, subType] : kinds) {
            auto* pair = entities.add_entitymap();
            pair->set_key(id);
            pair->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
            pair->mutable_value()->set_entitytype(500);
            pair->mutable_value()->set_subentitytype(subType);
        }
        ::testing::internal::CaptureStdout();
        // Runs while stdout is captured, so that anything printed during construction stays out of
        // the test log; the captured text is dropped.
        entities_ = std::make_shared<InitBuildingEntities>(entities);
        ::testing::internal::GetCapturedStdout();

        message_.set_floornumber(3);  // not read
        addPolygon(message_.mutable_boundarymap(), 50, square(10, 0.0f, 0.0f));
        const std::vector<std::pair<int32_t, int32_t>> polygons = {{1, 10}, {2, 11}, {3, 12}, {4, 13},
                                                                   {5, 14}, {6, 15}, {7, 16}, {8, 99}};
        // Each square is shifted by ten times its key, so polygon 3 spans local x 30 to 31 and an
        // x value tells which polygon a point came from.
        for (const auto& [key, entityId] : polygons) {
            addPolygon(message_.mutable_polygonmap(), key,
                       square(entityId, 10.0f * static_cast<float>(key), 0.0f));
        }
    }

    std::shared_ptr<BuildingEntities> entities_;
    PositioningProto::FloorPolygons message_;
    const ParentMercatorOffset building_{1, 2, -1, 100.0, 200.0};
};

TEST_F(FloorPolygonsTest, CopiesTheBuildingsIdsAndOffsetsAndParentsItsPolygons) {
    const InitFloorPolygons floor(message_, building_, 21, entities_, nullptr);
    EXPECT_EQ(floor.getPropertyId(), 1);
    EXPECT_EQ(floor.getBuildingId(), 2);
    // The floor id is the constructor argument 21, not the floor number 3 in the message.
    EXPECT_EQ(floor.getFloorId(), 21);
    EXPECT_DOUBLE_EQ(floor.getXOffset(), 100.0);
    EXPECT_DOUBLE_EQ(floor.getYOffset(), 200.0);
    ASSERT_EQ(floor.getBoundaryMap().size(), 1u);
    // Polygon 8 is kept although its entity 99 is unknown; a missing entity costs a polygon its
    // kind, not its place in the map.
    ASSERT_EQ(floor.getPolygonMap().size(), 8u);
    const std::shared_ptr<MapPolygon> room = floor.getPolygonMap().get(3);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getPolygonId(), 3);
    EXPECT_EQ(room->getFloorId(), 21);
    EXPECT_EQ(room->getBuildingId(), 2);
    // The message gives four corners, so the fifth point is added while the polygon is built.
    ASSERT_EQ(room->getBoundary().size(), 5u);
    // Polygon 3 starts at local x 30, and the building offset is added: 30 + 100 = 130. For y it
    // is 0 + 200.
    EXPECT_DOUBLE_EQ(room->getBoundary().front().getX(), 130.0);
    EXPECT_DOUBLE_EQ(room->getBoundary().front().getY(), 200.0);
    EXPECT_EQ(floor.getBoundaryMap().get(50)->getFloorId(), 21);
}

TEST_F(FloorPolygonsTest, SortsPathwayAndTransitionPolygons) {
    const InitFloorPolygons floor(message_, building_, 21, entities_, nullptr);
    EXPECT_EQ(floor.getPathwayPolygonIds(), (std::unordered_set<int32_t>{1, 2}));
    // Stairs and elevator share one set. The room, the openings and polygon 8 with its unknown
    // entity end up in neither set.
    EXPECT_EQ(floor.getTransitionPolygonIds(), (std::unordered_set<int32_t>{6, 7}));
    // The boundary outline of a pathway entity is no pathway polygon: only the polygon map counts.
    EXPECT_EQ(floor.getPathwayPolygonIds().count(50), 0u);

    // Null entities are accepted: the polygons are still built, but without sub-types to look up
    // both id sets stay empty.
    const InitFloorPolygons withoutEntities(message_, building_, 21, nullptr, nullptr);
    EXPECT_EQ(withoutEntities.getPolygonMap().size(), 8u);
    EXPECT_TRUE(withoutEntities.getPathwayPolygonIds().empty());
    EXPECT_TRUE(withoutEntities.getTransitionPolygonIds().empty());
}

// Covers both directions of a change of kind: key 1 has to leave the pathway set and key 3 has to
// enter the transition set. If ids were only ever added while reading the pairs, 1 would still be
// listed as a pathway.
TEST_F(FloorPolygonsTest, RepeatedKeyReplacesThePolygonAndItsKind) {
    addPolygon(message_.mutable_polygonmap(), 1, square(12, 70.0f, 70.0f));  // pathway 1 becomes a room
    addPolygon(message_.mutable_polygonmap(), 3, square(15, 80.0f, 80.0f));  // room 3 becomes stairs
    const InitFloorPolygons floor(message_, building_, 21, entities_, nullptr);
    // Ten pairs go in and two of them repeat a key, so eight polygons remain.
    EXPECT_EQ(floor.getPolygonMap().size(), 8u);
    EXPECT_EQ(floor.getPolygonMap().get(1)->getEntityId(), 12);
    EXPECT_EQ(floor.getPathwayPolygonIds(), (std::unordered_set<int32_t>{2}));
    EXPECT_EQ(floor.getTransitionPolygonIds(), (std::unordered_set<int32_t>{3, 6, 7}));
}

TEST_F(FloorPolygonsTest, PopulateHolesGivesEveryPathwayTheFloorsOpenings) {
    InitFloorPolygons floor(message_, building_, 21, entities_, nullptr);
    // Both pathways receive the squares of polygons 4 and 5, although nothing overlaps: polygon 1
    // spans local x 10 to 11, the openings 40 to 41 and 50 to 51. The holes are thus handed out by
    // kind, not by position.
    floor.populateHoles(entities_);
    const struct {
        int32_t key;
        size_t holes;
    } cases[] = {{1, 2}, {2, 2}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(floor.getPolygonMap().get(c.key)->getHoles().size(), c.holes) << c.key;
    }
    EXPECT_TRUE(floor.getBoundaryMap().get(50)->getHoles().empty());

    std::vector<double> holeXs;
    for (const auto& hole : floor.getPolygonMap().get(1)->getHoles()) holeXs.push_back(hole.front().getX());
    // Sorted because the order of the holes is not part of what is checked. The openings start at
    // local x 40 and 50, plus the offset 100.
    std::sort(holeXs.begin(), holeXs.end());
    EXPECT_EQ(holeXs, (std::vector<double>{140.0, 150.0}));

    // A second call must not append the same openings again, which would give four holes.
    floor.populateHoles(entities_);
    EXPECT_EQ(floor.getPolygonMap().get(1)->getHoles().size(), 2u);
    // With null entities the call leaves the existing holes in place instead of clearing them.
    floor.populateHoles(nullptr);
    EXPECT_EQ(floor.getPolygonMap().get(1)->getHoles().size(), 2u);
}

// The entity messages set nothing but a floor id. The property id an entity reports comes from the
// enclosing message, and its entity id from the key of the pair.
TEST(BuildingEntitiesTest, HoldsOneEntityPerKeyWithTheMessagesPropertyId) {
    PositioningProto::BuildingEntities message;
    message.set_propertyid(4);
    message.set_buildingid(5);
    for (const auto& [key, floor] : {std::pair{1, 50}, {2, 51}, {1, 52}}) {
        auto* pair = message.add_entitymap();
        pair->set_key(key);
        pair->mutable_value()->set_floorid(floor);
    }
    ::testing::internal::CaptureStdout();
    const InitBuildingEntities entities(message);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(entities.getPropertyId(), 4);
    EXPECT_EQ(entities.getBuildingId(), 5);
    EXPECT_EQ(entities.getEntityMap().size(), 2u);
    ASSERT_NE(entities.getEntity(1), nullptr);
    EXPECT_EQ(entities.getEntity(1)->getFloorId(), 52);  // the later pair replaces the earlier
    EXPECT_EQ(entities.getEntity(1)->getPropertyId(), 4);
    EXPECT_EQ(entities.getEntity(2)->getEntityId(), 2);
    // An unknown key gives null, so callers have to check the result before using it.
    EXPECT_EQ(entities.getEntity(3), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
