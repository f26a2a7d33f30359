/*
 * Checks how property data is assembled from a map of type codes to serialized messages, and what
 * becomes of it when a code is missing, null, unparsable, unknown or visited in another order.
 * Each fixture test starts from a fresh venue, edits the items the builder serializes and passes
 * them through build(), which returns the data with the log of its construction. Tests that expect
 * valid data must install the venue's description first, because the property info comes from the
 * manager and not from the items. The transition look-ups are tested apart, on small hand-written
 * messages. A disabled test at the end writes fuzz seeds from the same venue.
 */
#include "engine/map-data/models/property/PropertyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/InitPropertyData.h"
#include "engine/map-data/models/property/InitPropertyPolygons.h"
#include "engine/map-data/models/property/InitPropertyTransitions.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertyNodes.h"
#include "engine/map-data/models/property/PropertyPoints.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/map-data/models/property/PropertyPolylines.h"
#include "engine/map-data/models/property/PropertySpatialGrid.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/ToastSink.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::rect;
using TestSupport::ToastSink;
using TestSupport::VenueBuilder;

// The expected log and toast texts below spell this id out as 12, so a change here has to be made
// there too.
constexpr int kPropertyId = 12;
constexpr int kBuildingId = 5;

// Property data with its protected members readable, as the spatial queries read them.
class PropertyDataProbe : public InitPropertyData {
  public:
    using InitPropertyData::InitPropertyData;
    // Returns a reference into the object, valid only as long as the data lives. It exposes the
    // whole map so that a test can count entries, which getEntityByBuilding cannot show.
    const std::unordered_map<int32_t, int32_t>& buildingToEntity() const { return buildingToEntity_; }
    // Null when the data was built without polygons, so tests check it before asking for the grid
    // inside.
    std::shared_ptr<PropertySpatialGrid> spatialGrid() const { return propertySpatialGrid_; }
};

// Property 12 with its offset at (1000, 2000): building 5 with its outline and one entrance, an outdoor
// pathway with two nodes, an outdoor point and an outdoor hedge.
void buildVenue(VenueBuilder& venue) {
    // The "%s" in the name is deliberate: the toast test uses it to show that the name is not
    // taken as a format string. The boundary starts below the origin, so some relative coordinates
    // are negative, for example 950 - 1000 = -50.
    venue.name("Harbour %s Mall").origin({1000.0, 2000.0}).boundary(rect(950.0, 1950.0, 1200.0, 2150.0));
    auto& building = venue.building(kBuildingId);
    building.name("North").outline(rect(1000.0, 2000.0, 1100.0, 2080.0));
    building.floor(0).pathway(rect(1010.0, 2010.0, 1090.0, 2020.0), {{1020.0, 2015.0}, {1080.0, 2015.0}});
    // The entrance sits on the outline's edge at y = 2000. Its first point, at y 2001, is inside
    // the building; its second, at y 1995, falls within the outdoor pathway added next, which ends
    // at y 1998.
    building.entrance(0, rect(1040.0, 2000.0, 1045.0, 2002.0), {1042.0, 2001.0}, {1042.0, 1995.0}, "Main");
    venue.outdoorPathway(rect(960.0, 1960.0, 1190.0, 1998.0), {{970.0, 1990.0}, {1180.0, 1990.0}});
    venue.outdoorPoint({1150.0, 2100.0}, "Fountain");
    venue.outdoorHedge({{960.0, 2120.0}, {1100.0, 2120.0}});
}

// Keeps the data together with its log, because many checks need both: what was built and what was
// said about it while building.
struct Built {
    std::shared_ptr<PropertyDataProbe> data;
    std::string log;
};

// Builds property data from `items` and returns it with the lines it logged.
Built build(HashMap<int32_t, ByteArray>& items, int propertyId = kPropertyId) {
    ::testing::internal::CaptureStdout();
    // The version is fixed at 5, the number that the version check and the toast text expect.
    auto data = std::make_shared<PropertyDataProbe>(propertyId, items, 5);
    // Every capture has to be ended before the next one starts, as gtest allows a single stdout
    // capture at a time. The log therefore covers the constructor only, and nothing a test calls
    // on the data later.
    return {data, ::testing::internal::GetCapturedStdout()};
}

// Bytes that no message parses: a length-delimited field cut short.
std::shared_ptr<ByteArray> corruptBytes() {
    const char bytes[] = {0x0a, 0x05, 0x01};
    // sizeof gives 3, since the array is initialized from a list and has no terminator; the skip
    // message is expected to report that same size.
    return std::make_shared<ByteArray>(bytes, sizeof(bytes));
}

