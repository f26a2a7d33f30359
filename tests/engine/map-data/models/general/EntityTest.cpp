/*
 * Checks how an entity is read from its protobuf message, how its type pair drives the predicates,
 * and how it finds its geometry and nodes. The first tests need only a message and a constructor
 * call, and several run a table of cases against expected values. The look-up tests go through the
 * MapDataManager singleton: an entity carries ids only, so the fixture first places a building or
 * property collection in the manager, and the entity then resolves its ids against what is held
 * there. Anything not held must come back as null or as an empty list. Local coordinates in the
 * messages turn into Mercator ones by adding the collection's offsets, which is where the expected
 * positions come from.
 */
#include "engine/map-data/models/general/Entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/building/InitBuildingPoints.h"
#include "engine/map-data/models/building/InitBuildingPolygons.h"
#include "engine/map-data/models/building/InitBuildingPolylines.h"
#include "engine/map-data/models/general/IEntityTypePair.h"
#include "engine/map-data/models/general/InitEntity.h"
#include "engine/map-data/models/general/InitNode.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

using TestSupport::TestBuildingDataUI;
using TestSupport::TestEntity;

// Sets just the data type and the type pair. The other fields stay unset and read as protobuf
// defaults, so an entity built from this message has parent id 0, which counts as having a parent.
PositioningProto::Entity entityMessage(int32_t dataType, int32_t type, int32_t subType) {
    PositioningProto::Entity message;
    message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
    message.set_entitytype(type);
    message.set_subentitytype(subType);
    return message;
}

// Property id and entity id are both fixed at 1 because the callers look only at type-based
// answers. The InitEntity temporary is converted to a plain Entity on return, so callers exercise
// the predicates on that type.
Entity makeEntity(int32_t dataType, int32_t type, int32_t subType) {
    return InitEntity(entityMessage(dataType, type, subType), 1, 1);
}

// Gives nearly every field a different value, so that a getter wired to the wrong field shows up
// as a mismatch. Keep the values distinct when adding a field.
TEST(EntityTest, ReadsEveryFieldOfTheMessage) {
    PositioningProto::Entity message = entityMessage(2, 500, 800);
    message.set_buildingid(12);
    message.set_floorid(121);
    message.set_pointid(7);
    message.set_polylineid(6);
    message.set_polygonid(5);
    for (const int32_t id : {30, 31, 30}) message.add_nodeids(id);
    message.set_parententityid(40);
    for (const int32_t id : {50, 50, 51}) message.add_childrenentityids(id);
    message.set_cartocssheight(3.5f);
    message.set_cartocsslayername("layer");
    message.set_cartocssclassname("class");
    message.set_cartocsstextlayername("text layer");
    message.set_cartocsstextclassname("text class");
    message.set_iscartocssfade(true);
    message.set_clusterid(99);  // not read

    // The property id (3) and the entity id (1234) come from these arguments, not from the
    // message; the other values are read from the message.
    const InitEntity entity(message, 3, 1234);
    EXPECT_EQ(entity.getMapDataType(), 2);
    EXPECT_EQ(entity.getPropertyId(), 3);
    EXPECT_EQ(entity.getBuildingId(), 12);
    EXPECT_EQ(entity.getFloorId(), 121);
    EXPECT_EQ(entity.getEntityId(), 1234);
    EXPECT_EQ(entity.getPointId(), 7);
    EXPECT_EQ(entity.getPolylineId(), 6);
    EXPECT_EQ(entity.getPolygonId(), 5);
    EXPECT_EQ(entity.getNodeIds().size(), 2u);  // duplicates collapse
    EXPECT_TRUE(entity.getNodeIds().containsKey(30) && entity.getNodeIds().containsKey(31));
    EXPECT_EQ(entity.getParentEntityId(), 40);
    // Children collapse in the same way as nodes: 50, 50, 51 leaves two keys.
    EXPECT_EQ(entity.getChildrenEntityIds().size(), 2u);
    EXPECT_TRUE(entity.getChildrenEntityIds().containsKey(50) &&
                entity.getChildrenEntityIds().containsKey(51));
    EXPECT_EQ(entity.getEntityType(), 500);
    EXPECT_EQ(entity.getSubEntityType(), 800);
    EXPECT_FLOAT_EQ(entity.getCartoCssHeight(), 3.5f);
    EXPECT_EQ(entity.getCartoCssLayerName(), "layer");
    EXPECT_EQ(entity.getCartoCssClassName(), "class");
    EXPECT_EQ(entity.getCartoCssTextLayerName(), "text layer");
    EXPECT_EQ(entity.getCartoCssTextClassName(), "text class");
    EXPECT_TRUE(entity.isCartoCssFade());
    EXPECT_TRUE(entity.hasParent());
    EXPECT_TRUE(entity.hasChildren());
    EXPECT_TRUE(entity.isRoutable());
    // The zone joins both sources: property 3 and entity 1234 from the constructor, building 12
    // and floor 121 from the message.
    EXPECT_TRUE(entity.getEntityZone() == EntityZone(3, 12, 121, 1234));
}

