#pragma once

// A venue for the tests of routes over several buildings and legs: building 1 has two wings that are not
// joined inside it, so a route from its west wing to its east wing leaves it, crosses building 2 through
// that building's building-to-building entrances and enters building 1 again. All coordinates are
// absolute map metres near map (0, 0), so the real-to-map scale is 1; everything is on floor 0.
//
// Property 7 "Wing Loop": boundary (0,0)-(200,120).
//   Property nodes, in order of creation: west walkway (36,22)-(64,54) with nodes 1 (40,50) and 2 (60,25);
//   east walkway (136,22)-(164,54) with nodes 3 (140,25) and 4 (160,50); north path (116,106)-(174,114)
//   with nodes 5 (170,110) and 6 (120,110). Then the node outside each entrance (below), linked to the
//   nearest walkway node: 7 (40,56) to 1, 8 (160,56) to 4, 9 (170,104) to 5, 10 (66,25) to 2,
//   11 (134,25) to 3, 12 (95,6) to 2.
// Building 1 "Twin Wings": outline (10,60)-(190,100), floor 0 (id 10).
//   West wing corridor (12,76)-(60,84), nodes 10001 (15,80), 10002 (30,80), 10003 (45,80), 10004 (58,80);
//   east wing corridor (140,76)-(188,84), nodes 10005 (142,80), 10006 (155,80), 10007 (170,80),
//   10008 (185,80). Entrances: west wing door 10009 at (40,60), primary (outside node 7); east wing south
//   door 10010 at (160,60), building-to-building (outside 8); east wing north door 10011 at (170,100),
//   building-to-building (outside 9).
// Building 2 "Link Hall": outline (70,10)-(130,40), floor 0 (id 20), corridor (70,21)-(130,29) with
//   nodes 20001 (72,25), 20002 (90,25), 20003 (110,25), 20004 (128,25). Entrances: west door 20005 at
//   (70,25) and east door 20006 at (130,25), building-to-building (outside 10 and 11); a south service
//   door 20007 at (95,10), primary (outside 12), whose property transition is restricted.
//
// The route from 10001 to node 9 runs 10001..10003, 10009 (building 1), 7, 1, 2, 10 (walkway), 20005..
// 20006 (building 2), 11, 3, 4, 8 (walkway), 10010, 10006, 10007, 10011 (building 1) and ends at node 9.

#include <memory>

#include "engine/map-routing/RoutingCommon.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct WingLoopVenue {
    static constexpr int kPropertyId = 7;
    static constexpr int kWings = 1;
    static constexpr int kLinkHall = 2;
    static constexpr int kWingsFloor = 10;
    static constexpr int kLinkHallFloor = 20;
    // Property nodes.
    static constexpr int kWestWalk1 = 1;
    static constexpr int kWestWalk2 = 2;
    static constexpr int kEastWalk1 = 3;
    static constexpr int kEastWalk2 = 4;
    static constexpr int kNorthPath1 = 5;
    static constexpr int kNorthPath2 = 6;
    static constexpr int kOutsideWestWing = 7;
    static constexpr int kOutsideEastWingSouth = 8;
    static constexpr int kOutsideEastWingNorth = 9;
    static constexpr int kOutsideLinkWest = 10;
    static constexpr int kOutsideLinkEast = 11;
    static constexpr int kOutsideService = 12;
    // Building nodes.
    static constexpr int westWing(int k) { return 10000 + k; }  // k = 1..4
    static constexpr int eastWing(int k) { return 10004 + k; }  // k = 1..4
    static constexpr int kWestWingDoor = 10009;
    static constexpr int kEastWingSouthDoor = 10010;
    static constexpr int kEastWingNorthDoor = 10011;
    static constexpr int linkHall(int k) { return 20000 + k; }  // k = 1..4
    static constexpr int kLinkWestDoor = 20005;
    static constexpr int kLinkEastDoor = 20006;
    static constexpr int kServiceDoor = 20007;
};

// The venue described above.
std::unique_ptr<VenueBuilder> wingLoopVenue();

// Installs the venue's property data (with the service door's transition restricted) and both buildings
// in the map-data manager; a building gets its routing parameters (VenueBuilder::buildingParams) unless
// `withoutParamsBuildingId` names it.
void installWingLoopVenue(const VenueBuilder& venue, int withoutParamsBuildingId = 0);

// MapDataFixture with the venue installed by `install`; the routing switches are restored after each test.
class WingLoopFixture : public MapDataFixture {
  protected:
    void TearDown() override {
        RoutingCommon::resetForTesting();
        MapDataFixture::TearDown();
    }

    void install(int withoutParamsBuildingId = 0) {
        venue_ = wingLoopVenue();
        installWingLoopVenue(*venue_, withoutParamsBuildingId);
    }

    std::unique_ptr<VenueBuilder> venue_;
};

}  // namespace VelnoraCpp::TestSupport
