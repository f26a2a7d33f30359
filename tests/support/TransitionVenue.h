#pragma once

// A small venue for the blue dot's transition processor: one building with three floors, stairs that
// lead down from floor 2 near its west end, stairs up from floor 2 near its east end, and two street
// doors on floor 2 whose property transitions climb (delta height 3 m), as ramps to a sunken street do.
//
// Property 1: boundary (0,-10)-(50,30), street pathway (0,-8)-(50,-4) with one node at (25,-6).
// Building 5 "Terrace": outline (0,0)-(40,20), floors number 1, 2, 3 with ids 51, 52, 53, each with a
// corridor (0,8)-(40,12) and nodes at (2,10) and (38,10).
//   stairs 501 between floors 1 and 2 at (10,10) (reversible: from floor 2 they lead down only);
//   stairs 502 between floors 2 and 3 at (30,10);
//   doors on floor 2 at (14,10) and (22,10), their property nodes at (14,-6) and (22,-6).
// The doors' building nodes are in `BuildingBuilder::entranceIds()`, west door first.
// Snap-to-transition distance 6 m; the venue lies near map (0, 0), so the scale is 1.

#include <cstdint>

#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct TransitionVenue {
    static constexpr int kPropertyId = 1;
    static constexpr int kBuilding = 5;
    static constexpr int kFloor1 = 51;
    static constexpr int kFloor2 = 52;
    static constexpr int kFloor3 = 53;
    static constexpr float kSnapDistanceMeters = 6.0F;
};

// Fills `venue` as above.
void addTransitionVenue(VenueBuilder& venue);

// Seeds the map-data manager with the venue's description, its property data (the doors' property
// transitions climbing 3 m) and the building's positioning data with the snap distance.
void installTransitionVenue(const VenueBuilder& venue);

}  // namespace VelnoraCpp::TestSupport
