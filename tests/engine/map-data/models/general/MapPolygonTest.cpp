/*
 * Checks how InitMapPolygon turns a protobuf message into a closed ring in map coordinates, and
 * what MapPolygon then answers about area, holes, hit tests, bounding box, hex outline and entity.
 * The helper polygonMessage writes the local values, and the shared parent adds the offset (100,
 * 200), so local (3, 0) becomes (103, 200). Holes are absent after construction; populateHoles
 * fills them from the other polygons of a floor and the building's entities. Entity and height are
 * read from MapDataManager when asked for, so those tests depend on what has been stored by then.
 */
#include "engine/map-data/models/general/MapPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/models/general/InitMapPolygon.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::TestBuildingDataUI;
using TestSupport::TestPropertyData;

using LocalRing = std::vector<std::pair<float, float>>;

// The default area 0 makes the polygon work out its own area. The centroid is passed on as given
// and need not match the ring.
PositioningProto::MapPolygon polygonMessage(int32_t dataType, int32_t entityId, const LocalRing& ring,
                                            float area = 0.0f,
                                            std::pair<float, float> centroid = {0.0f, 0.0f}) {
    PositioningProto::MapPolygon message;
    message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
    message.set_entityid(entityId);
    message.set_parentboundarypolygonid(77);
    for (const auto& [x, y] : ring) {
        PositioningProto::LocalPoint* point = message.add_boundarylocal();
        point->set_x(x);
        point->set_y(y);
    }
    message.mutable_centroidlocal()->set_x(centroid.first);
    message.mutable_centroidlocal()->set_y(centroid.second);
    message.set_areaf(area);
    return message;
}

// Four corners without a repeated first point. The polygon closes the ring itself, so a boundary
// built from this has five points.
const LocalRing kSquare = {{0.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 4.0f}};

class MapPolygonTest : public TestSupport::MapDataFixture {
  protected:
    // Offsets with round hundreds keep local and map values apart: local 4 reads as 104 in x and
    // 204 in y.
    const ParentMercatorOffset parent_{1, 2, 21, 100.0, 200.0};
};

TEST_F(MapPolygonTest, BuildingFormClosesTheRingInMapCoordinates) {
    const InitMapPolygon polygon(
        polygonMessage(2, 9, {{0.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 4.0f}}, 0.0f, {1.0f, 1.5f}), parent_, 5);
    EXPECT_EQ(polygon.getMapDataType(), 2);
    // The zone compared here is property 1, building 2 and floor 21, all taken from the parent;
    // the message carries none of them.
    EXPECT_TRUE(static_cast<const IZone&>(polygon) == Zone(1, 2, 21));
    EXPECT_EQ(polygon.getPolygonId(), 5);
    EXPECT_EQ(polygon.getEntityId(), 9);
    EXPECT_EQ(polygon.getParentBoundaryPolygonId(), 77);
    // Three corners plus the closing copy of the first one. The loop below checks the order as
    // well as the values.
    ASSERT_EQ(polygon.getBoundary().size(), 4u);
    EXPECT_TRUE(polygon.getBoundary().front() == polygon.getBoundary().back());
    const std::vector<std::pair<double, double>> expected = {{100, 200}, {103, 200}, {100, 204}, {100, 200}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(polygon.getBoundary()[i].getX(), expected[i].first) << i;
        EXPECT_DOUBLE_EQ(polygon.getBoundary()[i].getY(), expected[i].second) << i;
        EXPECT_DOUBLE_EQ(polygon.getBoundary()[i].getZ(), 0.0) << i;  // the floor's height
    }
    // The centroid gets the same offset as the ring: 100 + 1 and 200 + 1.5.
    EXPECT_DOUBLE_EQ(polygon.getCentroid().getX(), 101.0);
    EXPECT_DOUBLE_EQ(polygon.getCentroid().getY(), 201.5);
    EXPECT_TRUE(polygon.getHoles().empty());
}