TEST(EntityTest, MissingFieldsGiveDefaultsAndParentZeroCountsAsAParent) {
    // Only the ids passed here are set. Protobuf returns 0, an empty string or false for the rest,
    // and the entity must pass these on without treating 0 as "absent" for the parent.
    const InitEntity entity(PositioningProto::Entity(), 3, 8);
    EXPECT_EQ(entity.getMapDataType(), 0);
    EXPECT_EQ(entity.getBuildingId(), 0);
    EXPECT_EQ(entity.getParentEntityId(), 0);
    EXPECT_TRUE(entity.hasParent());  // only -1 means no parent
    EXPECT_FALSE(entity.hasChildren());
    EXPECT_FALSE(entity.isRoutable());
    EXPECT_EQ(entity.getCartoCssLayerName(), "");
    EXPECT_FALSE(entity.isCartoCssFade());

    PositioningProto::Entity message;
    // The value -1 has to be written explicitly, since leaving the field out yields 0 and
    // therefore a parent.
    message.set_parententityid(-1);
    EXPECT_FALSE(InitEntity(message, 3, 8).hasParent());
}

TEST(EntityTest, MapDataTypeOutsideTheTableReadsAsZero) {
    // Field 1 (varint) = 7 and field 501 (varint) = 500: a data type the schema does not know.
    const std::string bytes = {0x08, 0x07, static_cast<char>(0xa8), 0x1f, static_cast<char>(0xf4), 0x03};
    PositioningProto::Entity message;
    // An unknown enum value must not make parsing fail. ASSERT stops the test here if it does,
    // because the checks below would then say nothing about the mapping.
    ASSERT_TRUE(message.ParseFromString(bytes));
    const InitEntity entity(message, 1, 1);
    EXPECT_EQ(entity.getMapDataType(), 0);
    // The field after the unknown data type must still arrive, which shows that only the data type
    // fell back to 0 and not the whole message.
    EXPECT_EQ(entity.getEntityType(), 500);
}

TEST(EntityTest, ConstructionLogsOneVerboseLine) {
    PositioningProto::Entity message = entityMessage(1, 500, 100);
    message.set_cartocsslayername("%s%n");  // outside text never acts as a format
    message.set_cartocssclassname("c");
    message.set_cartocsstextlayername("t");
    ::testing::internal::CaptureStdout();
    // Built while stdout is being captured, so its log line lands in the text compared below.
    // Anything else printed between the start and the end of the capture would break the exact
    // match.
    InitEntity property(message, 1, 1);
    // The same message is reused with only the data type changed, so the two expected lines differ
    // in one word. An unset data type is logged with the Building label, not the Property one.
    message.set_datatype(PositioningProto::MAP_DATA_TYPE_NOT_SET);
    InitEntity other(message, 1, 1);
    // Reading the captured text also ends the capture. The comparison covers the whole output, so
    // it fixes the line count, the spacing and the order of the two constructions, as well as the
    // %s%n printed unchanged.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "VELNORALib VERBOSE:    Entity: Property: (500, 100) -> cssLayer: %s%n, cssClass: c, "
              "cssTextLayer: t\n"
              "VELNORALib VERBOSE:    Entity: Building: (500, 100) -> cssLayer: %s%n, cssClass: c, "
              "cssTextLayer: t\n");
}

