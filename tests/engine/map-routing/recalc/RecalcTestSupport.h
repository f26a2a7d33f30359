#pragma once

// The fixture of the route status and recalculation tests: a venue about 50 degrees north, where a map
// metre is 0.64 real metres, with routes over two floors of one building and a second building.
//
// Property 8 "North Yard", map origin (0, N) with N = kNorth; coordinates below are relative to (0, N).
// Building 81 "North Hall": outline (-10,-30)-(130,70), floors 1 and 2 (ids 811, 812).
//   Floor 1: "Corridor" (-3,-3)-(63,3) with nodes every 10 m from (0,0) to (60,0); "North branch"
//   (57,3)-(63,42) with nodes (60,10) to (60,40), joined to (60,0); a room "Office" (20,5)-(40,15)
//   without a door beside the corridor.
//   Floor 2: "Gallery" (57,35)-(103,45) with nodes every 10 m from (60,40) to (100,40); "Kiosk"
//   (101,36)-(109,44), a kiosk (an obstacle entity, which does not block line of sight) with one node
//   (105,40) joined to (100,40); a store "Shop" (95,46)-(105,56) with its door node at (100,46).
//   Stairs between the floors at (60,46) (area (55,43)-(65,50)).
// Building 82 "South Hall": outline (150,-30)-(250,30), floor 1 (id 821) with "Corridor" (160,-3)-(240,3)
//   and nodes (170,0), (200,0), (230,0).
//
// The building parameters are the venue builder's: recalculation beyond 10 m real, destination reached
// within 2 m real. Current's scale factors are set to 0.64 real metres per map metre (1.5625 map metres
// per real metre), which the property's own factor matches to within 1e-3.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/Route.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

// Where the routes of building 81 in RecalcVenueFixture end.
enum class HallEnd { KIOSK, SHOP, GALLERY };

class RecalcVenueFixture : public MapDataFixture {
  protected:
    static constexpr int kProperty = 8;
    static constexpr int kBuilding = 81;
    static constexpr int kOtherBuilding = 82;
    static constexpr int kFloor1 = 811;
    static constexpr int kFloor2 = 812;
    static constexpr int kOtherFloor = 821;
    // About 50.2 degrees north, where the cosine of the latitude is 0.64.
    static constexpr double kNorth = 6482407.0;
    static constexpr float kMapToReal = 0.64F;
    static constexpr float kRealToMap = 1.5625F;