TEST_F(MapPolygonTest, ZeroAreaIsTheRingsShoelaceAreaAndAGivenAreaIsKept) {
    // A message area of 0 means that none was given. The square then yields 4 * 4 = 16 and the
    // triangle 3 * 4 / 2 = 6. Any other value wins, even for an empty ring (2.5). Fewer than three
    // corners enclose nothing, so the single point yields 0.
    const struct {
        LocalRing ring;
        float messageArea;
        float area;
    } cases[] = {
        {kSquare, 0.0f, 16.0f},
        {kSquare, 99.0f, 99.0f},  // kept although it disagrees with the ring
        {{{0.0f, 0.0f}, {3.0f, 0.0f}, {0.0f, 4.0f}}, 0.0f, 6.0f},
        {{}, 0.0f, 0.0f},
        {{}, 2.5f, 2.5f},
        {{{1.0f, 1.0f}}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const InitMapPolygon polygon(polygonMessage(2, 9, c.ring, c.messageArea), parent_, 5);
        EXPECT_FLOAT_EQ(polygon.getArea(), c.area)
            << c.ring.size() << " points, message area " << c.messageArea;
    }
}

TEST_F(MapPolygonTest, MessageWithoutBoundaryPointsGivesAnEmptyRing) {
    const InitMapPolygon polygon(polygonMessage(2, 9, {}, 0.0f, {3.0f, 4.0f}), parent_, 5);
    EXPECT_TRUE(polygon.getBoundary().empty());
    EXPECT_FLOAT_EQ(polygon.getArea(), 0.0f);
    // The centroid does not depend on the ring: even without one it is the message's value plus
    // the offset.
    EXPECT_DOUBLE_EQ(polygon.getCentroid().getX(), 103.0);
    EXPECT_DOUBLE_EQ(polygon.getCentroid().getY(), 204.0);
    EXPECT_FALSE(polygon.isPointInPolygon(Mercator(103.0, 204.0)));
    EXPECT_TRUE(polygon.getHexOutline(HexGridParams(Mercator(0.0, 0.0), 1.0f, 0.0f)).empty());
    // With no points to widen it, the box stays inverted, with its minimum above its maximum. Code
    // that uses the box of a polygon without a ring has to expect this.
    const BoundingBox box = polygon.getBoundingBox();
    EXPECT_EQ(box.getMinX(), std::numeric_limits<double>::max());
    // Negated max() is the lowest double; min() would be the smallest positive normal value, which
    // is no lower bound.
    EXPECT_EQ(box.getMaxX(), -std::numeric_limits<double>::max());
    EXPECT_EQ(box.getMinY(), std::numeric_limits<double>::max());
    EXPECT_EQ(box.getMaxY(), -std::numeric_limits<double>::max());
}

TEST_F(MapPolygonTest, MapDataTypeOutsideTheTableReadsAsZero) {
    // Field 1 (varint) = 5, a data type the schema does not know; field 10 (varint) = 9.
    PositioningProto::MapPolygon message;
    ASSERT_TRUE(message.ParseFromString(std::string{0x08, 0x05, 0x50, 0x09}));
    const InitMapPolygon polygon(message, parent_, 5);
    EXPECT_EQ(polygon.getMapDataType(), 0);
    // The field after the unknown data type is still read.
    EXPECT_EQ(polygon.getEntityId(), 9);
}

TEST_F(MapPolygonTest, PropertyFormTakesTheBuildingOfItsEntityAndLiesAtHeightZero) {
    PositioningProto::PropertyEntities entitiesMessage;
    entitiesMessage.set_propertyid(1);
    auto* pair = entitiesMessage.add_entitymap();
    // The entity's key 9 is the entity id that the outline below carries; that match is what
    // supplies building 12.
    pair->set_key(9);
    pair->mutable_value()->set_buildingid(12);
    ::testing::internal::CaptureStdout();
    // Standard output is captured while the entities are built, so whatever their construction
    // prints stays out of the test's own output.
    const auto entities = std::make_shared<PropertyEntities>(entitiesMessage);
    ::testing::internal::GetCapturedStdout();
    // The parent has no building (-1), so 12 cannot have come from it.
    const ParentMercatorOffset propertyParent(1, -1, -1, 10.0, 20.0);

    const InitMapPolygon outline(polygonMessage(1, 9, kSquare), propertyParent, 5, entities);
    EXPECT_EQ(outline.getBuildingId(), 12);
    EXPECT_EQ(outline.getFloorId(), -1);
    EXPECT_DOUBLE_EQ(outline.getCentroid().getZ(), 0.0);
    for (const Mercator& point : outline.getBoundary()) EXPECT_DOUBLE_EQ(point.getZ(), 0.0);
    // Four corners and the closing point; corner 1 has x = 10 + 4 = 14.
    EXPECT_EQ(outline.getBoundary().size(), 5u);
    EXPECT_DOUBLE_EQ(outline.getBoundary()[1].getX(), 14.0);

    // Without the entity, or without entities, the parent's building id stays.
    EXPECT_EQ(InitMapPolygon(polygonMessage(1, 8, kSquare), propertyParent, 5, entities).getBuildingId(), -1);
    // A null pointer of the entities' type still selects the property form with its four
    // arguments, which must cope with having no entities.
    EXPECT_EQ(
        InitMapPolygon(polygonMessage(1, 9, kSquare), propertyParent, 5, std::shared_ptr<PropertyEntities>())
            .getBuildingId(),
        -1);
}

TEST_F(MapPolygonTest, EmptyFormIsFilledByItsCreatorWithoutClosingOrArea) {
    // This form takes no message: the zone comes from the parent, and the polygon, entity and
    // parent boundary ids start at -1.
    InitMapPolygon polygon(parent_);
    EXPECT_EQ(polygon.getMapDataType(), 0);
    EXPECT_EQ(polygon.getPropertyId(), 1);
    EXPECT_EQ(polygon.getBuildingId(), 2);
    EXPECT_EQ(polygon.getFloorId(), 21);
    EXPECT_EQ(polygon.getPolygonId(), -1);
    EXPECT_EQ(polygon.getEntityId(), -1);
    EXPECT_EQ(polygon.getParentBoundaryPolygonId(), -1);
    EXPECT_TRUE(polygon.getBoundary().empty());

    // These points are already map coordinates. Neither the parent's offset nor a closing point is
    // added.
    polygon.addBoundary({Mercator(0, 0), Mercator(2, 0), Mercator(2, 2)});
    EXPECT_EQ(polygon.getBoundary().size(), 3u);  // left open
    polygon.addToBoundary(Mercator(0, 2));
    ASSERT_EQ(polygon.getBoundary().size(), 4u);
    EXPECT_DOUBLE_EQ(polygon.getBoundary().back().getY(), 2.0);
    // Adding points does not recompute anything: the square encloses 4, yet the area is still 0,
    // and the centroid stays at 0 instead of moving to the parent's offset or the ring's middle.
    EXPECT_FLOAT_EQ(polygon.getArea(), 0.0f);
    EXPECT_DOUBLE_EQ(polygon.getCentroid().getX(), 0.0);
    // addBoundary sets the whole ring, while addToBoundary appends a single point to it.
    polygon.addBoundary({Mercator(5, 5)});
    EXPECT_EQ(polygon.getBoundary().size(), 1u);  // replaced
}

TEST_F(MapPolygonTest, PointInPolygonIgnoresHolesAndUsesTheEvenOddRule) {
    // In map coordinates the opening covers 101 to 103 in x and 201 to 203 in y, in the middle of
    // the pathway's square.
    const auto opening = std::make_shared<InitMapPolygon>(
        polygonMessage(2, 20, {{1.0f, 1.0f}, {3.0f, 1.0f}, {3.0f, 3.0f}, {1.0f, 3.0f}}), parent_, 20);
    InitMapPolygon pathway(polygonMessage(2, 10, kSquare), parent_, 10);
    PositioningProto::BuildingEntities message;
    // The first element alone spells out std::pair. The list's element type is deduced from it,
    // and the later braces convert to that type.
    for (const auto& [id, subType] : {std::pair{10, 1000}, {20, 500}}) {
        auto* pair = message.add_entitymap();
        pair->set_key(id);
        pair->mutable_value()->set_entitytype(500);
        pair->mutable_value()->set_subentitytype(subType);
    }
    ::testing::internal::CaptureStdout();
    const auto entities = std::make_shared<BuildingEntities>(message);
    ::testing::internal::GetCapturedStdout();
    // The map holds polygons through shared pointers, so the opening is shared with it and not
    // copied.
    HashMap<int32_t, MapPolygon> floor;
    floor.set(20, opening);
    pathway.populateHoles(entities, floor);
    // Without this check the test could pass emptily: a pathway with no hole would also contain
    // the hole's centre.
    ASSERT_EQ(pathway.getHoles().size(), 1u);

    // The pathway covers 100 to 104 in x and 200 to 204 in y. The misses lie beyond each of the
    // four sides in turn, for example x = 104.5 on the right.
    const struct {
        double x, y;
        bool inside;
    } cases[] = {
        {102.0, 202.0, true},  // inside the hole, still inside
        {100.5, 200.5, true},  {104.5, 202.0, false}, {99.5, 202.0, false},
        {102.0, 204.5, false}, {102.0, 199.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathway.isPointInPolygon(Mercator(c.x, c.y)), c.inside) << c.x << ", " << c.y;
    }
}

// A floor with a pathway (10), a room (11), two floor openings (20, 21), an opening whose entity is
// unknown (22) and a null entry (23).
class PopulateHolesTest : public MapPolygonTest {
  protected:
    void SetUp() override {
        // This override replaces the inherited SetUp, so the base version has to be called for the
        // fixture's own preparation to run.
        MapPolygonTest::SetUp();
        PositioningProto::BuildingEntities message;
        // Ids 22 and 23 get no entity. Subtype 1000 makes 10 the pathway that collects holes, and
        // 500 marks 20 and 21 as the openings it collects.
        for (const auto& [id, subType] : {std::pair{10, 1000}, {11, 800}, {20, 500}, {21, 500}}) {
            auto* pair = message.add_entitymap();
            pair->set_key(id);
            pair->mutable_value()->set_entitytype(500);
            pair->mutable_value()->set_subentitytype(subType);
        }
        ::testing::internal::CaptureStdout();
        entities_ = std::make_shared<BuildingEntities>(message);
        ::testing::internal::GetCapturedStdout();
        for (const int32_t id : {10, 11}) {
            floor_.set(id, std::make_shared<InitMapPolygon>(polygonMessage(2, id, kSquare), parent_, id));
        }
        // Openings far away from the pathway: there is no geometric test.
        for (const int32_t id : {20, 21, 22}) {
            // Openings 20, 21 and 22 start at local x 1000, 1050 and 1100, which is 1100, 1150 and
            // 1200 on the map. The first x of a hole thus tells which opening it came from.
            const float x = static_cast<float>(50 * id);
            floor_.set(id, std::make_shared<InitMapPolygon>(
                               polygonMessage(2, id, {{x, 0.0f}, {x + 1.0f, 0.0f}, {x, 1.0f}}), parent_, id));
        }
        // populateHoles walks over the whole floor and must skip a null entry without reading it.
        floor_.set(23, nullptr);
    }

    std::shared_ptr<BuildingEntities> entities_;
    HashMap<int32_t, MapPolygon> floor_;
};

TEST_F(PopulateHolesTest, PathwayGetsEveryFloorOpeningOfTheFloor) {
    // The reference stays valid because the floor map keeps its shared pointer to the pathway.
    MapPolygon& pathway = *floor_.get(10);
    pathway.populateHoles(entities_, floor_);
    // Opening 22 is left out: without an entity nothing says that it is an opening. The room and
    // the null entry do not count either.
    ASSERT_EQ(pathway.getHoles().size(), 2u);
    std::vector<double> firstXs;
    for (const auto& hole : pathway.getHoles()) {
        // A hole is the opening's closed ring: a triangle's three corners and the first one again.
        ASSERT_EQ(hole.size(), 4u);
        firstXs.push_back(hole.front().getX());
    }
    // A hash map promises no order, so the holes are sorted by their first x before they are
    // compared.
    std::sort(firstXs.begin(), firstXs.end());
    EXPECT_EQ(firstXs, (std::vector<double>{1100.0, 1150.0}));
    pathway.populateHoles(entities_, floor_);
    EXPECT_EQ(pathway.getHoles().size(), 2u);  // rebuilt, not appended
}

TEST_F(PopulateHolesTest, NonPathwayMissingEntityOrNoEntitiesLeaveHolesAlone) {
    MapPolygon& room = *floor_.get(11);
    room.populateHoles(entities_, floor_);
    EXPECT_TRUE(room.getHoles().empty());
    // Polygon 22 lies on the floor, but its entity is missing, so it cannot be recognised as a
    // pathway.
    MapPolygon& unknown = *floor_.get(22);
    unknown.populateHoles(entities_, floor_);
    EXPECT_TRUE(unknown.getHoles().empty());

    MapPolygon& pathway = *floor_.get(10);
    pathway.populateHoles(entities_, floor_);
    // The floor passed here is empty, so a rebuild would leave no holes. Finding two afterwards
    // shows that null entities end the call before the old holes are cleared.
    pathway.populateHoles(nullptr, HashMap<int32_t, MapPolygon>());
    EXPECT_EQ(pathway.getHoles().size(), 2u);  // untouched without entities
}

TEST_F(MapPolygonTest, BoundingBoxAndHexOutlineFollowTheRing) {
    const InitMapPolygon polygon(polygonMessage(2, 9, {{-1.0f, 2.0f}, {3.0f, -5.0f}, {6.0f, 7.0f}}), parent_,
                                 5);
    // Arguments run min x, max x, min y, max y: 100 - 1, 100 + 6, 200 - 5 and 200 + 7.
    EXPECT_TRUE(polygon.getBoundingBox() == BoundingBox(99.0, 106.0, 195.0, 207.0));

    const HexGridParams grid(Mercator(100.0, 200.0), 1.0f, 0.0f);
    MapPolygon::HexCubeSet expected;
    const auto& ring = polygon.getBoundary();
    // The ring is closed, so its four entries give three edges. Stopping one short of the end
    // keeps ring[i + 1] in range and still covers the edge back to the start.
    for (size_t i = 0; i + 1 < ring.size(); ++i) {
        // The set merges the hexes that neighbouring edges share at a corner.
        for (const auto& cube : Line(ring[i], ring[i + 1]).getHexOutline(grid)) expected.insert(*cube);
    }
    const MapPolygon::HexCubeSet outline = polygon.getHexOutline(grid);
    EXPECT_FALSE(outline.empty());
    EXPECT_EQ(outline, expected);
    EXPECT_EQ(outline.count(Mercator(99.0, 202.0).toHexCube(grid)), 1u);  // the first corner's hex
}

TEST_F(MapPolygonTest, EntityAndHeightComeFromTheDataInMemory) {
    PositioningProto::Entity entityMessage;
    entityMessage.set_datatype(PositioningProto::MAP_DATA_TYPE_BUILDING);
    entityMessage.set_cartocssheight(4.5f);
    ::testing::internal::CaptureStdout();
    auto building = std::make_shared<TestBuildingDataUI>(1, 2, nullptr);
    building->addEntity(std::make_shared<InitEntity>(entityMessage, 1, 9));
    // The same message is filled again for the property. The building's entity was built from it
    // before and keeps type 2 and height 4.5, as the checks below show.
    entityMessage.set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
    entityMessage.set_cartocssheight(8.0f);
    auto property = std::make_shared<TestPropertyData>(1, nullptr);
    property->addEntity(std::make_shared<InitEntity>(entityMessage, 1, 9));
    ::testing::internal::GetCapturedStdout();

    const InitMapPolygon buildingPolygon(polygonMessage(2, 9, kSquare), parent_, 5);
    const InitMapPolygon propertyPolygon(polygonMessage(1, 9, kSquare), ParentMercatorOffset(1, -1, -1, 0, 0),
                                         5, std::shared_ptr<PropertyEntities>());
    const InitMapPolygon unknownLevel(polygonMessage(0, 9, kSquare), parent_, 5);
    const InitMapPolygon otherEntity(polygonMessage(2, 10, kSquare), parent_, 5);
    // The four cases are a match in the building, a match in the property, data type 0, which
    // names no place to look, and an entity id that is not stored.
    for (const MapPolygon* polygon : {&buildingPolygon, &propertyPolygon, &unknownLevel, &otherEntity}) {
        EXPECT_EQ(polygon->getEntity(), nullptr);  // nothing held yet
        EXPECT_FLOAT_EQ(polygon->getHeight(), 0.0f);
    }

    MapDataManager::getInstance()->putBuildingDataUi(2, building);
    MapDataManager::getInstance()->putPropertyData(1, property);
    // The polygons were built before the data was stored, so the entity is looked up on each call
    // instead of being fixed at construction.
    ASSERT_NE(buildingPolygon.getEntity(), nullptr);
    EXPECT_EQ(buildingPolygon.getEntity()->getMapDataType(), 2);
    EXPECT_FLOAT_EQ(buildingPolygon.getHeight(), 4.5f);
    ASSERT_NE(propertyPolygon.getEntity(), nullptr);
    EXPECT_FLOAT_EQ(propertyPolygon.getHeight(), 8.0f);
    EXPECT_EQ(unknownLevel.getEntity(), nullptr);
    EXPECT_EQ(otherEntity.getEntity(), nullptr);
    // A polygon whose entity is not found reports height 0 and does not fail.
    EXPECT_FLOAT_EQ(otherEntity.getHeight(), 0.0f);
}

TEST_F(MapPolygonTest, DebugLineDescribesThePolygon) {
    // The centroid is cut towards zero, not rounded down: 100 + 1.9 prints as 101 and 200 - 0.5 as
    // 199, while 100 - 100.7 = -0.7 prints as 0. The square counts 5 points because its ring is
    // closed.
    const struct {
        int32_t dataType;
        float cx, cy;
        const char* line;
    } cases[] = {
        {2, 1.9f, -0.5f,
         "VELNORALib DEBUG:    CreatePolygons ->                BUILDING, pId: 1, bId: 2, fId: 21, polyId: "
         "5, eId: 9, "
         "NumPts: 5, (x,y): (101, 199)\n"},
        {1, -100.7f, -200.2f,
         "VELNORALib DEBUG:    CreatePolygons ->                PROPERTY, pId: 1, bId: 2, fId: 21, polyId: "
         "5, eId: 9, "
         "NumPts: 5, (x,y): (0, 0)\n"},
        {0, 0.0f, 0.0f,
         "VELNORALib DEBUG:    CreatePolygons ->                UNKNOWN, pId: 1, bId: 2, fId: 21, polyId: 5, "
         "eId: 9, "
         "NumPts: 5, (x,y): (100, 200)\n"},
    };
    for (const auto& c : cases) {
        const InitMapPolygon polygon(polygonMessage(c.dataType, 9, kSquare, 0.0f, {c.cx, c.cy}), parent_, 5);
        ::testing::internal::CaptureStdout();
        polygon.debugPropertyCreation();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.line);
    }
}

}  // namespace
}  // namespace VelnoraCpp