// Every predicate of the type pair, by name, so that a case can list the ones that hold.
const std::vector<std::pair<std::string, std::function<bool(const IEntityTypePair&)>>>& predicates() {
    // Built once, on the first call, and shared by later ones. Each member function pointer is
    // wrapped so that it can be called with an entity as its argument. A predicate missing from
    // this list is not tested at all.
    static const std::vector<std::pair<std::string, std::function<bool(const IEntityTypePair&)>>> all = {
        {"isBoundaryType", &IEntityTypePair::isBoundaryType},
        {"isFloorBoundary", &IEntityTypePair::isFloorBoundary},
        {"isObstacleType", &IEntityTypePair::isObstacleType},
        {"isFurniture", &IEntityTypePair::isFurniture},
        {"isKiosk", &IEntityTypePair::isKiosk},
        {"isObstruction", &IEntityTypePair::isObstruction},
        {"isVegetatation", &IEntityTypePair::isVegetatation},
        {"isWall", &IEntityTypePair::isWall},
        {"isWater", &IEntityTypePair::isWater},
        {"isPointOfInterestType", &IEntityTypePair::isPointOfInterestType},
        {"isStructureType", &IEntityTypePair::isStructureType},
        {"isBuilding", &IEntityTypePair::isBuilding},
        {"isElevator", &IEntityTypePair::isElevator},
        {"isEscalator", &IEntityTypePair::isEscalator},
        {"isEntranceExit", &IEntityTypePair::isEntranceExit},
        {"isFloorOpening", &IEntityTypePair::isFloorOpening},
        {"isInaccessible", &IEntityTypePair::isInaccessible},
        {"isRoom", &IEntityTypePair::isRoom},
        {"isParking", &IEntityTypePair::isParking},
        {"isPathway", &IEntityTypePair::isPathway},
        {"isPlatform", &IEntityTypePair::isPlatform},
        {"isRamp", &IEntityTypePair::isRamp},
        {"isStairs", &IEntityTypePair::isStairs},
        {"isSteps", &IEntityTypePair::isSteps},
        {"isWashroom", &IEntityTypePair::isWashroom},
        {"isTransition", &IEntityTypePair::isTransition},
    };
    // Returning a reference is fine because the static vector lives until the program ends.
    return all;
}

// Sub-type numbers are reused between entity types, so a sub-type means something only together
// with its type: 800 is an obstruction under 300 and a room under 500, and matches nothing under
// 200 or 0.
TEST(EntityTest, TypePredicatesMatchOnlyUnderTheirEntityType) {
    const struct {
        int32_t type, subType;
        // Names of the predicates that must be true for the pair; those left out must be false.
        // The names have to match the strings in predicates() exactly, since a misspelt one is not
        // looked up and the predicate it stood for is then expected to be false.
        std::set<std::string> holds;
    } cases[] = {
        {100, 0, {"isBoundaryType"}},
        {100, 300, {"isBoundaryType", "isFloorBoundary"}},
        {300, 300, {"isObstacleType"}},  // 300 is an escalator only under 500
        {300, 600, {"isObstacleType", "isFurniture"}},
        {300, 700, {"isObstacleType", "isKiosk"}},
        {300, 800, {"isObstacleType", "isObstruction"}},
        {300, 1100, {"isObstacleType", "isVegetatation"}},
        {300, 1200, {"isObstacleType", "isWall"}},
        {300, 1300, {"isObstacleType", "isWater"}},
        {400, 800, {"isPointOfInterestType"}},
        {200, 800, {}},
        {0, 800, {}},
        {0, 0, {}},
        {500, 0, {"isStructureType"}},
        {500, 100, {"isStructureType", "isBuilding"}},
        {500, 200, {"isStructureType", "isElevator", "isTransition"}},
        {500, 300, {"isStructureType", "isEscalator", "isTransition"}},
        {500, 400, {"isStructureType", "isEntranceExit", "isTransition"}},
        {500, 500, {"isStructureType", "isFloorOpening"}},
        {500, 600, {"isStructureType", "isInaccessible"}},
        {500, 700, {"isStructureType", "isTransition"}},
        {500, 800, {"isStructureType", "isRoom"}},
        {500, 900, {"isStructureType", "isParking"}},
        {500, 1000, {"isStructureType", "isPathway"}},
        {500, 1100, {"isStructureType"}},
        {500, 1200, {"isStructureType", "isPlatform"}},
        {500, 1300, {"isStructureType", "isRamp"}},
        {500, 1400, {"isStructureType", "isStairs", "isTransition"}},
        {500, 1500, {"isStructureType", "isSteps"}},
        {500, 1600, {"isStructureType", "isWashroom"}},
        {1200, 1200, {}},  // a wall's sub-type under an unknown type
    };
    for (const auto& c : cases) {
        const Entity entity = makeEntity(2, c.type, c.subType);
        for (const auto& [name, predicate] : predicates()) {
            // Tests both directions at once. For 500/200 the set holds isStructureType, isElevator
            // and isTransition, so these three must return true and the other 23 predicates false.
            EXPECT_EQ(predicate(entity), c.holds.count(name) == 1)
                << c.type << "/" << c.subType << " " << name;
        }
    }
}

