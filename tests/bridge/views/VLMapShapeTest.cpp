/*
 * Checks the views over single polygons, polylines and points at property and building level. Each
 * view is made from ids through an init function and then compared with the engine object it wraps
 * or with coordinates known from the venue. The fixture adds a hedge and two floor openings before
 * install(), and the openings become the holes of the floor's pathway polygon. A creation that
 * fails must return null and write exactly one log line, so that test reads the log after every
 * attempt. The last test wraps a hand-built polygon of unknown level, which no init function takes
 * part in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLMapEntity.h"
#include "bridge/data/VLMapPoint.h"
#include "bridge/data/VLMapPolygon.h"
#include "bridge/data/VLMapPolyline.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/property/PropertyPolygons.h"
#include "tests/bridge/views/ViewTestVenue.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::rect;
using VelnoraCpp::TestSupport::ViewTestVenue;

// (x, y) of each point.
std::vector<std::pair<double, double>> xy(const std::vector<std::shared_ptr<VLMercator>>& points) {
    // Reduces each point to x and y, so that whole rings compare by value; z is left out. The
    // overload below does the same for engine points, which lets a view's ring be set against the
    // engine's.
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points) out.emplace_back(p->x(), p->y());
    return out;
}

std::vector<std::pair<double, double>> xy(const std::vector<VelnoraCpp::Mercator>& points) {
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points) out.emplace_back(p.getX(), p.getY());
    return out;
}

class VLMapShapeTest : public ViewTestVenue {
  protected:
    void SetUp() override {
        ViewTestVenue::SetUp();
        venue_.outdoorHedge({{-80.0, -80.0}, {-70.0, -80.0}});
        // Has to be read before the openings are added, since lastEntityId follows the latest
        // addition.
        hedge_ = venue_.lastEntityId();
        // Both calls to floor(1) reach the same floor, so it ends up with two openings, x 50 to 55
        // and x 60 to 65. The polygon test relies on this when it expects exactly two holes.
        venue_.building(kBuilding).floor(1).floorOpening(rect(50.0, 45.0, 55.0, 55.0));
        venue_.building(kBuilding).floor(1).floorOpening(rect(60.0, 45.0, 65.0, 55.0));
    }

    // The floor's pathway polygon, as the engine classified it.
    int pathwayId() const {
        // EXPECT_EQ is used because the ASSERT macros return without a value and do not compile in
        // a function that returns int. Execution thus goes on after a mismatch, and an empty set
        // is answered with -1 so that begin() is never dereferenced on it.
        const auto& ids = building_->getFloorPolygons(kFloor)->getPathwayPolygonIds();
        EXPECT_EQ(ids.size(), 1U);
        return ids.empty() ? -1 : *ids.begin();
    }

    int hedge_ = 0;
};

TEST_F(VLMapShapeTest, BuildingPolygonReadsItsPolygon) {
    install();
    const auto room = VLMapPolygon::initWithBuildingId_floorId_polygonId(kBuilding, kFloor, room_);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->polygon(), building_->getPolygon(kFloor, room_));
    EXPECT_EQ(room->propertyId(), kProperty);
    EXPECT_EQ(room->buildingId(), kBuilding);
    EXPECT_EQ(room->floorId(), kFloor);
    // The room's polygon and its entity share one number, so both ids below equal room_.
    EXPECT_EQ(room->polygonId(), room_);
    EXPECT_EQ(room->entityId(), room_);
    EXPECT_EQ(room->dataType(), 2);
    EXPECT_EQ(room->area(), 900.0F);
    EXPECT_EQ(room->centroid()->x(), 25.0);
    EXPECT_TRUE(room->holes().empty());
    // The view wraps each vertex in its own VLMercator object, so the rings can only be compared
    // by coordinates, not by pointer.
    EXPECT_EQ(xy(room->boundries()), xy(room->polygon()->getBoundary()));
    EXPECT_NE(room->style(), nullptr);
    ASSERT_NE(room->entity(), nullptr);
    EXPECT_EQ(room->entity()->entityId(), room_);
    EXPECT_EQ(room->entity()->dataType(), 2);

    // The pathway has the floor's two openings as holes, in order; its ring keeps only its own vertices.
    const auto pathway = VLMapPolygon::initWithBuildingId_floorId_polygonId(kBuilding, kFloor, pathwayId());
    ASSERT_NE(pathway, nullptr);
    const auto holes = pathway->holes();
    // Both holes are indexed below, so a different count has to end the test here.
    ASSERT_EQ(holes.size(), 2U);
    EXPECT_EQ(xy(holes[0]), xy(pathway->polygon()->getHoles()[0]));
    EXPECT_EQ(xy(holes[1]), xy(pathway->polygon()->getHoles()[1]));
    EXPECT_EQ(xy(pathway->boundries()), xy(pathway->polygon()->getBoundary()));
    // Five is four corners plus the first one repeated to close the ring. Vertices of the holes
    // joined into it would push the count higher.
    EXPECT_EQ(pathway->boundries().size(), 5U);  // the closed rectangle
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLMapShapeTest, OutlinesAndPropertyShapes) {
    install();
    const auto property = manager().getCachedPropertyData(kProperty);
    const auto boundary = VLMapPolygon::initWithBoundingPropertyId(kProperty);
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(boundary->polygon(), property->getPropertyPolygons()->getPropertyBoundary());
    // The init function is given only the property id, so the polygon id has to come from the
    // engine's polygon.
    EXPECT_EQ(boundary->polygonId(), boundary->polygon()->getPolygonId());

    const auto outline = VLMapPolygon::initWithBoundingBuildingId(kBuilding);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->polygon(), building_->getBuildingBoundary());

    // The building's outline is also an entity of the property, listed among the property's
    // polygons. Fetched that way, both the shape and its entity report level 1, although the
    // outline belongs to a building.
    const int outlineEntity = venue_.building(kBuilding).outlineEntityId();
    const auto propertyPolygon = VLMapPolygon::initWithPropertyId_polygonId(kProperty, outlineEntity);
    ASSERT_NE(propertyPolygon, nullptr);
    EXPECT_EQ(propertyPolygon->dataType(), 1);
    ASSERT_NE(propertyPolygon->entity(), nullptr);
    EXPECT_EQ(propertyPolygon->entity()->dataType(), 1);

    const auto hedge = VLMapPolyline::initWithPropertyId_polylineId(kProperty, hedge_);
    ASSERT_NE(hedge, nullptr);
    EXPECT_EQ(hedge->dataType(), 1);
    // Exact comparison works because the coordinates are small whole numbers, which even a float
    // holds without rounding.
    EXPECT_EQ(xy(hedge->points()), (std::vector<std::pair<double, double>>{{-80.0, -80.0}, {-70.0, -80.0}}));

    const auto fountain = VLMapPoint::initWithPropertyId_pointId(kProperty, outdoorPoint_);
    ASSERT_NE(fountain, nullptr);
    EXPECT_EQ(fountain->dataType(), 1);
    EXPECT_EQ(fountain->point()->x(), -50.0);
    EXPECT_NE(fountain->pointStyle(), nullptr);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLMapShapeTest, BuildingPolylineAndPoint) {
    install();
    const auto railing = VLMapPolyline::initWithBuildingId_floorId_polylineId(kBuilding, kFloor, railing_);
    ASSERT_NE(railing, nullptr);
    EXPECT_EQ(railing->dataType(), 2);  // the polyline's own level
    EXPECT_EQ(railing->floorId(), kFloor);
    EXPECT_EQ(railing->entityId(), railing_);
    EXPECT_EQ(xy(railing->points()), (std::vector<std::pair<double, double>>{{80.0, 30.0}, {90.0, 30.0}}));
    // The style is expected to be a real object with a colour in it and all its values at zero,
    // not null, so a caller can read it without checking first.
    const auto style = railing->lineStyle();
    EXPECT_EQ(style->layerIdx(), 0);
    EXPECT_EQ(style->lineWidth(), 0.0F);
    ASSERT_NE(style->lineColour(), nullptr);
    EXPECT_EQ(style->lineColour()->a(), 0);
    // As long as no channel is negative, a sum of 0 means that red, green and blue are each 0.
    EXPECT_EQ(style->lineColour()->r() + style->lineColour()->g() + style->lineColour()->b(), 0);

    const auto kiosk = VLMapPoint::initWithBuildingId_floorId_pointId(kBuilding, kFloor, poi_);
    ASSERT_NE(kiosk, nullptr);
    EXPECT_EQ(kiosk->dataType(), 2);
    EXPECT_EQ(kiosk->buildingId(), kBuilding);
    EXPECT_EQ(kiosk->floorId(), kFloor);
    EXPECT_EQ(kiosk->point()->x(), 70.0);
    EXPECT_EQ(kiosk->point()->y(), 20.0);
    // The expected height is taken from the engine's point and not written out: the view has to
    // pass it on unchanged.
    EXPECT_EQ(kiosk->point()->z(), kiosk->mapPoint()->getZ());
    EXPECT_NE(kiosk->pointStyle(), nullptr);
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(VLMapShapeTest, CreationWithoutTheShapeGivesNoneAndOneLine) {
    // One attempt and the only log line it may write. The creation is wrapped in a function so
    // that it runs inside the loop and not while the table is being built.
    struct Case {
        const char* what;
        // The lambdas apply `!!` because shared_ptr converts to bool only explicitly, while
        // std::function<bool()> needs a result that converts implicitly.
        std::function<bool()> make;
        std::string line;
    };
    // The ids 5, 12 and 121 are those of the venue's property, building and floor, but nothing is
    // installed yet, so each line names the missing data and not the shape. Lines are compared
    // whole, so differences in wording between the shapes count.
    const Case beforeData[] = {
        {"polygon", [] { return !!VLMapPolygon::initWithPropertyId_polygonId(5, 1); },
         "3 -[VLMapPolygon initWithPropertyId:polygonId:] | propertyId: 5, do not have propertyData. Have "
         "you "
         "deserialized property data first?"},
        {"point", [] { return !!VLMapPoint::initWithPropertyId_pointId(5, 1); },
         "3 -[VLMapPoint initWithPropertyId:pointId:] | propertyId: 5, do not have propertyData. Have you "
         "deserialize property data first?"},
        {"building point", [] { return !!VLMapPoint::initWithBuildingId_floorId_pointId(12, 121, 1); },
         "3 -[VLMapPoint initWithBuildingId:floorId:pointId:] | buildingId: 12, do not have buildingData. "
         "Have "
         "you deserialize building data first?"},
        {"building outline", [] { return !!VLMapPolygon::initWithBoundingBuildingId(12); },
         "3 -[VLMapPolygon initWithBoundingBuildingId:] | buildingId: 12, do not have buildingData. Have you "
         "deserialized building data first?"},
    };
    // The data is present now and only one id in each call is wrong. For points the floor is
    // checked first: floor 999 is reported as having no floorPoints, while point 999 on floor 121
    // is reported as the missing point.
    const Case afterData[] = {
        {"property polygon", [] { return !!VLMapPolygon::initWithPropertyId_polygonId(5, 999); },
         "3 -[VLMapPolygon initWithPropertyId:polygonId:] | propertyId: 5, polygonId: 999, entity not "
         "found."},
        {"building polygon",
         [] { return !!VLMapPolygon::initWithBuildingId_floorId_polygonId(12, 121, 999); },
         "3 -[VLMapPolygon initWithBuildingId:floorId:polygonId:] | buildingId: 12, polygonId: 999, entity "
         "not "
         "found."},
        {"property polyline", [] { return !!VLMapPolyline::initWithPropertyId_polylineId(5, 999); },
         "3 -[VLMapPolyline initWithPropertyId:polylineId:] | propertyId: 5, polylineId: 999, entity not "
         "found."},
        {"building polyline",
         [] { return !!VLMapPolyline::initWithBuildingId_floorId_polylineId(12, 121, 999); },
         "3 -[VLMapPolyline initWithBuildingId:floorId:polylineId:] | buildingId: 12, polylineId: 999, "
         "entity "
         "not found."},
        {"property point", [] { return !!VLMapPoint::initWithPropertyId_pointId(5, 999); },
         "3 -[VLMapPoint initWithPropertyId:pointId:] | propertyId: 5, pointId: 999, point not found"},
        {"floor without points", [] { return !!VLMapPoint::initWithBuildingId_floorId_pointId(12, 999, 1); },
         "3 -[VLMapPoint initWithBuildingId:floorId:pointId:] | buildingId: 12, floorId: 999 do not have "
         "floorPoints."},
        {"building point", [] { return !!VLMapPoint::initWithBuildingId_floorId_pointId(12, 121, 999); },
         "3 -[VLMapPoint initWithBuildingId:floorId:pointId:] | buildingId: 12, pointId: 999, point not "
         "found"},
    };
    // This loop has to finish before install(), because with the data present the same calls would
    // get past the check they are meant to fail.
    for (const Case& c : beforeData) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make());
        EXPECT_EQ(takeLines(), std::vector<std::string>{c.line});
    }
    install();
    for (const Case& c : afterData) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.make());
        // Reading the log also empties it, so the next case starts clean and a second line from
        // this one would make the vectors differ.
        EXPECT_EQ(takeLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(VLMapShapeTest, UnknownLevelGivesNoStyleAndNoEntity) {
    install();
    // A polygon built empty has map-data type 0.
    const VLMapPolygon unknown(std::make_shared<VelnoraCpp::MapPolygon>(*building_->getBuildingPolygons()));
    EXPECT_EQ(unknown.dataType(), 0);
    EXPECT_EQ(unknown.entity(), nullptr);
    // entity() gives null for an unknown level without logging. The log is read here, before
    // style() is called, so that the line below can only come from style().
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(unknown.style(), nullptr);
    EXPECT_EQ(takeLines(),
              std::vector<std::string>{"3 -[VLMapPolygon style] | Map polygonId: -1 data type is UNKNOWN."});
}

}  // namespace
}  // namespace Velnora
