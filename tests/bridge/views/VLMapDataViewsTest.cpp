/*
 * Checks the list views that the bridge lays over the engine's property and building tables,
 * setting the ids, counts and pointers they hand out against what the engine's own getters return.
 * Tests that need map data call install() first, make their views through the init functions and
 * then query them. The fixture adds an outdoor hedge and a nearly empty floor to the shared venue
 * before any test body runs. Many tests end by reading the log with takeLines, so a lookup that
 * writes an unexpected line fails even when its result is right.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/data/VLBuildingData.h"
#include "bridge/data/VLBuildingEntities.h"
#include "bridge/data/VLBuildingPoints.h"
#include "bridge/data/VLBuildingPolygons.h"
#include "bridge/data/VLBuildingPolylines.h"
#include "bridge/data/VLPropertyData.h"
#include "bridge/data/VLPropertyEntities.h"
#include "bridge/data/VLPropertyPoints.h"
#include "bridge/data/VLPropertyPolygons.h"
#include "bridge/data/VLPropertyPolylines.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/property/PropertyEntities.h"
#include "engine/map-data/models/property/PropertyPoints.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "tests/bridge/views/ViewTestVenue.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::ViewTestVenue;

// The keys of an engine map.
template <typename Map>
std::set<int64_t> keysOf(const Map& map) {
    // Widening each key to int64_t gives the same set type as idsOf, so the two compare with
    // EXPECT_EQ whatever the key type or iteration order of the engine map.
    std::set<int64_t> keys;
    for (const auto& entry : map) keys.insert(entry.first);
    return keys;
}

// The ids the views answer with `id`.
template <typename Views, typename Id>
std::set<int64_t> idsOf(const Views& views, Id id) {
    // `id` is a pointer to a member function, such as &VLMapEntity::entityId, called on the object
    // each list element points to. As a set the result hides repeats: a list naming one id twice
    // still equals the engine's keys.
    std::set<int64_t> ids;
    for (const auto& view : views) ids.insert(((*view).*id)());
    return ids;
}

class VLMapDataViewsTest : public ViewTestVenue {
  protected:
    // The additions have to come after the base SetUp and before install(), which the test bodies
    // call. The hedge's id is read straight after it is made, because lastEntityId follows
    // whatever was added last.
    void SetUp() override {
        ViewTestVenue::SetUp();
        venue_.outdoorHedge({{-80.0, -80.0}, {-70.0, -80.0}});
        hedge_ = venue_.lastEntityId();
        venue_.building(kBuilding).floor(3);  // a floor with its outline and nothing else
    }

    // Id under which the floor made by floor(3) is looked up: the digits of building 12 followed
    // by 3.
    static constexpr int kBareFloor = 123;
    // Entity id of the outdoor hedge; the lookups below use the same number as its polyline id.
    int hedge_ = 0;
};

// Nothing is installed here, so every init finds no data and returns null. VLPropertyData does so
// without a log line, which is why the log is read once right after it; the other three calls must
// then leave one line each, in call order.
TEST_F(VLMapDataViewsTest, PropertyDataMissingIsSilentButItsListsLog) {
    EXPECT_EQ(VLPropertyData::initWithPropertyId(kProperty), nullptr);
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(VLPropertyEntities::initWithPropertyId(kProperty), nullptr);
    EXPECT_EQ(VLBuildingData::initWithBuildingId(kBuilding), nullptr);
    EXPECT_EQ(VLBuildingPolygons::initWithBuildingId(kBuilding), nullptr);
    EXPECT_EQ(
        takeLines(),
        (std::vector<std::string>{
            "3 -[VLPropertyEntities initWithPropertyId:] | propertyId: 5, do not have propertyData. Have you "
            "deserialized property data first?",
            "3 -[VLBuildingData initWithBuildingId:] | Building data Error - buildingId: 12, do not have "
            "buildingData. Have you deserialized building data first?",
            "3 -[VLBuildingPolygons initWithBuildingId:] | buildingId: 12, do not have buildingData. Have "
            "you "
            "deserialized building data first?"}));
}

TEST_F(VLMapDataViewsTest, PropertyDataHandsOutItsLists) {
    install();
    const auto engine = manager().getCachedPropertyData(kProperty);
    const auto data = VLPropertyData::initWithPropertyId(kProperty);
    ASSERT_NE(data, nullptr);
    // The pointers are compared, not the contents: the view has to wrap the very object that the
    // manager caches.
    EXPECT_EQ(data->propertyData(), engine);
    EXPECT_EQ(data->propertyId(), kProperty);
    EXPECT_TRUE(data->layerStyles().empty());
    EXPECT_EQ(data->getCartoCSSFilerId(), engine->getCartoCssFilerId());

    // Each call makes a new list view over the same engine table.
    const auto entities = data->entities();
    const auto again = data->entities();
    ASSERT_TRUE(entities && again);
    EXPECT_NE(entities, again);
    EXPECT_EQ(entities->propertyEntities(), again->propertyEntities());
    // Comparing whole id sets catches an extra view as well as a missing one, which looking up
    // single ids would not.
    EXPECT_EQ(idsOf(entities->entities(), &VLMapEntity::entityId),
              keysOf(engine->getPropertyEntities()->getEntityMap()));
    EXPECT_EQ(entities->entityWithEntityId(outdoorPoint_)->entityId(), outdoorPoint_);

    const auto polygons = data->polygons();
    ASSERT_NE(polygons, nullptr);
    EXPECT_EQ(idsOf(polygons->mapPolygons(), &VLMapPolygon::polygonId),
              keysOf(engine->getPropertyPolygons()->getPolygonMap()));
    const auto boundary = engine->getPropertyPolygons()->getPropertyBoundary();
    // A length mismatch ends the test here, before the two rings are compared at index 2.
    ASSERT_EQ(polygons->propertyBoundary().size(), boundary->getBoundary().size());
    EXPECT_EQ(polygons->propertyBoundary()[2]->x(), boundary->getBoundary()[2].getX());
    EXPECT_EQ(polygons->propertyBoundaryCentroid()->x(), boundary->getCentroid().getX());
    EXPECT_EQ(data->boundingPolygon()->polygon(), boundary);

    const auto points = data->points();
    ASSERT_NE(points, nullptr);
    // The expected set is written out instead of being read from the engine: the building's poi_
    // must not turn up among the property's points, nor its railing among the polylines further
    // down.
    EXPECT_EQ(idsOf(points->points(), &VLMapPoint::pointId), (std::set<int64_t>{outdoorPoint_}));
    EXPECT_EQ(points->pointWithPointId(outdoorPoint_)->pointId(), outdoorPoint_);

    const auto polylines = data->polylines();
    ASSERT_NE(polylines, nullptr);
    EXPECT_EQ(idsOf(polylines->polylines(), &VLMapPolyline::polylineId), (std::set<int64_t>{hedge_}));
    ASSERT_NE(polylines->polylineWithPolylineId(hedge_), nullptr);
    EXPECT_EQ(polylines->polylineWithPolylineId(hedge_)->polylineId(), hedge_);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLMapDataViewsTest, PropertyQueries) {
    install();
    const auto data = VLPropertyData::initWithPropertyId(kProperty);
    // The third coordinate does not keep a point out: 99.0 at (150, 150) still counts as inside,
    // and it is x = 250 that puts the next point outside.
    EXPECT_TRUE(data->isPointInsideProperty(VLMercator(150.0, 150.0, 99.0)));
    EXPECT_FALSE(data->isPointInsideProperty(VLMercator(250.0, 150.0, 0.0)));
    EXPECT_EQ(data->getLocalBuildingIds(VLMercator(50.0, 30.0, 0.0)), std::vector<int32_t>{kBuilding});
    // A position over no building gives an empty list, not an error.
    EXPECT_TRUE(data->getLocalBuildingIds(VLMercator(-95.0, 195.0, 0.0)).empty());
}

TEST_F(VLMapDataViewsTest, BuildingDataHandsOutItsLists) {
    install();
    // The content tables are keyed by building and entity together. Only room_ gets an entry, so
    // the name lookup for poi_ below shows what an entity without a category answers.
    content_->categoryUids[{kBuilding, room_}] = "cat-7";
    content_->categoryNames[{kBuilding, room_}] = "Offices";
    const auto data = VLBuildingData::initWithBuildingId(kBuilding);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->cppBuildingData(), building_);
    EXPECT_EQ(data->propertyId(), kProperty);
    EXPECT_EQ(data->buildingId(), kBuilding);
    EXPECT_EQ(data->entityCategoryUid(room_), "cat-7");
    EXPECT_EQ(data->entityCategoryName(room_), "Offices");
    EXPECT_EQ(data->entityCategoryName(poi_), "");
    EXPECT_TRUE(data->layerStyleWithFloorId(kFloor).empty());
    EXPECT_EQ(data->boundingPolygon()->polygon(), building_->getBuildingBoundary());

    const auto entities = data->entities();
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(entities->buildingId(), kBuilding);
    EXPECT_EQ(idsOf(entities->mapEntities(), &VLMapEntity::entityId),
              keysOf(building_->getBuildingEntities()->getEntityMap()));
    EXPECT_EQ(entities->mapEntityWithEntityId(room_)->entity(), building_->getEntity(room_));

    const auto points = data->points();
    ASSERT_NE(points, nullptr);
    const auto onFloor = points->pointsWithFloorId(kFloor);
    // The floor lookup returns an optional, and dereferencing one without a value is undefined, so
    // this has to stop the test before size() and front() are reached.
    ASSERT_TRUE(onFloor.has_value());
    ASSERT_EQ(onFloor->size(), 1U);
    EXPECT_EQ(onFloor->front()->pointId(), poi_);
    EXPECT_EQ(onFloor->front()->buildingId(), kBuilding);
    EXPECT_EQ(onFloor->front()->floorId(), kFloor);
    // Going by point id must reach the same engine point as going through the floor's list, even
    // though the two calls may return different view objects.
    EXPECT_EQ(points->pointWithFloorId_pointId(kFloor, poi_)->mapPoint(), onFloor->front()->mapPoint());

    const auto polylines = data->polylines();
    ASSERT_NE(polylines, nullptr);
    const auto lines = polylines->polylinesWithFloorId(kFloor);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(idsOf(*lines, &VLMapPolyline::polylineId), (std::set<int64_t>{railing_}));
    EXPECT_EQ(polylines->polylineWithFloorId_polylineId(kFloor, railing_)->polylineId(), railing_);
    EXPECT_TRUE(takeLines().empty());
}

// An unknown floor gives an optional without a value and one log line, while a known floor that
// holds nothing gives an empty list and stays silent. Id 999 plays the first part and kBareFloor
// the second.
TEST_F(VLMapDataViewsTest, FloorListsTellAMissingFloorFromAnEmptyOne) {
    install();
    const auto polygons = VLBuildingPolygons::initWithBuildingId(kBuilding);
    const auto points = VLBuildingPoints::initWithBuildingId(kBuilding);
    const auto polylines = VLBuildingPolylines::initWithBuildingId(kBuilding);
    ASSERT_TRUE(polygons && points && polylines);

    // One FloorPolygons object keeps two tables, the polygon map and the boundary map, and each of
    // the next two lookups has to read its own.
    const auto floor = building_->getBuildingPolygons()->getFloorPolygonsMap().get(kFloor);
    EXPECT_EQ(idsOf(*polygons->floorPolygonsWithFloorId(kFloor), &VLMapPolygon::polygonId),
              keysOf(floor->getPolygonMap()));
    const auto outlines = polygons->floorBoundary(kFloor);
    ASSERT_TRUE(outlines.has_value());
    EXPECT_EQ(idsOf(*outlines, &VLMapPolygon::polygonId), keysOf(floor->getBoundaryMap()));
    for (const auto& outline : *outlines) {
        EXPECT_EQ(outline->polygon(), floor->getBoundaryMap().get(outline->polygonId()));
        EXPECT_EQ(outline->floorId(), kFloor);
    }

    // This floor does have an outline, yet its list is empty: outlines sit in the boundary map and
    // are not counted among the floor's polygons.
    const auto bare = polygons->floorPolygonsWithFloorId(kBareFloor);
    ASSERT_TRUE(bare.has_value());
    EXPECT_TRUE(bare->empty());
    // Reading the log here leaves it empty, so the lines expected below come from the 999 lookups
    // alone.
    EXPECT_TRUE(takeLines().empty());

    EXPECT_FALSE(polygons->floorPolygonsWithFloorId(999).has_value());
    EXPECT_FALSE(polygons->floorBoundary(999).has_value());
    EXPECT_FALSE(points->pointsWithFloorId(999).has_value());
    EXPECT_FALSE(polylines->polylinesWithFloorId(999).has_value());
    // Five calls miss but only four lines are expected: the containment query answers false for an
    // unknown floor without logging.
    EXPECT_FALSE(polygons->isPoint_insideFloor(VLMercator(50.0, 30.0, 0.0), 999));
    EXPECT_EQ(
        takeLines(),
        (std::vector<std::string>{
            "3 -[VLBuildingPolygons floorPolygonsWithFloorId:] | floorId: 999, floor polygons not found.",
            "3 -[VLBuildingPolygons floorBoundary:] | floorId: 999, floor polygons not found.",
            "3 -[VLBuildingPoints pointsWithFloorId:] | floorId: 999, floor points not found.",
            "3 -[VLBuildingPolylines polylinesWithFloorId:] | floorId: 999, floor polylines not found."}));
}

TEST_F(VLMapDataViewsTest, BuildingOutlineAnswersContainment) {
    install();
    const auto polygons = VLBuildingPolygons::initWithBuildingId(kBuilding);
    ASSERT_NE(polygons, nullptr);
    const auto outline = polygons->buildingBoundary();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->polygon(), building_->getBuildingBoundary());
    EXPECT_EQ(outline->polygonId(), polygons->boundingPolygon()->polygonId());

    struct Case {
        double x, y;
        bool inside;
    };
    // The probes bracket the outline's edges: (99, 59) must still be inside, while x = 101 and y =
    // -1 fall just outside. No probe lies exactly on an edge, so the answer there is not fixed by
    // this test.
    for (const Case& c : {Case{50.0, 30.0, true}, Case{99.0, 59.0, true}, Case{101.0, 30.0, false},
                          Case{50.0, -1.0, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const VLMercator at(c.x, c.y, 7.0);
        // Floor 121 gives the same answers as the building outline at these positions, so one
        // expected value serves all three queries.
        EXPECT_EQ(polygons->isPointInBuildingBoundary(at), c.inside);
        EXPECT_EQ(polygons->isPointInsideBuilding(at), c.inside);
        EXPECT_EQ(polygons->isPoint_insideFloor(at, kFloor), c.inside);
    }
}

TEST_F(VLMapDataViewsTest, PointInsideAnyOfAFloorsOutlinesIsOnTheFloor) {
    // Floor 121 with a second, separate outline east of the building.
    auto message = venue_.buildingPolygons(kBuilding);
    // `message` is a copy, so the extra outline reaches only the BuildingPolygons built from it
    // below and leaves the venue as it was.
    for (auto& pair : *message.mutable_floorpolygonsmap()) {
        if (pair.key() != kFloor) continue;
        auto* second = pair.mutable_value()->add_boundarymap();
        second->set_key(12199);
        auto* polygon = second->mutable_value();
        polygon->set_datatype(PositioningProto::MapDataType(2));
        for (const auto& corner : rect(200.0, 0.0, 260.0, 60.0)) {
            auto* local = polygon->add_boundarylocal();
            // Corners are stored relative to the message's offsets: with an x offset of 10, the
            // corner at 200 would be stored as 190. Subtracting before the cast to float means the
            // rounding falls on the small local value and not on the absolute one.
            local->set_x(static_cast<float>(corner.x - message.xoffset()));
            local->set_y(static_cast<float>(corner.y - message.yoffset()));
        }
    }
    // The table is built straight from the message without install(), so the view works on an
    // object the manager does not hold.
    const VLBuildingPolygons polygons(
        std::make_shared<VelnoraCpp::BuildingPolygons>(message, nullptr, nullptr));
    EXPECT_TRUE(polygons.isPoint_insideFloor(VLMercator(50.0, 30.0, 0.0), kFloor));
    EXPECT_TRUE(polygons.isPoint_insideFloor(VLMercator(230.0, 30.0, 0.0), kFloor));
    // x = 150 lies in the gap between the two outlines. A check against one box drawn around both
    // would report it as inside.
    EXPECT_FALSE(polygons.isPoint_insideFloor(VLMercator(150.0, 30.0, 0.0), kFloor));
    // Only floor 121 received the second outline, so the same position asked of floor 122 is
    // outside.
    EXPECT_FALSE(polygons.isPoint_insideFloor(VLMercator(230.0, 30.0, 0.0), 122));
}

TEST_F(VLMapDataViewsTest, ListsKeepTheirTablesAfterTheManagerDropsTheData) {
    install();
    const auto entities = VLBuildingEntities::initWithBuildingId(kBuilding);
    const auto polygons = VLPropertyPolygons::initWithPropertyId(kProperty);
    ASSERT_TRUE(entities && polygons);
    const size_t entityCount = entities->mapEntities().size();
    // From here on the manager no longer finds the property, as the last line confirms. The lists
    // still answer because they hold on to their engine tables and do not fetch them again by id;
    // the count was taken beforehand for that comparison.
    VelnoraCpp::TestSupport::resetMapData();
    EXPECT_EQ(entities->mapEntities().size(), entityCount);
    EXPECT_FALSE(polygons->propertyBoundary().empty());
    EXPECT_EQ(VLPropertyData::initWithPropertyId(kProperty), nullptr);
}

}  // namespace
}  // namespace Velnora