class PropertyDataTest : public TestSupport::MapDataFixture {
  protected:
    // The developer tools are reset before the venue is built, so that no switch or callback left
    // from an earlier test produces toasts in this one.
    void SetUp() override {
        MapDataFixture::SetUp();
        TestSupport::resetDeveloperTools();
        buildVenue(venue_);
    }
    // Resets again afterwards, because the developer switches are static and the toast test leaves
    // them on.
    void TearDown() override {
        MapDataFixture::TearDown();
        TestSupport::resetDeveloperTools();
    }

    // Puts the venue's description into the map-data manager, where the property data looks it up.
    void installDescription() { ASSERT_NE(TestSupport::installVenueDescription(venue_), nullptr); }

    // A member rather than a shared object: gtest makes a new fixture for each test, so changes to
    // the venue do not carry over.
    VenueBuilder venue_{kPropertyId};
};

TEST_F(PropertyDataTest, AllSevenCodesGiveValidDataWithEveryCollection) {
    installDescription();
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    const Built built = build(items);
    const PropertyData& data = *built.data;

    // This call comes after the capture has ended, so the success line looked for next was written
    // by the constructor, which runs the validation itself.
    EXPECT_TRUE(data.validateData());
    EXPECT_NE(built.log.find("Property DataValidation for PropertyId: 12: Successful"), std::string::npos)
        << built.log;
    EXPECT_EQ(built.log.find("ERROR"), std::string::npos) << built.log;
    EXPECT_EQ(data.getPropertyId(), kPropertyId);
    EXPECT_EQ(data.getVersion(), 5);
    ASSERT_NE(data.getPropertyInfo(), nullptr);
    EXPECT_EQ(data.getCartoCssFilerId(), venue_.propertyCartoCss().filerid());
    EXPECT_FALSE(data.getCartoCssFilerId().empty());

    // Every collection holds what its message lists, under the message's keys, with its offsets.
    ASSERT_NE(data.getPropertyEntities(), nullptr);
    EXPECT_EQ(data.getPropertyEntities()->getPropertyId(), kPropertyId);
    EXPECT_EQ(data.getPropertyEntities()->getEntityMap().size(), venue_.propertyEntities().entitymap_size());
    // Held in a local so that the loop below iterates over a message that stays alive, even if the
    // builder returns it by value.
    const PositioningProto::PropertyEntities entities = venue_.propertyEntities();
    for (const auto& pair : entities.entitymap()) {
        ASSERT_NE(data.getEntity(pair.key()), nullptr) << pair.key();
        EXPECT_EQ(data.getEntity(pair.key())->getEntityId(), pair.key());
    }
    ASSERT_NE(data.getPropertyNodes(), nullptr);
    EXPECT_EQ(data.getPropertyNodes()->getNodeMap().size(), venue_.propertyNodes().nodemap_size());
    EXPECT_EQ(data.getPropertyNodes()->getXOffset(), 1000.0);
    EXPECT_EQ(data.getPropertyNodes()->getYOffset(), 2000.0);
    // -1 for building and floor marks the collection as belonging to the property level, the same
    // value the transitions use for outdoor ends.
    EXPECT_EQ(data.getPropertyNodes()->getBuildingId(), -1);
    EXPECT_EQ(data.getPropertyNodes()->getFloorId(), -1);
    ASSERT_NE(data.getPropertyPoints(), nullptr);
    // The single point is the fountain and the single polyline below is the hedge, the only ones
    // that buildVenue adds outdoors.
    EXPECT_EQ(data.getPropertyPoints()->getPointMap().size(), 1u);
    EXPECT_EQ(data.getPropertyPoints()->getYOffset(), 2000.0);
    ASSERT_NE(data.getPropertyPolylines(), nullptr);
    EXPECT_EQ(data.getPropertyPolylines()->getPolylineMap().size(), 1u);
    EXPECT_EQ(data.getPropertyPolylines()->getXOffset(), 1000.0);
    ASSERT_NE(data.getPropertyPolygons(), nullptr);
    EXPECT_EQ(data.getPropertyPolygons()->getPolygonMap().size(),
              venue_.propertyPolygons().polygonmap_size());
    EXPECT_EQ(data.getPropertyPolygons()->getPropertyId(), kPropertyId);
    ASSERT_NE(data.getPropertyTransitions(), nullptr);
    EXPECT_EQ(data.getPropertyTransitions()->getTransitionMap().size(),
              venue_.propertyTransitions().transitions_size());

    // Elements take their map coordinates from the collection's offsets: the node at (970, 1990).
    bool found = false;
    // The builder hands out the node ids, so the node is searched for by position. Relative to the
    // origin (1000, 2000) it is (-30, -10), and only adding the offsets back gives (970, 1990).
    for (const auto& [id, node] : data.getPropertyNodes()->getNodeMap()) {
        if (node != nullptr && std::abs(node->getX() - 970.0) < 1e-3 &&
            std::abs(node->getY() - 1990.0) < 1e-3) {
            found = true;
        }
    }
    EXPECT_TRUE(found);

    // The polygons' debug line counts the message's polygons and truncates the offsets towards zero.
    PositioningProto::PropertyPolygons polygons = venue_.propertyPolygons();
    // The copy gets offsets with fractions and one negative sign, because only a negative value
    // tells truncation from rounding down: -2000.7 must print as -2000, not -2001.
    polygons.set_xoffset(1000.9);
    polygons.set_yoffset(-2000.7);
    // Constructed before the capture starts, so the exact comparison below sees the output of the
    // one debug call. The null stands for missing entities, which the polygons must cope with.
    const InitPropertyPolygons shifted(polygons, nullptr);
    ::testing::internal::CaptureStdout();
    shifted.debugPolygonCreation(polygons);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "VELNORALib DEBUG:    CreatePolygons -> (Property) -> pId: 12, NumBuildings: " +
                  std::to_string(polygons.polygonmap_size()) + ", (x,y): (1000, -2000)\n");

    // The boundary is kept apart from the polygon map.
    const std::shared_ptr<MapPolygon> boundary = data.getPropertyPolygons()->getPropertyBoundary();
    // Asserted before its id is used below to show that the ordinary polygon look-up does not find
    // the boundary.
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(boundary->getPolygonId(), venue_.propertyPolygons().propertyboundarypolygonid());
    EXPECT_EQ(data.getPropertyPolygons()->getPolygon(boundary->getPolygonId()), nullptr);
}