// Walking and polygon validity are listed per level because they can differ between a building
// entity (data type 2) and a property entity (data type 1). Line of sight has a single column, as
// it must give the same answer on both levels.
TEST(EntityTest, WalkingLineOfSightAndWithinPolygonDependOnTheLevel) {
    const struct {
        int32_t type, subType;
        // The InBuilding columns apply to level 2 and the AtProperty columns to level 1. For
        // example, a pathway (500/1000) does not block walking inside a building but does at
        // property level, where it is also valid within a polygon.
        bool blocksWalkingInBuilding, blocksWalkingAtProperty, blocksSight, validInBuilding, validAtProperty;
    } cases[] = {
        {500, 500, true, true, false, false, false},     // floor opening
        {100, 300, true, true, false, false, false},     // floor boundary
        {100, 0, false, false, false, false, false},     // other boundary
        {500, 600, true, true, true, false, false},      // inaccessible
        {500, 800, true, true, true, true, true},        // room
        {500, 900, true, true, false, true, true},       // parking
        {500, 1600, true, true, true, true, true},       // washroom
        {300, 600, true, true, false, false, false},     // furniture
        {300, 1200, true, true, true, false, false},     // wall
        {500, 200, true, true, false, false, true},      // elevator
        {500, 700, true, true, false, false, true},      // unnamed transition
        {500, 1300, false, true, false, false, true},    // ramp
        {500, 100, false, true, true, false, true},      // building
        {500, 1000, false, true, false, false, true},    // pathway
        {500, 1200, false, true, false, false, false},   // platform
        {500, 1500, false, false, false, false, false},  // steps
        {400, 0, false, false, false, false, false},     // point of interest
    };
    for (const auto& c : cases) {
        for (const int32_t level : {1, 2}) {
            PositioningProto::Entity message = entityMessage(level, c.type, c.subType);
            // The value 4 only has to be positive so that the entity counts as a polygon. Nothing
            // with that id is held in memory, and the answers do not need it.
            message.set_polygonid(4);
            InitEntity withPolygon(message, 1, 1);
            // Clearing the polygon id before setting the point id matters: a polygon takes
            // precedence over a point, so a leftover id would make the second entity a polygon
            // again.
            message.clear_polygonid();
            message.set_pointid(4);
            InitEntity withPoint(message, 1, 1);
            const std::string label =
                std::to_string(c.type) + "/" + std::to_string(c.subType) + " level " + std::to_string(level);
            EXPECT_EQ(withPolygon.isBlocksWalkingPath(),
                      level == 2 ? c.blocksWalkingInBuilding : c.blocksWalkingAtProperty)
                << label;
            EXPECT_EQ(withPolygon.isBlocksLineOfSight(), c.blocksSight) << label;
            EXPECT_EQ(withPolygon.isValidWithinPolygon(), level == 2 ? c.validInBuilding : c.validAtProperty)
                << label;
            // Independent of the table: an entity whose geometry is a point is not valid within a
            // polygon, even for pairs such as 500/800 that are valid on both levels when they have
            // a polygon.
            EXPECT_FALSE(withPoint.isValidWithinPolygon()) << label;
        }
    }
    // Map-data type 0 counts as "any other entity", like a property entity.
    EXPECT_TRUE(makeEntity(0, 500, 1300).isBlocksWalkingPath());
}

