#pragma once

// A small venue for the blue dot's display decision: building 7 whose floor 2 lies next to the annexes
// 8 (and, in the crowded variant, 9) that cover the ground just east of it. A position on floor 2 of
// building 7 east of its outline is outside its floor; the only entrance near it leads, over the
// property's walkway, into the annexes, so the entrance's transition zones are the annexes' floors.
//
// Property 1: boundary (0,0)-(60,40), walkway (5,6)-(55,10) with one node W at (31,8).
// Building 7 "Hall": outline (10,10)-(30,30), floors number 1 and 2 with ids 1 and 2 (short names "F1",
// "F2"), corridor (10,18)-(30,22) with nodes at (12,20) and (28,20), stairs 701 between them at (22,20)
// (area (21,19)-(23,21)). Entrance 71 on floor 2 at the door
// (29,10), its property node at (30,8).
// Building 8 "Annex": outline (30,10)-(50,30), floor 0 with id 81, corridor (30,18)-(50,22) with nodes
// at (32,20) and (48,20). Entrance 81 at the door (33,10), its property node at (32,8).
// Building 9 (crowded variant only) "Second annex": the same outline as building 8, floor 0 with id 91,
// entrance 91 at the door (35,10), its property node at (34,8).
// Every building is in MODE_POSITIONING; the venue lies near map (0, 0), so the scale is 1.

#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct BlueDotVenue {
    static constexpr int kPropertyId = 1;
    static constexpr int kHall = 7;
    static constexpr int kHallFloor1 = 1;
    static constexpr int kHallFloor2 = 2;
    static constexpr int kAnnex = 8;
    static constexpr int kAnnexFloor = 81;
    static constexpr int kSecondAnnex = 9;
    static constexpr int kSecondAnnexFloor = 91;
};

// Fills `venue` as above; with `crowded` building 9 is added too.
void addBlueDotVenue(VenueBuilder& venue, bool crowded);

// Seeds the map-data manager with the venue's description, property data and the positioning data of
// each of its buildings.
void installBlueDotVenue(const VenueBuilder& venue, bool crowded);

}  // namespace VelnoraCpp::TestSupport