    void SetUp() override {
        MapDataFixture::SetUp();
        Current::resetForTesting();
        RoutingCommon::resetForTesting();
        Current::map_to_real_scf = kMapToReal;
        Current::real_to_map_scf = kRealToMap;
        buildVenue();
        const int kiosk = entityNamed(2, "Kiosk");
        building_ =
            installVenueBuilding(venue_, kBuilding, [kiosk](int32_t entityId, PositioningProto::Entity& e) {
                if (entityId != kiosk) return;
                e.set_entitytype(EnumsProto::ENTITY_TYPE_OBSTACLE);
                e.set_subentitytype(EnumsProto::OBSTACLE_ENTITY_TYPE_KIOSK);
            });
        building_->setBuildingParams(std::make_shared<BuildingParams>(venue_.buildingParams(kBuilding)));
        otherBuilding_ = installVenueBuilding(venue_, kOtherBuilding);
        otherBuilding_->setBuildingParams(
            std::make_shared<BuildingParams>(venue_.buildingParams(kOtherBuilding)));
        const std::shared_ptr<PropertyData> property = manager().providePropertyData(kProperty);
        ASSERT_NE(property, nullptr);
        ASSERT_NEAR(property->getPropertyInfo()->getRealToMap(), kRealToMap, 1e-3F);
    }
    void TearDown() override {
        RoutingCommon::resetForTesting();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // The point (x, y) of the venue's frame on a floor of building 81 (or of `building`).
    static MercatorZone at(int floorId, double x, double y, int building = kBuilding) {
        return MercatorZone(kProperty, building, floorId, x, kNorth + y);
    }

    // The id of the node of building 81's floor `floorNumber` (or of `building`) at (x, y); fails the
    // test when there is none.
    int node(int floorNumber, double x, double y, int building = kBuilding) const {
        const auto b = venue_.buildings().find(building);
        if (b != venue_.buildings().end()) {
            const auto floor = b->second->floors().find(floorNumber);
            if (floor != b->second->floors().end()) {
                for (const MapNode& n : floor->second->nodes()) {
                    if (std::fabs(n.at.x - x) < 0.01 && std::fabs(n.at.y - (kNorth + y)) < 0.01) return n.id;
                }
            }
        }
        ADD_FAILURE() << "no node at (" << x << ", " << y << ") on floor " << floorNumber;
        return 0;
    }

    // The node ids of floor `floorNumber` at the points (x, y).
    std::vector<int32_t> nodes(int floorNumber, std::initializer_list<std::pair<double, double>> points,
                               int building = kBuilding) const {
        std::vector<int32_t> ids;
        for (const auto& [x, y] : points) ids.push_back(node(floorNumber, x, y, building));
        return ids;
    }

    using End = HallEnd;

    // Floor 1 east along the corridor, north along the branch, up the stairs, east along the gallery to
    // (100, 40), then into the kiosk or to the shop's door, or ending there.
    std::vector<int32_t> hallPath(End end) const {
        std::vector<int32_t> ids = nodes(1, {{0, 0},
                                             {10, 0},
                                             {20, 0},
                                             {30, 0},
                                             {40, 0},
                                             {50, 0},
                                             {60, 0},
                                             {60, 10},
                                             {60, 20},
                                             {60, 30},
                                             {60, 40},
                                             {60, 46}});
        const std::vector<int32_t> upstairs =
            nodes(2, {{60, 46}, {60, 40}, {70, 40}, {80, 40}, {90, 40}, {100, 40}});
        ids.insert(ids.end(), upstairs.begin(), upstairs.end());
        if (end != End::GALLERY) ids.push_back(end == End::SHOP ? node(2, 100, 46) : node(2, 105, 40));
        return ids;
    }
    // The route of hallPath in building 81.
    std::shared_ptr<Route> hallRoute(End end = End::KIOSK) const {
        return std::make_shared<InitRoute>(hallPath(end), kBuilding, kProperty, true);
    }

    VenueBuilder venue_{kProperty};
    std::shared_ptr<TestBuildingDataUI> building_;
    std::shared_ptr<TestBuildingDataUI> otherBuilding_;

  private:
    // The entity id of the element named `name` on building 81's floor `floorNumber`; 0 when none.
    int entityNamed(int floorNumber, const std::string& name) const {
        for (const MapArea& area : venue_.buildings().at(kBuilding)->floors().at(floorNumber)->areas()) {
            if (area.name == name) return area.entityId;
        }
        ADD_FAILURE() << "no element " << name;
        return 0;
    }
    static XY p(double x, double y) { return {x, kNorth + y}; }
    static Ring box(double x1, double y1, double x2, double y2) {
        return rect(x1, kNorth + y1, x2, kNorth + y2);
    }

    void buildVenue() {
        venue_.name("North Yard").origin(p(0, 0)).boundary(box(-20, -40, 260, 100));
        BuildingBuilder& hall = venue_.building(kBuilding);
        hall.name("North Hall").outline(box(-10, -30, 130, 70)).origin(p(0, 0)).defaultFloor(1);
        FloorBuilder& f1 = hall.floor(1, kFloor1);
        f1.pathway(box(-3, -3, 63, 3), {p(0, 0), p(10, 0), p(20, 0), p(30, 0), p(40, 0), p(50, 0), p(60, 0)},
                   "Corridor");
        const int corridorEnd = f1.lastNodeId();
        f1.pathway(box(57, 3, 63, 42), {p(60, 10), p(60, 20), p(60, 30), p(60, 40)}, "North branch");
        f1.link(corridorEnd, corridorEnd + 1);
        f1.room(box(20, 5, 40, 15), "Office");
        FloorBuilder& f2 = hall.floor(2, kFloor2);
        f2.pathway(box(57, 35, 103, 45), {p(60, 40), p(70, 40), p(80, 40), p(90, 40), p(100, 40)}, "Gallery");
        const int galleryEnd = f2.lastNodeId();
        f2.pathway(box(101, 36, 109, 44), {p(105, 40)}, "Kiosk");
        f2.link(galleryEnd, galleryEnd + 1);
        f2.store(box(95, 46, 105, 56), "Shop", p(100, 46));
        hall.stairs(1, 2, box(55, 43, 65, 50), p(60, 46));

        BuildingBuilder& south = venue_.building(kOtherBuilding);
        south.name("South Hall").outline(box(150, -30, 250, 30)).origin(p(150, -30)).defaultFloor(1);
        south.floor(1, kOtherFloor)
            .pathway(box(160, -3, 240, 3), {p(170, 0), p(200, 0), p(230, 0)}, "Corridor");
    }
};

}  // namespace VelnoraCpp::TestSupport