// The geometry type follows from the three ids alone; no data is held and none is needed. An id
// counts only when it is above zero, so 0 and negative ids are passed over: -5/-6/7 skips the
// polygon and the polyline and gives POINT (3).
TEST(EntityTest, GeometryTypePrefersPolygonThenPolylineThenPoint) {
    const struct {
        int32_t polygonId, polylineId, pointId;
        int32_t type;
        // Serves both as the expected label and as the text shown when the type check fails.
        const char* label;
    } cases[] = {
        {5, 0, 7, 1, "POLYGON"},
        {5, 6, 7, 1, "POLYGON"},
        {0, 6, 7, 2, "POLYLINE"},
        {-1, 6, 0, 2, "POLYLINE"},
        {0, 0, 7, 3, "POINT"},
        {-5, -6, 7, 3, "POINT"},
        {0, 0, 0, 0, "UNKNOWN_GEOMETRY"},
        {-1, -1, -1, 0, "UNKNOWN_GEOMETRY"},
    };
    for (const auto& c : cases) {
        PositioningProto::Entity message;
        message.set_polygonid(c.polygonId);
        message.set_polylineid(c.polylineId);
        message.set_pointid(c.pointId);
        const InitEntity entity(message, 1, 1);
        EXPECT_EQ(entity.getGeometryType(), c.type) << c.label;
        EXPECT_EQ(entity.getGeometryTypeLabel(), c.label);
    }
}

// Geometry placed in the manager's memory: building 2 (property 1, floor 21) through the test double of
// its display data, and property 1 through property data built from serialised collections.
class EntityLookUpTest : public TestSupport::MapDataFixture {
  protected:
    // These ids tie the fixture together: the collections are stored under them and entity()
    // writes the same ones into its messages. Changing them in only one place would make the
    // look-ups miss.
    static constexpr int32_t kProperty = 1;
    static constexpr int32_t kBuilding = 2;
    static constexpr int32_t kFloor = 21;

