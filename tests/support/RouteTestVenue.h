#pragma once

// A venue for the tests of route building: one long building whose corridors, turns and transitions give
// the cases a route is cut and instructed by. All coordinates are absolute map metres near map (0, 0), so
// the real-to-map scale is 1.
//
// Property 1 "Long Yard": boundary (-10,-10)-(290,80). Building 3 "Long Hall": outline (-5,-5)-(275,60),
// floors 1, 2 and 3 with ids 31, 32, 33 (node id 30000 + 100 n + k, as VenueBuilder.h forms them).
//   Floor 1: corridor (-2,0)-(255,10) with nodes every 10 m from (0,5) to (250,5) (k = 1..26); north
//   branch (245,10)-(255,50) with nodes (250,15), (250,25), (250,35), (250,45) (k = 27..30), joined to
//   (250,5); a room "Blocker" (200,12)-(244,50) without a door inside the corner, so the corridor and the
//   branch do not see each other.
//   Floor 2: corridor (-2,0)-(255,10) with nodes every 50 m from (0,5) to (250,5) (k = 1..6).
//   Floor 3: corridor (195,0)-(255,10) with nodes (200,5) and (250,5) (k = 1, 2).
//   Stairs 1 <-> 2 at (5,16) (area (0,12)-(10,20)); an elevator serving floors 1, 2 and 3 at (263,16)
//   (area (258,12)-(268,20)). Each transition node is linked to the nearest corridor node of its floor.

#include <memory>

#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct RouteTestVenue {
    static constexpr int kPropertyId = 1;
    static constexpr int kBuildingId = 3;
    static constexpr int kFloor1 = 31;
    static constexpr int kFloor2 = 32;
    static constexpr int kFloor3 = 33;
};

// The venue described above.
std::unique_ptr<VenueBuilder> routeTestVenue();

// The id of the node that the venue's floor `floorNumber` of building 3 has at `at` (within 1 cm); 0 when
// there is none.
int routeTestVenueNode(const VenueBuilder& venue, int floorNumber, XY at);

// Installs the venue's property and building 3 in the map-data manager with the building's parameters
// (which route building needs) unless `withParams` is false. Returns the building's display data.
std::shared_ptr<TestBuildingDataUI> installRouteTestVenue(const VenueBuilder& venue, bool withParams = true);

}  // namespace VelnoraCpp::TestSupport