TEST_F(PropertyDataTest, AMissingPartIsNamedAndMakesTheDataInvalid) {
    installDescription();
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {120, "carto_css_file_info, "},  {200, "propertyEntities, "}, {400, "propertyNodes, "},
        {500, "propertyPoints, "},       {600, "propertyPolygons, "}, {700, "propertyPolylines, "},
        {1100, "propertyTransitions, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        HashMap<int32_t, ByteArray> items = venue_.propertyItems();
        // remove() must report that the code was there; otherwise the case would go on to test
        // complete data.
        ASSERT_TRUE(items.remove(c.code));
        const Built built = build(items);
        EXPECT_FALSE(built.data->validateData());
        // The newline straight after the name matters: it makes the match fail if any other part
        // is listed as missing after this one.
        const std::string expected =
            std::string("Property DataValidation for PropertyId: 12: Failed. Missing: \n ") + c.name + "\n";
        EXPECT_NE(built.log.find(expected), std::string::npos) << built.log;
    }

    // Without code 120 every geometric collection is there, the line ends with the style archive, and
    // the filer id is the empty text.
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    // The item is removed from a fresh set, as the loop's items were local to each case.
    items.remove(120);
    const Built built = build(items);
    EXPECT_NE(built.data->getPropertyPolygons(), nullptr);
    EXPECT_NE(built.data->getPropertyTransitions(), nullptr);
    EXPECT_EQ(built.data->getCartoCssFilerId(), "");
}

TEST_F(PropertyDataTest, AnUnknownDescriptionAndAnEmptyMapNameEveryMissingMember) {
    // No description installed: the manager cannot name the property.
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    // All seven items are present here, so the property info is the one thing that can be missing.
    Built built = build(items);
    EXPECT_EQ(built.data->getPropertyInfo(), nullptr);
    EXPECT_NE(built.log.find("Failed. Missing: \n propertyInfo, \n"), std::string::npos) << built.log;

    HashMap<int32_t, ByteArray> none;
    // The names come in a fixed order that is not the order of the codes: the style archive has
    // the lowest code, 120, but is listed last.
    built = build(none);
    EXPECT_NE(
        built.log.find("Missing: \n propertyInfo, propertyEntities, propertyNodes, propertyPoints, "
                       "propertyPolygons, propertyPolylines, propertyTransitions, carto_css_file_info, \n"),
        std::string::npos)
        << built.log;
    EXPECT_NE(built.log.find("PropertyData -> propertyPolygons are null"), std::string::npos);
    EXPECT_NE(built.log.find("PropertyData -> propertyEntities are null"), std::string::npos);
    // The grid is built from the polygons, so with no items there is none.
    EXPECT_EQ(built.data->spatialGrid(), nullptr);
}