    // A square with side 2 whose lower corner is (x, y), in local coordinates. The centroid is set
    // explicitly to the middle, so square(2, 9, 0, 0) has its centroid at (1, 1), which becomes
    // (101, 201) with offsets (100, 200).
    static PositioningProto::MapPolygon square(int32_t dataType, int32_t entityId, float x, float y) {
        PositioningProto::MapPolygon message;
        message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
        message.set_entityid(entityId);
        // Naming std::pair on the first element fixes the type deduced for the list, which lets
        // the other corners be written as bare braces. Without it the loop does not compile.
        for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}}) {
            PositioningProto::LocalPoint* point = message.add_boundarylocal();
            point->set_x(x + dx);
            point->set_y(y + dy);
        }
        message.mutable_centroidlocal()->set_x(x + 1.0f);
        message.mutable_centroidlocal()->set_y(y + 1.0f);
        return message;
    }

    // Points run diagonally from (10, 20) in steps of (1, 1): two points give (10, 20) and (11,
    // 21). A count of 0 gives a polyline that exists but has no points, which the location test
    // needs.
    static PositioningProto::MapPolyline line(int32_t dataType, int32_t entityId, int32_t points) {
        PositioningProto::MapPolyline message;
        message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
        message.set_entityid(entityId);
        for (int32_t i = 0; i < points; ++i) {
            PositioningProto::LocalPoint* point = message.add_pointslocal();
            point->set_x(static_cast<float>(10 + i));
            point->set_y(static_cast<float>(20 + i));
        }
        return message;
    }

    static PositioningProto::MapPoint point(int32_t dataType, int32_t entityId, float x, float y) {
        PositioningProto::MapPoint message;
        message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
        message.set_entityid(entityId);
        message.set_xlocal(x);
        message.set_ylocal(y);
        return message;
    }

    // Nodes keep a pointer to their parent, so it lives as long as the fixture.
    ParentMercatorOffset nodeParent_{kProperty, kBuilding, kFloor, 100.0, 200.0};

    // Building 2 with polygon 5, polyline 6 (two points), polyline 8 (no points), point 7 and nodes 30, 31
    // on floor 21, all with offsets (100, 200).
    std::shared_ptr<TestBuildingDataUI> holdBuilding() {
        auto building = std::make_shared<TestBuildingDataUI>(kProperty, kBuilding, nullptr);
        PositioningProto::BuildingPolygons polygons;
        polygons.set_propertyid(kProperty);
        polygons.set_buildingid(kBuilding);
        // Offsets belong to the whole collection and are added to the local coordinates. They
        // differ from the property's (1000, 2000), so a position also tells which collection it
        // came from.
        polygons.set_xoffset(100.0);
        polygons.set_yoffset(200.0);
        auto* floorPolygons = polygons.add_floorpolygonsmap();
        // Building geometry is keyed twice, by floor and then by geometry id, so an entity must
        // carry the right floor as well as the right polygon id to find it.
        floorPolygons->set_key(kFloor);
        auto* polygonPair = floorPolygons->mutable_value()->add_polygonmap();
        polygonPair->set_key(5);
        *polygonPair->mutable_value() = square(2, 9, 0.0f, 0.0f);
        ::testing::internal::CaptureStdout();
        // Constructed while stdout is captured, and the captured text is then discarded, which
        // keeps anything printed here out of the test output.
        building->setBuildingPolygons(std::make_shared<InitBuildingPolygons>(polygons, nullptr, nullptr));
        ::testing::internal::GetCapturedStdout();
        PositioningProto::BuildingPolylines polylines;
        polylines.set_propertyid(kProperty);
        polylines.set_buildingid(kBuilding);
        polylines.set_xoffset(100.0);
        polylines.set_yoffset(200.0);
        auto* floorLines = polylines.add_floorlines();
        floorLines->set_key(kFloor);
        // Each pair is a polyline id and its number of points, so 6 gets two points and 8 gets
        // none.
        for (const auto& [id, points] : {std::pair{6, 2}, {8, 0}}) {
            auto* linePair = floorLines->mutable_value()->add_polylines();
            linePair->set_key(id);
            *linePair->mutable_value() = line(2, 9, points);
        }
        building->setBuildingPolylines(std::make_shared<InitBuildingPolylines>(polylines));
        PositioningProto::BuildingPoints points;
        points.set_propertyid(kProperty);
        points.set_buildingid(kBuilding);
        points.set_xoffset(100.0);
        points.set_yoffset(200.0);
        auto* floorPoints = points.add_floorpoints();
        floorPoints->set_key(kFloor);
        auto* pointPair = floorPoints->mutable_value()->add_points();
        pointPair->set_key(7);
        *pointPair->mutable_value() = point(2, 9, 3.0f, 4.0f);
        building->setBuildingPoints(std::make_shared<InitBuildingPoints>(points));
        for (const int32_t id : {30, 31}) {
            PositioningProto::Node node;
            node.set_floorid(kFloor);
            node.set_xlocal(static_cast<float>(id));
            building->addNode(id, std::make_shared<InitNode>(node, &nodeParent_, id));
        }
        // Entities find the building through the manager by its id, so this call has to come
        // before any look-up that should succeed.
        MapDataManager::getInstance()->putBuildingDataUi(kBuilding, building);
        return building;
    }

    // Property 1 with polygon 5, polyline 6, point 7 and node 30, offsets (1000, 2000).
    static void holdProperty() {
        // Property collections have no floor level: geometry is keyed by its id directly. The ids
        // 5, 6, 7 and 30 repeat those of the building, so only the entity's data type decides
        // which set is found.
        PositioningProto::PropertyPolygons polygons;
        polygons.set_propertyid(kProperty);
        polygons.set_xoffset(1000.0);
        polygons.set_yoffset(2000.0);
        auto* polygonPair = polygons.add_polygonmap();
        polygonPair->set_key(5);
        *polygonPair->mutable_value() = square(1, 9, 0.0f, 0.0f);
        PositioningProto::PropertyPolylines polylines;
        polylines.set_propertyid(kProperty);
        polylines.set_xoffset(1000.0);
        polylines.set_yoffset(2000.0);
        auto* polylinePair = polylines.add_polylinemap();
        polylinePair->set_key(6);
        *polylinePair->mutable_value() = line(1, 9, 2);
        PositioningProto::PropertyPoints points;
        points.set_propertyid(kProperty);
        points.set_xoffset(1000.0);
        points.set_yoffset(2000.0);
        auto* pointPair = points.add_pointmap();
        pointPair->set_key(7);
        *pointPair->mutable_value() = point(1, 9, 3.0f, 4.0f);
        PositioningProto::PropertyNodes nodes;
        nodes.set_propertyid(kProperty);
        auto* nodePair = nodes.add_nodemap();
        nodePair->set_key(30);
        // Property nodes lie on no building floor, marked by -1, the same value entity() uses for
        // the floor of anything but a building entity.
        nodePair->mutable_value()->set_floorid(-1);

        HashMap<int32_t, ByteArray> bytes;
        // ASSERT_TRUE returns from this lambda only, not from holdProperty(). A message that fails
        // to serialise marks the test as failed and leaves its code out of the map, while the
        // remaining collections are still stored.
        const auto put = [&bytes](int32_t code, const google::protobuf::MessageLite& message) {
            auto array = std::make_shared<ByteArray>();
            ASSERT_TRUE(array->serializeToByteArray(message));
            bytes.set(code, array);
        };
        put(PropertyData::kPolygonsCode, polygons);
        put(PropertyData::kPolylinesCode, polylines);
        put(PropertyData::kPointsCode, points);
        put(PropertyData::kNodesCode, nodes);
        ::testing::internal::CaptureStdout();
        // PropertyData reads the collections back from their serialised bytes, so the property
        // tests cover that path too, whereas the building is filled with ready-made objects.
        auto property = std::make_shared<PropertyData>(kProperty, bytes, 1);
        ::testing::internal::GetCapturedStdout();
        MapDataManager::getInstance()->putPropertyData(kProperty, property);
    }

    // Creates an entity whose ids point into the fixture's collections. Its entity id is 9, the
    // one the geometry messages name as their owner, and the property id is passed to the
    // constructor because the message does not supply it.
    static InitEntity entity(int32_t dataType, int32_t polygonId, int32_t polylineId, int32_t pointId,
                             std::initializer_list<int32_t> nodeIds = {}) {
        PositioningProto::Entity message;
        message.set_datatype(static_cast<PositioningProto::MapDataType>(dataType));
        // Only data type 2 gets a real building and floor. Types 0 and 1 get -1 for both, so they
        // cannot reach the building's collections by accident.
        message.set_buildingid(dataType == 2 ? kBuilding : -1);
        message.set_floorid(dataType == 2 ? kFloor : -1);
        message.set_polygonid(polygonId);
        message.set_polylineid(polylineId);
        message.set_pointid(pointId);
        for (const int32_t id : nodeIds) message.add_nodeids(id);
        return InitEntity(message, kProperty, 9);
    }
};

