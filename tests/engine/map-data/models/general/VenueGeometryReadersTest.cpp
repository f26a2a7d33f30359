// The geometry readers over the messages of the synthetic venue: the builder writes every coordinate
// relative to its container's offset, so these tests fail when a reader forgets an offset or a parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitFloorPolygons.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::rect;
using TestSupport::StandardVenue;
using TestSupport::VenueBuilder;

// The later tests share one helper, which goes from a builder's messages straight to a single
// floor's polygon collection. No PropertyData or manager entry is involved on that path, so a
// failure there points at the floor reader or the messages it was given.
class VenueGeometryReadersTest : public TestSupport::MapDataFixture {
  protected:
    // The floor's polygon collection of the building, with the building's entities, built the way the
    // building's polygon collection builds it.
    static std::shared_ptr<FloorPolygons> floorOf(const VenueBuilder& venue, int32_t buildingId,
                                                  int32_t floorId,
                                                  std::shared_ptr<BuildingEntities>* entities) {
        // Both messages come from the same builder and building id, so the entity ids used by the
        // polygons match those in the collection handed back through the out-parameter. That
        // parameter is filled before the floor search, so the caller has it even when no floor is
        // found.
        const PositioningProto::BuildingPolygons polygons = venue.buildingPolygons(buildingId);
        *entities = std::make_shared<InitBuildingEntities>(venue.buildingEntities(buildingId));
        // Carries the building message's own offsets down to the floor reader, which takes them as
        // its parent. It is made once, ahead of the loop, since it depends on the building alone
        // and not on a floor.
        const ParentMercatorOffset building(polygons.propertyid(), polygons.buildingid(), -1,
                                            polygons.xoffset(), polygons.yoffset());
        // The map arrives as a list of key and value pairs, so the floor is found by a linear scan
        // and the first pair with the wanted id wins.
        for (const auto& pair : polygons.floorpolygonsmap()) {
            if (pair.key() == floorId) {
                return std::make_shared<InitFloorPolygons>(pair.value(), building, floorId, *entities,
                                                           nullptr);
            }
        }
        // An id that the building does not list gives null, which is why the callers assert on the
        // result before using it.
        return nullptr;
    }
};

TEST_F(VenueGeometryReadersTest, PropertyEntitiesLocateTheirGeometryInMapCoordinates) {
    const std::unique_ptr<VenueBuilder> venue = TestSupport::standardVenue();
    HashMap<int32_t, ByteArray> items = venue->propertyItems();
    ::testing::internal::CaptureStdout();
    // Construction writes to standard output; capturing and dropping that text keeps it out of the
    // test report.
    auto property = std::make_shared<PropertyData>(StandardVenue::kPropertyId, items, 1);
    ::testing::internal::GetCapturedStdout();
    // Registered before any entity is asked for its geometry, so that a lookup through the manager
    // finds this venue's data.
    MapDataManager::getInstance()->putPropertyData(StandardVenue::kPropertyId, property);

    // One case per geometry type, because the location is chosen differently for each: a point
    // gives itself, a polyline its first point, a polygon its centroid.
    const struct {
        int32_t entityId;
        int32_t geometryType;
        double x, y;
    } cases[] = {
        {StandardVenue::kFountain, 3, 55.0, 50.0},   // the point
        {StandardVenue::kHedge, 2, 20.0, 50.0},      // the polyline's first point
        {StandardVenue::kB1Outline, 1, 30.0, 25.0},  // the polygon's centroid
    };
    for (const auto& c : cases) {
        const std::shared_ptr<Entity> entity = property->getEntity(c.entityId);
        // The assertion ends the whole test rather than this one case, since the next lines
        // dereference the pointer. The plain expectations further down let the remaining cases
        // run.
        ASSERT_NE(entity, nullptr) << c.entityId;
        EXPECT_EQ(entity->getGeometryType(), c.geometryType) << c.entityId;
        const std::shared_ptr<MercatorZone> location = entity->getLocation();
        ASSERT_NE(location, nullptr) << c.entityId;
        EXPECT_NEAR(location->getX(), c.x, 1e-4) << c.entityId;
        EXPECT_NEAR(location->getY(), c.y, 1e-4) << c.entityId;
        EXPECT_EQ(location->getPropertyId(), StandardVenue::kPropertyId) << c.entityId;
    }

    // The property-level outline of building 1 carries the building's id and lies at height 0.
    const std::shared_ptr<MapPolygon> outline = property->getEntity(StandardVenue::kB1Outline)->getPolygon();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getBuildingId(), StandardVenue::kBuilding1);
    // Compares pointers: the outline must refer to the very entity object that the property holds,
    // not to an equal copy.
    EXPECT_EQ(outline->getEntity(), property->getEntity(StandardVenue::kB1Outline));
    // A rectangle has four corners; the fifth point closes the ring.
    ASSERT_EQ(outline->getBoundary().size(), 5u);
    EXPECT_NEAR(outline->getBoundary().front().getX(), 10.0, 1e-4);
    EXPECT_NEAR(outline->getBoundary().front().getY(), 10.0, 1e-4);
    // With a first corner at (10, 10) and a centroid at (30, 25), the half sides are 20 and 15.
    // The rectangle is thus 40 by 30, which gives 1200.
    EXPECT_NEAR(outline->getArea(), 1200.0f, 0.5f);
    EXPECT_TRUE(outline->isPointInPolygon(Mercator(30.0, 25.0)));
    // The fountain's position lies beyond the outline on both axes: 55 is past its right edge at
    // 50, and 50 is past its top edge at 40.
    EXPECT_FALSE(outline->isPointInPolygon(Mercator(55.0, 50.0)));
    // A property building outline blocks walking paths; the sidewalk, a property pathway, does too.
    EXPECT_TRUE(property->getEntity(StandardVenue::kB1Outline)->isBlocksWalkingPath());
    EXPECT_TRUE(property->getEntity(StandardVenue::kSouthSidewalk)->isBlocksWalkingPath());
}

