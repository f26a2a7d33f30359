#pragma once

// A venue for the tests and the benchmark of property routing: three one-floor buildings in a row whose
// entrances of chosen types join two separate walkways, so that a route from the west building to the
// east one must cross the middle building through its connectors. All coordinates are absolute map
// metres near map (0, 0), so the real-to-map scale is 1.
//
// Property 9 "Three Halls": boundary (0,0)-(200,100).
//   Property nodes (ids in order of creation): west walkway (42,43)-(78,47) with nodes 1 (48,45) and
//   2 (72,45); east walkway (112,43)-(148,47) with nodes 3 (118,45) and 4 (142,45); north path
//   (60,86)-(105,90) with nodes 5 (65,88) and 6 (100,88), joined to nothing else. Then one property node
//   outside each entrance (below), linked to the nearest walkway node.
// Building 1 "West Hall": outline (10,30)-(40,60), floor 0 (id 10), corridor (10,42)-(40,48) with nodes
//   10001 (12,45), 10002 (25,45), 10003 (38,45); the exits of PropertyVenueSpec::westExits.
// Building 2 "Middle Hall": outline (80,30)-(110,60), floor 0 (id 20), corridor (80,42)-(110,48) with nodes
//   20001 (82,45), 20002 (95,45), 20003 (108,45); a west entrance (door (80,45), outside (76,45)) of type
//   `crossingWestType` and an east entrance (door (110,45), outside (114,45)) of type `crossingEastType`.
// Building 3 "East Hall": outline (150,30)-(180,60), floor 0 (id 30), corridor (150,42)-(180,48) with nodes
//   30001 (152,45), 30002 (165,45), 30003 (178,45); the entrances of PropertyVenueSpec::eastEntrances.
// Every building has the routing parameters of VenueBuilder::buildingParams.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/map-routing/RoutingCommon.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

// One entrance of a generated building: its door on the building's boundary and the property node
// outside it, and its EntranceExitType code.
struct PropertyVenueEntrance {
    XY door;
    XY outside;
    int type = 10;
};

struct PropertyVenueSpec {
    // Building 1's exits; by default one primary exit east (door (40,45), outside (44,45)).
    std::vector<PropertyVenueEntrance> westExits{{{40.0, 45.0}, {44.0, 45.0}, 10}};
    int crossingWestType = 50;
    int crossingEastType = 50;
    // Building 3's entrances; by default one primary entrance west (door (150,45), outside (146,45)).
    std::vector<PropertyVenueEntrance> eastEntrances{{{150.0, 45.0}, {146.0, 45.0}, 10}};
};

struct PropertyRoutingVenue {
    static constexpr int kPropertyId = 9;
    static constexpr int kWestBuilding = 1;
    static constexpr int kMiddleBuilding = 2;
    static constexpr int kEastBuilding = 3;
    // Walkway nodes.
    static constexpr int kWest1 = 1;
    static constexpr int kWest2 = 2;
    static constexpr int kEast1 = 3;
    static constexpr int kEast2 = 4;
    static constexpr int kNorth1 = 5;
    static constexpr int kNorth2 = 6;
    // Corridor node k (1 to 3) of building b.
    static constexpr int corridorNode(int buildingId, int k) { return 10000 * buildingId + k; }
};

// The venue described above.
std::unique_ptr<VenueBuilder> propertyRoutingVenue(const PropertyVenueSpec& spec = PropertyVenueSpec());

// Installs the venue's property data and its three buildings (with their routing parameters) in the
// map-data manager.
void installPropertyRoutingVenue(const VenueBuilder& venue);

// MapDataFixture with the venue installed by `install`; the routing switches are restored after each test.
class PropertyRoutingFixture : public MapDataFixture {
  protected:
    void TearDown() override {
        RoutingCommon::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Builds and installs the venue of `spec` (the map-data manager must not hold another venue).
    void install(const PropertyVenueSpec& spec = PropertyVenueSpec()) {
        venue_ = propertyRoutingVenue(spec);
        installPropertyRoutingVenue(*venue_);
    }

    // What the k-th entrance of the building made.
    const BuildingBuilder::EntranceIds& entrance(int buildingId, size_t k = 0) {
        return venue_->building(buildingId).entranceIds().at(k);
    }

    std::unique_ptr<VenueBuilder> venue_;
};

}  // namespace VelnoraCpp::TestSupport