TEST_F(EntityLookUpTest, BuildingEntityFindsItsGeometryAndNodes) {
    holdBuilding();
    const InitEntity building = entity(2, 5, 6, 7, {30, 31, 99});
    ASSERT_NE(building.getPolygon(), nullptr);
    EXPECT_EQ(building.getPolygon()->getPolygonId(), 5);
    ASSERT_NE(building.getPolyline(), nullptr);
    EXPECT_EQ(building.getPolyline()->getPolylineId(), 6);
    ASSERT_NE(building.getPoint(), nullptr);
    EXPECT_EQ(building.getPoint()->getPointId(), 7);
    std::vector<int32_t> nodeIds;
    for (const auto& node : building.getNodes()) nodeIds.push_back(node->getNodeId());
    // Sorted so that the comparison does not depend on the order in which the entity returns its
    // nodes.
    std::sort(nodeIds.begin(), nodeIds.end());
    EXPECT_EQ(nodeIds, (std::vector<int32_t>{30, 31}));  // 99 is not held and is skipped

    // Ids that the building does not hold, or a floor it does not have, give null.
    EXPECT_EQ(entity(2, 50, 60, 70).getPolygon(), nullptr);
    // Polygon, polyline and point are resolved separately, so each needs its own check with an id
    // that is not held.
    EXPECT_EQ(entity(2, 50, 60, 70).getPolyline(), nullptr);
    EXPECT_EQ(entity(2, 50, 60, 70).getPoint(), nullptr);
}

TEST_F(EntityLookUpTest, PropertyEntityFindsItsGeometryAndNodes) {
    holdProperty();
    // The property holds node 30 but not 31, so a single node is expected below.
    const InitEntity property = entity(1, 5, 6, 7, {30, 31});
    ASSERT_NE(property.getPolygon(), nullptr);
    // Offset plus local value: 1000 + 1 for the centroid here, 1000 + 10 for the first polyline
    // point and 2000 + 4 for the point's y. The building's offsets would give 101 instead.
    EXPECT_DOUBLE_EQ(property.getPolygon()->getCentroid().getX(), 1001.0);
    ASSERT_NE(property.getPolyline(), nullptr);
    EXPECT_DOUBLE_EQ(property.getPolyline()->getPoints().front().getX(), 1010.0);
    ASSERT_NE(property.getPoint(), nullptr);
    EXPECT_DOUBLE_EQ(property.getPoint()->getY(), 2004.0);
    ASSERT_EQ(property.getNodes().size(), 1u);
    EXPECT_EQ(property.getNodes().front()->getNodeId(), 30);
    // A building entity with the same ids finds nothing: the building is not held.
    EXPECT_EQ(entity(2, 5, 6, 7).getPolygon(), nullptr);
}