TEST_F(PropertyDataTest, BytesThatDoNotParseLeaveThePartNull) {
    installDescription();
    const struct {
        int code;
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The style
        // archive is judged by its empty filer id, the others by a null collection.
        bool (*isNull)(const PropertyData&);
    } cases[] = {
        {120, "carto_css_file_info, ", [](const PropertyData& d) { return d.getCartoCssFilerId().empty(); }},
        {200, "propertyEntities, ", [](const PropertyData& d) { return d.getPropertyEntities() == nullptr; }},
        {400, "propertyNodes, ", [](const PropertyData& d) { return d.getPropertyNodes() == nullptr; }},
        {500, "propertyPoints, ", [](const PropertyData& d) { return d.getPropertyPoints() == nullptr; }},
        {600, "propertyPolygons, ", [](const PropertyData& d) { return d.getPropertyPolygons() == nullptr; }},
        {700, "propertyPolylines, ",
         [](const PropertyData& d) { return d.getPropertyPolylines() == nullptr; }},
        {1100, "propertyTransitions, ",
         [](const PropertyData& d) { return d.getPropertyTransitions() == nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        HashMap<int32_t, ByteArray> items = venue_.propertyItems();
        // Replaces the good bytes under the same code, so the part is present in the map but
        // cannot be read, unlike in the missing-part test.
        items.set(c.code, corruptBytes());
        const Built built = build(items);
        EXPECT_TRUE(c.isNull(*built.data));
        EXPECT_FALSE(built.data->validateData());
        EXPECT_NE(built.log.find(std::string("Failed. Missing: \n ") + c.name + "\n"), std::string::npos)
            << built.log;
        // The log has to tell this case from an absent code: it names the code and the number of
        // bytes skipped, on top of the usual list of missing parts.
        EXPECT_NE(built.log.find("PropertyData: PropertyDataType " + std::to_string(c.code) +
                                 " skipped: its bytes do not parse (3 bytes)"),
                  std::string::npos)
            << built.log;
    }

    // Entities that do not parse still leave the polygons built, without their entities.
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    items.set(200, corruptBytes());
    const Built built = build(items);
    ASSERT_NE(built.data->getPropertyPolygons(), nullptr);
    for (const auto& [id, polygon] : built.data->getPropertyPolygons()->getPolygonMap()) {
        // A polygon takes its building id from its entity, so without entities even the outline of
        // building 5 keeps -1.
        EXPECT_EQ(polygon->getBuildingId(), -1) << id;
    }
    // The building look-up is filled from the entities and therefore finds nothing either,
    // although the polygons exist.
    EXPECT_EQ(built.data->getEntityByBuilding(kBuildingId), nullptr);
}

TEST_F(PropertyDataTest, NullByteArraysAreLoggedAndSkippedAndUnknownCodesIgnored) {
    installDescription();
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    // The log of an untouched build serves as the yardstick: comparing whole logs also catches a
    // new line that the test does not know about.
    Built reference = build(items);

    // An extra code changes nothing and logs nothing.
    items.set(300, VenueBuilder::toByteArray(venue_.propertyNodes()));
    Built withExtra = build(items);
    EXPECT_TRUE(withExtra.data->validateData());
    EXPECT_EQ(withExtra.log, reference.log);

    // A null entry, also under the entities' code, is logged and skipped.
    for (int code : {200, 400}) {
        SCOPED_TRACE(code);
        HashMap<int32_t, ByteArray> withNull = venue_.propertyItems();
        withNull.set(code, nullptr);
        const Built built = build(withNull);
        EXPECT_NE(built.log.find("PropertyDataType skipped due to null byte array"), std::string::npos)
            << built.log;
        EXPECT_FALSE(built.data->validateData());
    }
}

TEST_F(PropertyDataTest, PolygonsGetTheirEntitiesWhateverTheOrderOfTheCodes) {
    installDescription();
    // These are the codes that propertyItems() is expected to hold, each of which is copied into
    // the reordered map below.
    const std::vector<int> codes = {120, 200, 400, 500, 600, 700, 1100};
    const int outlineEntity = venue_.building(kBuildingId).outlineEntityId();
    bool polygonsVisitedFirst = false;
    // Seven rotations, each forwards and reversed, give fourteen insertion orders. Rotation 4, for
    // example, inserts 600, 700, 1100, 120, 200, 400, 500.
    for (size_t rotation = 0; rotation < codes.size(); ++rotation) {
        for (bool reversed : {false, true}) {
            std::vector<int> order = codes;
            std::rotate(order.begin(), order.begin() + rotation, order.end());
            if (reversed) std::reverse(order.begin(), order.end());
            const HashMap<int32_t, ByteArray> all = venue_.propertyItems();
            HashMap<int32_t, ByteArray> items;
            for (int code : order) items.set(code, all.get(code));
            // The map's iteration order need not be the insertion order, so the test walks the map
            // itself. It stops at the entities, which means the flag is set only when the polygons
            // really come first.
            for (const auto& [code, bytes] : items) {
                if (code == 200) break;
                if (code == 600) polygonsVisitedFirst = true;
            }

            const Built built = build(items);
            ASSERT_TRUE(built.data->validateData());
            // The property form of the outline polygon takes its building id from its entity.
            const std::shared_ptr<MapPolygon> outline =
                built.data->getPropertyPolygons()->getPolygon(outlineEntity);
            ASSERT_NE(outline, nullptr);
            // This would be -1 if the polygons had been built before their entities were at hand.
            EXPECT_EQ(outline->getBuildingId(), kBuildingId);
        }
    }
    // The orders tried include one in which the map visits the polygons before the entities.
    EXPECT_TRUE(polygonsVisitedFirst);
}

TEST_F(PropertyDataTest, EachBuildingMapsToOneOutlineEntity) {
    installDescription();
    // Besides the outline of building 5, a second entity names building 5, and two name buildings 0 and -1.
    PositioningProto::PropertyEntities entities = venue_.propertyEntities();
    const int outlineEntity = venue_.building(kBuildingId).outlineEntityId();
    // Entity 50 competes with the outline for building 5. Entities 51 and 52 carry ids that do not
    // stand for a building and must leave no entry.
    const struct {
        int key;
        int buildingId;
    } extra[] = {{50, kBuildingId}, {51, 0}, {52, -1}};
    for (const auto& e : extra) {
        auto* pair = entities.add_entitymap();
        pair->set_key(e.key);
        pair->mutable_value()->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
        pair->mutable_value()->set_buildingid(e.buildingId);
    }
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    // Only the entities item is replaced; the outline polygon and the rest of the venue stay as
    // they were.
    items.set(200, VenueBuilder::toByteArray(entities));
    const Built built = build(items);

    // One entry, for building 5, holding the entity met last in the entity map.
    ASSERT_EQ(built.data->buildingToEntity().size(), 1u);
    // The winner depends on the map's iteration order, so it is worked out by walking the same
    // entity map and keeping the last match, instead of assuming that 50 or the outline comes
    // last.
    int lastOfBuilding = -1;
    for (const auto& [id, entity] : built.data->getPropertyEntities()->getEntityMap()) {
        if (id == outlineEntity || id == 50) lastOfBuilding = id;
    }
    EXPECT_EQ(built.data->buildingToEntity().at(kBuildingId), lastOfBuilding);
    ASSERT_NE(built.data->getEntityByBuilding(kBuildingId), nullptr);
    EXPECT_EQ(built.data->getEntityByBuilding(kBuildingId)->getEntityId(), lastOfBuilding);
    // The ids 0 and -1 do occur in the entities and are still not found, while 6 occurs nowhere;
    // all three give null.
    EXPECT_EQ(built.data->getEntityByBuilding(0), nullptr);
    EXPECT_EQ(built.data->getEntityByBuilding(-1), nullptr);
    EXPECT_EQ(built.data->getEntityByBuilding(6), nullptr);

    // With only the outline, the building maps to it.
    HashMap<int32_t, ByteArray> plain = venue_.propertyItems();
    const Built outlineOnly = build(plain);
    ASSERT_NE(outlineOnly.data->getEntityByBuilding(kBuildingId), nullptr);
    // With no rival entity the result no longer depends on the iteration order and can be compared
    // with the outline directly.
    EXPECT_EQ(outlineOnly.data->getEntityByBuilding(kBuildingId)->getEntityId(), outlineEntity);
}

TEST_F(PropertyDataTest, TheSpatialGridHoldsNodesAndPolygonsButNotTheBoundary) {
    installDescription();
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    Built built = build(items);
    ASSERT_NE(built.data->spatialGrid(), nullptr);
    const std::shared_ptr<SpatialGrid> grid = built.data->spatialGrid()->getSpatialGrid();
    ASSERT_NE(grid, nullptr);
    // 30 m cells: a 10 m buffer is one cell.
    EXPECT_EQ(grid->bufferToCellBuffer(10.0f), 1);

    // The middle of the property boundary: x halfway between 950 and 1200, y halfway between 1950
    // and 2150. The 1000 m buffer around it reaches well past every edge, so the query gathers the
    // ids of the entire grid.
    const Mercator centre(1075.0, 2050.0);
    const std::shared_ptr<SpatialGridCell> all = grid->getCell(centre, 1000.0f);
    for (const auto& [id, node] : built.data->getPropertyNodes()->getNodeMap()) {
        EXPECT_TRUE(all->getNodeIds().containsKey(id)) << id;
    }
    for (const auto& [id, polygon] : built.data->getPropertyPolygons()->getPolygonMap()) {
        EXPECT_TRUE(all->getPolygonIds().containsKey(id)) << id;
    }
    const int boundaryId = built.data->getPropertyPolygons()->getPropertyBoundary()->getPolygonId();
    EXPECT_FALSE(all->getPolygonIds().containsKey(boundaryId));
    // The loop above shows that no polygon is left out; equal sizes show that nothing else got in.
    EXPECT_EQ(all->getPolygonIds().size(), built.data->getPropertyPolygons()->getPolygonMap().size());

    // Cells exist where something lies: inside the building outline, not far outside the property.
    EXPECT_TRUE(built.data->spatialGrid()->isPointInsideGrid(Mercator(1050.0, 2040.0)));
    EXPECT_FALSE(built.data->spatialGrid()->isPointInsideGrid(Mercator(5000.0, 9000.0)));

    // Without nodes the grid holds the polygons only.
    items.remove(400);
    built = build(items);
    ASSERT_NE(built.data->spatialGrid(), nullptr);
    const std::shared_ptr<SpatialGridCell> polygonsOnly =
        built.data->spatialGrid()->getSpatialGrid()->getCell(centre, 1000.0f);
    EXPECT_TRUE(polygonsOnly->getNodeIds().empty());
    EXPECT_FALSE(polygonsOnly->getPolygonIds().empty());

    // Without polygons there is no grid.
    items = venue_.propertyItems();
    // Starts again from the full items, so the nodes are back and the lack of polygons alone
    // accounts for the missing grid.
    items.remove(600);
    built = build(items);
    EXPECT_EQ(built.data->spatialGrid(), nullptr);
    EXPECT_NE(built.log.find("PropertyData -> propertyPolygons are null"), std::string::npos);
}

// A transition message between two (node, building) ends; building -1 is the outdoor level.
PositioningProto::KeyValuePair_Int32_Transition transition(int id, int startNode, int startBuilding,
                                                           int endNode, int endBuilding, bool reversible) {
    // What is not a parameter is the same in every test message: the data type, the entrance type
    // and the property id at both ends. Look-up results can therefore differ only by node,
    // building and direction.
    PositioningProto::KeyValuePair_Int32_Transition pair;
    pair.set_key(id);
    PositioningProto::Transition* t = pair.mutable_value();
    t->set_datatype(PositioningProto::MAP_DATA_TYPE_PROPERTY);
    t->set_transitiontype(PositioningProto::TRANSITION_TYPE_ENTRANCE_EXIT);
    t->set_reversible(reversible);
    t->set_startpropertyid(kPropertyId);
    t->set_startbuildingid(startBuilding);
    t->set_startnodeid(startNode);
    t->set_endpropertyid(kPropertyId);
    t->set_endbuildingid(endBuilding);
    t->set_endnodeid(endNode);
    return pair;
}

std::shared_ptr<PropertyTransitions> transitions(
    const std::vector<PositioningProto::KeyValuePair_Int32_Transition>& pairs) {
    PositioningProto::PropertyTransitions message;
    message.set_propertyid(kPropertyId);
    for (const auto& pair : pairs) *message.add_transitions() = pair;
    ::testing::internal::CaptureStdout();
    // The collection is built directly from the message, with no property data around it; its
    // construction log is dropped.
    auto result = std::make_shared<InitPropertyTransitions>(message);
    ::testing::internal::GetCapturedStdout();
    return result;
}

// Maps "not found" to 0, so a table can state hits and misses in one column. The test transitions
// are numbered from 1 so that no real id is taken for a miss.
int idOf(const std::shared_ptr<Transition>& t) { return t == nullptr ? 0 : t->getTransitionId(); }

TEST(PropertyTransitionsTest, LookUpsBetweenBuildingAndOutdoorNodes) {
    // 1: building node 7 of building 3 out to outdoor node 100, one way.
    // 2: outdoor node 103 into node 9 of building 4, one way.
    // 3: outdoor 100 to outdoor 101, one way; 4: outdoor 101 to outdoor 102, both ways.
    const auto collection =
        transitions({transition(1, 7, 3, 100, -1, false), transition(2, 103, -1, 9, 4, false),
                     transition(3, 100, -1, 101, -1, false), transition(4, 101, -1, 102, -1, true)});
    EXPECT_EQ(collection->getPropertyId(), kPropertyId);
    EXPECT_EQ(collection->getTransitionMap().size(), 4u);

    // A match needs node and building right at both ends. Asking 7 in building 3 to 100 finds
    // transition 1, but the reverse gives 0 because it is one way. Transition 4 is reversible, so
    // 101 and 102 find it in either order.
    const struct {
        int startNode, startBuilding, endNode, endBuilding;
        int expected;
    } fourArgs[] = {
        {7, 3, 100, -1, 1}, {100, -1, 7, 3, 0},  // not reversible: one way only
        {7, 4, 100, -1, 0}, {7, 3, 101, -1, 0},  // another building or node
        {103, -1, 9, 4, 2}, {9, 4, 103, -1, 0}, {101, -1, 102, -1, 4}, {102, -1, 101, -1, 4},
    };
    for (const auto& c : fourArgs) {
        EXPECT_EQ(idOf(collection->getTransition(c.startNode, c.startBuilding, c.endNode, c.endBuilding)),
                  c.expected)
            << c.startNode << "," << c.startBuilding << " -> " << c.endNode << "," << c.endBuilding;
    }

    // The two-node form matches only transitions whose ends share a building id.
    const struct {
        int startNode, endNode;
        int expected;
    } twoArgs[] = {{100, 101, 3}, {101, 100, 0}, {101, 102, 4}, {102, 101, 4}, {7, 100, 0}, {103, 9, 0}};
    for (const auto& c : twoArgs) {
        EXPECT_EQ(idOf(collection->getTransition(c.startNode, c.endNode)), c.expected)
            << c.startNode << " -> " << c.endNode;
    }

    // Outdoor nodes joined to a building node, read from either end of the transitions (asked with building
    // -1, an outdoor node's outdoor neighbours count as well).
    const struct {
        int node, building;
        std::vector<int> expected;
    } linked[] = {{7, 3, {100}}, {7, 4, {}}, {9, 4, {103}}, {9, 3, {}}, {100, -1, {101}}};
    for (const auto& c : linked) {
        const HashSet<int32_t> nodes = collection->getPropertyNodesLinkedToBuildingNode(c.node, c.building);
        // The size check together with the membership checks makes this an exact comparison of the
        // two sets, including the empty ones.
        EXPECT_EQ(nodes.size(), c.expected.size()) << c.node << "," << c.building;
        for (int n : c.expected) EXPECT_TRUE(nodes.containsKey(n)) << n;
    }
}

TEST(PropertyTransitionsTest, AReversibleEntranceIsFoundBothWaysAndJoinsSeveralOutdoorNodes) {
    // Two entrances share building node 7: a reversible one to outdoor node 100, and a one-way one
    // that leads in from 104.
    const auto collection =
        transitions({transition(1, 7, 3, 100, -1, true), transition(2, 104, -1, 7, 3, false)});
    EXPECT_EQ(idOf(collection->getTransition(7, 3, 100, -1)), 1);
    EXPECT_EQ(idOf(collection->getTransition(100, -1, 7, 3)), 1);
    EXPECT_EQ(idOf(collection->getTransition(104, -1, 7, 3)), 2);
    // Transition 2 only leads inwards, so asking from the building node out to 104 finds nothing.
    EXPECT_EQ(idOf(collection->getTransition(7, 3, 104, -1)), 0);
    // Node 104 is included even though it cannot be reached from node 7: the link query asks which
    // nodes are joined, not which way one may walk.
    const HashSet<int32_t> nodes = collection->getPropertyNodesLinkedToBuildingNode(7, 3);
    EXPECT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(nodes.containsKey(100));
    EXPECT_TRUE(nodes.containsKey(104));

    // An empty collection finds nothing.
    const auto empty = transitions({});
    EXPECT_EQ(empty->getTransition(7, 3, 100, -1), nullptr);
    EXPECT_EQ(empty->getTransition(100, 101), nullptr);
    EXPECT_TRUE(empty->getPropertyNodesLinkedToBuildingNode(7, 3).empty());
}

TEST_F(PropertyDataTest, TheVenueEntranceJoinsItsBuildingNodeToItsOutdoorNode) {
    installDescription();
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    const Built built = build(items);
    // Uses the ids that the builder gave to the venue's one entrance, so the checks hold however
    // it numbers nodes and transitions.
    const auto& entrance = venue_.building(kBuildingId).entranceIds().at(0);
    const std::shared_ptr<PropertyTransitions> collection = built.data->getPropertyTransitions();
    ASSERT_NE(collection, nullptr);
    const HashSet<int32_t> outdoor =
        collection->getPropertyNodesLinkedToBuildingNode(entrance.buildingNodeId, kBuildingId);
    EXPECT_EQ(outdoor.size(), 1u);
    EXPECT_TRUE(outdoor.containsKey(entrance.propertyNodeId));
    // Asked from the outdoor side, with -1 as the start's building, to show that the entrance can
    // be entered and not just left.
    EXPECT_EQ(
        idOf(collection->getTransition(entrance.propertyNodeId, -1, entrance.buildingNodeId, kBuildingId)),
        entrance.propertyTransitionId);
    // The transition's outdoor end must also exist among the property nodes, since the transition
    // itself refers to it only by id.
    ASSERT_NE(built.data->getPropertyNodes()->getNode(entrance.propertyNodeId), nullptr);
}

TEST_F(PropertyDataTest, ValidDataAnnouncesItsVersionsWhenTheDeveloperSwitchIsOn) {
    installDescription();
    ToastSink sink;
    DeveloperManager* developer = DeveloperManager::getInstance();
    // The manager is a singleton that is given a pointer to a local object, so the callback is
    // cleared at the end of the test, before the sink is destroyed.
    developer->setTestingModuleCallback(&sink);
    // Toasts in general are switched on first, so the empty result that follows is due to the
    // version switch alone.
    DeveloperParams::enable_toasts = true;

    // Switch off: nothing.
    HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    build(items);
    // Flushed before the sink is read, so that a toast still waiting to be delivered would be seen
    // as well.
    developer->flush();
    EXPECT_TRUE(sink.toasts().empty());

    // Switch on: one toast; the name's "%s" is text, not a format.
    DeveloperParams::toast_property_building_versions = true;
    build(items);
    developer->flush();
    ASSERT_EQ(sink.toasts().size(), 1u);
    // The text is made of the property's name, its id 12 and the data version 5.
    EXPECT_EQ(sink.toasts()[0], "PropertyData: Harbour %s Mall (12) => MODE_POSITIONING (5)");

    // Invalid data does not announce itself.
    items.remove(120);
    build(items);
    developer->flush();
    // The sink keeps earlier toasts, so a count that stays at 1 means the invalid build added
    // none.
    EXPECT_EQ(sink.toasts().size(), 1u);
    developer->setTestingModuleCallback(nullptr);
}

// Writes the seed corpus of the property_data fuzz target into $VELNORA_FUZZ_CORPUS_DIR: the venue's
// items in the target's input format (see fuzz/property_data.cpp). Run by hand with
// --gtest_also_run_disabled_tests when the format or the venue changes.
TEST_F(PropertyDataTest, DISABLED_WriteFuzzSeedCorpus) {
    const char* dir = std::getenv("VELNORA_FUZZ_CORPUS_DIR");
    // Without the variable the test stops here, before a path is formed from a null pointer.
    ASSERT_NE(dir, nullptr);
    // Runs parallel to the codes below: the same index picks the selector byte written to the file
    // and the item whose bytes follow it.
    const int selectors[] = {0, 1, 2, 3, 4, 5, 6};  // 120, 200, 400, 500, 600, 700, 1100
    const std::vector<int> codes = {120, 200, 400, 500, 600, 700, 1100};
    const HashMap<int32_t, ByteArray> items = venue_.propertyItems();
    // Joins one record per index, in the order given, and then adds the optional special records.
    // The order within a seed is thus the order in which the target reads the codes.
    auto encode = [&](const std::vector<int>& which, bool nullEntities, bool junkCode) {
        std::string out;
        for (int i : which) {
            const std::vector<char> bytes = items.get(codes[i])->getCharArray();
            out.push_back(static_cast<char>(selectors[i]));
            // The length takes two bytes, low byte first, which covers sizes up to 65535. A
            // message of 300 bytes is written as 0x2c, 0x01.
            out.push_back(static_cast<char>(bytes.size() & 0xff));
            out.push_back(static_cast<char>((bytes.size() >> 8) & 0xff));
            out.append(bytes.begin(), bytes.end());
        }
        // This record is one byte long: no length and no message follow it.
        if (nullEntities) out.push_back(static_cast<char>(0x81));
        // The explicit count of 6 is needed because the text contains a zero byte; without it
        // append would stop after the first two characters.
        if (junkCode) out.append("\x07\x03\x00\x0a\x05\x01", 6);
        return out;
    };
    // The numbers are indexes, not codes. The second seed starts with 4, code 600, and has 1, code
    // 200, near its end; the third leaves out 0, the style archive. The last one holds nodes,
    // polygons and transitions, followed by the null entities record.
    const struct {
        const char* name;
        std::vector<int> which;
        bool nullEntities;
        bool junkCode;
    } seeds[] = {
        {"all_codes", {0, 1, 2, 3, 4, 5, 6}, false, false},
        {"polygons_before_entities", {4, 6, 5, 3, 2, 1, 0}, false, false},
        {"no_style_archive_unknown_code", {1, 2, 3, 4, 5, 6}, false, true},
        {"null_entities", {2, 4, 6}, true, false},
    };
    for (const auto& seed : seeds) {
        // Binary mode keeps the bytes from being changed by newline translation. The stream does
        // not create the directory, so it has to exist; if it does not, the check after the write
        // fails.
        std::ofstream file(std::string(dir) + "/" + seed.name, std::ios::binary);
        const std::string bytes = encode(seed.which, seed.nullEntities, seed.junkCode);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good()) << seed.name;
    }
}

}  // namespace
}  // namespace VelnoraCpp