TEST_F(VenueGeometryReadersTest, FloorPolygonsOfTheStandardBuildingSortAndHoleTheirPolygons) {
    const std::unique_ptr<VenueBuilder> venue = TestSupport::standardVenue();
    std::shared_ptr<BuildingEntities> entities;
    ::testing::internal::CaptureStdout();
    const std::shared_ptr<FloorPolygons> floor =
        floorOf(*venue, StandardVenue::kBuilding1, StandardVenue::kB1Floor1, &entities);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(floor, nullptr);
    const int32_t corridor = StandardVenue::b1Entity(1, StandardVenue::kCorridor);
    const int32_t hall = StandardVenue::b1Entity(1, StandardVenue::kB1Hall);
    // The sets are compared whole, so a further pathway id would fail here, whereas the transition
    // ids below are only checked for presence.
    EXPECT_EQ(floor->getPathwayPolygonIds(), (std::unordered_set<int32_t>{corridor, hall}));
    for (const int32_t k :
         {StandardVenue::kB1Stairs, StandardVenue::kB1Elevator, StandardVenue::kB1Escalator}) {
        EXPECT_EQ(floor->getTransitionPolygonIds().count(StandardVenue::b1Entity(1, k)), 1u) << k;
    }
    const std::shared_ptr<MapPolygon> room =
        floor->getPolygonMap().get(StandardVenue::b1Entity(1, StandardVenue::kB1Room));
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->getBoundingBox() == BoundingBox(10.0, 22.0, 10.0, 22.0));
    EXPECT_EQ(room->getFloorId(), StandardVenue::kB1Floor1);

    // Holes are filled in by this separate step, which needs the entities, so the hole checks have
    // to come after it.
    floor->populateHoles(entities);
    for (const int32_t pathway : {corridor, hall}) {
        const auto& holes = floor->getPolygonMap().get(pathway)->getHoles();
        ASSERT_EQ(holes.size(), 1u) << pathway;
        // Both pathways receive the same opening, each with the opening's full boundary as the
        // hole.
        EXPECT_EQ(holes.front(), floor->getPolygonMap().get(StandardVenue::kB1F1Opening)->getBoundary());
    }
    EXPECT_TRUE(room->getHoles().empty());
}

TEST_F(VenueGeometryReadersTest, PathwayOfAFloorWithTwoOpeningsGetsTwoHoles) {
    VenueBuilder venue(1);
    // The property origin (5, 5) and the building origin (7, 3) are neither zero nor equal, so a
    // dropped or doubled offset would move the expected coordinates below.
    venue.origin({5.0, 5.0}).boundary(rect(0.0, 0.0, 60.0, 40.0));
    auto& floor = venue.building(3).outline(rect(0.0, 0.0, 50.0, 30.0)).origin({7.0, 3.0}).floor(0, 30);
    floor.pathway(rect(0.0, 10.0, 50.0, 20.0), {{5.0, 15.0}, {45.0, 15.0}});
    // Read before the next elements are added, because each of them may move the last id on.
    const int32_t pathway = floor.lastEntityId();
    // The pathway spans x 0 to 50 and y 10 to 20. The first opening, y 12 to 14, is within it; the
    // second, y 25 to 28, lies wholly above it.
    floor.floorOpening(rect(2.0, 12.0, 4.0, 14.0)).floorOpening(rect(40.0, 25.0, 44.0, 28.0));
    floor.room(rect(20.0, 0.0, 30.0, 10.0), "Room", TestSupport::XY{25.0, 10.0});
    const int32_t roomId = floor.lastEntityId();

    std::shared_ptr<BuildingEntities> entities;
    ::testing::internal::CaptureStdout();
    const std::shared_ptr<FloorPolygons> polygons = floorOf(venue, 3, 30, &entities);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(polygons, nullptr);
    polygons->populateHoles(entities);
    const auto& holes = polygons->getPolygonMap().get(pathway)->getHoles();
    ASSERT_EQ(holes.size(), 2u);
    // Each hole is reduced to its smallest x and the results are sorted, so the test does not
    // depend on the order in which the holes were added. The openings start at x 2 and x 40, which
    // tells them apart.
    std::vector<double> minXs;
    for (const auto& hole : holes) {
        minXs.push_back(std::min_element(hole.begin(), hole.end(), [](const Mercator& a, const Mercator& b) {
                            return a.getX() < b.getX();
                        })->getX());
    }
    std::sort(minXs.begin(), minXs.end());
    EXPECT_NEAR(minXs[0], 2.0, 1e-4);
    EXPECT_NEAR(minXs[1], 40.0, 1e-4);
    // Only pathways take holes: the room, and below it the floor's boundary polygons, stay without
    // any although they went through the same call.
    EXPECT_TRUE(polygons->getPolygonMap().get(roomId)->getHoles().empty());
    for (const auto& [id, boundary] : polygons->getBoundaryMap())
        EXPECT_TRUE(boundary->getHoles().empty()) << id;
    // A point in the first opening is still inside the pathway: holes are not consulted; the second
    // opening lies outside the pathway and is a hole all the same.
    EXPECT_TRUE(polygons->getPolygonMap().get(pathway)->isPointInPolygon(Mercator(3.0, 13.0)));
}

}  // namespace
}  // namespace VelnoraCpp