TEST_F(EntityLookUpTest, DataNotInMemoryOrUnknownLevelGivesNullAndEmpty) {
    // Has to run before the data is placed below, since levels 1 and 2 would find their geometry
    // afterwards.
    for (const int32_t level : {0, 1, 2}) {
        const InitEntity e = entity(level, 5, 6, 7, {30});
        EXPECT_EQ(e.getPolygon(), nullptr) << level;
        EXPECT_EQ(e.getPolyline(), nullptr) << level;
        EXPECT_EQ(e.getPoint(), nullptr) << level;
        EXPECT_TRUE(e.getNodes().empty()) << level;
        EXPECT_EQ(e.getLocation(), nullptr) << level;
    }
    holdBuilding();
    holdProperty();
    // Property 1 and all these ids are held by now, so the empty results come from the data type
    // alone. Look-ups do not treat type 0 as a property entity, unlike the walking rule.
    const InitEntity unknownLevel = entity(0, 5, 6, 7, {30});
    EXPECT_EQ(unknownLevel.getPolygon(), nullptr);
    EXPECT_TRUE(unknownLevel.getNodes().empty());
}

// The location uses the geometry that getGeometryType() would pick by id. Once an id is named, a
// failed look-up ends the search, so 55/6/7 gives null although polyline 6 and point 7 are both
// held.
TEST_F(EntityLookUpTest, LocationComesFromTheFirstNamedGeometryWithoutFallBack) {
    holdBuilding();
    const struct {
        int32_t polygonId, polylineId, pointId;
        bool found;
        // Expected positions are the offsets (100, 200) plus local values: (1, 1) for the
        // centroid, (10, 20) for the first point of polyline 6 and (3, 4) for point 7.
        double x, y;
    } cases[] = {
        {5, 6, 7, true, 101.0, 201.0},  // polygon centroid
        {0, 6, 7, true, 110.0, 220.0},  // first polyline point
        {0, 0, 7, true, 103.0, 204.0},  // the point
        {55, 6, 7, false, 0.0, 0.0},    // a missing polygon gives null, not its polyline
        {0, 8, 7, false, 0.0, 0.0},     // a polyline without points gives null
        {0, 66, 7, false, 0.0, 0.0},   {0, 0, 77, false, 0.0, 0.0}, {0, 0, 0, false, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<MercatorZone> location =
            entity(2, c.polygonId, c.polylineId, c.pointId).getLocation();
        const std::string label = std::to_string(c.polygonId) + "/" + std::to_string(c.polylineId) + "/" +
                                  std::to_string(c.pointId);
        if (!c.found) {
            EXPECT_EQ(location, nullptr) << label;
            continue;
        }
        // ASSERT rather than EXPECT, because the lines below dereference the pointer.
        ASSERT_NE(location, nullptr) << label;
        // The cast compares the location as a zone, against property, building and floor; its
        // coordinates are checked separately below.
        EXPECT_TRUE(static_cast<const IZone&>(*location) == Zone(kProperty, kBuilding, kFloor)) << label;
        EXPECT_DOUBLE_EQ(location->getX(), c.x) << label;
        EXPECT_DOUBLE_EQ(location->getY(), c.y) << label;
    }
}

TEST(EntityTestDouble, ThinEntityHasNoGeometryAndKeepsItsParent) {
    const TestEntity entity(2, 1, 2, 3, 4);
    EXPECT_FALSE(entity.hasParent());
    // The optional last argument is the parent id. Passing 0 gives a parent, as it does for an
    // entity read from a message, while leaving it out means none.
    EXPECT_TRUE(TestEntity(2, 1, 2, 3, 4, 0).hasParent());
    EXPECT_EQ(entity.getGeometryType(), 0);
    EXPECT_EQ(entity.getEntityType(), 0);
    EXPECT_FALSE(entity.isRoutable());
}

}  // namespace
}  // namespace VelnoraCpp
