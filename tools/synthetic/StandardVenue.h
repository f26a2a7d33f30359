#pragma once

// The standard synthetic venue that tests of positioning, routing and detection share. All coordinates
// are absolute map metres; the venue lies near map (0, 0), so the real-to-map scale is 1.
//
// Property 1 "Harbour Point": boundary (0,0)-(100,60), container offset (50,30), positioning mode
// "MODE_POSITIONING" version 5, inclination 60 deg, declination 2 deg, 48 uT.
//   Property entities: 1 outline of building 1, 2 outline of building 2 (structure/building),
//   3 south sidewalk (5,3)-(97,7) (pathway, nodes 1 (7,5), 2 (55,5), 3 (95,5)), 4 west sidewalk
//   (5,3)-(9,27), 5 east sidewalk (93,3)-(97,22) (pathways without nodes), 6 fountain (point of interest
//   at (55,50)), 7 hedge (vegetation polyline (20,50)-(45,50)-(45,55)). Property boundary polygon id 100.
//   Property nodes 4 (7,25) and 5 (95,20) stand outside the two entrances; property transitions 1 and 2
//   (entrance/exit, reversible) join them to the entrance nodes 10014 and 20009.
//
// Building 1 "Atrium": outline (10,10)-(50,40), offset (20,15), version 3, floors 0, 1, 2 with ids 10,
// 11, 12. On floor n (entity id 1000 + 100 n + k, node id 10000 + 100 n + k):
//   k=1 floor boundary (the outline); 2 corridor (10,22)-(50,28) (pathway, nodes 1..5 at (12,25),
//   (20,25), (30,25), (40,25), (48,25)); 3 hall (30,28)-(50,40) (pathway, node 6 at (33,34), linked to
//   node 3); 4 room (10,10)-(22,22) (door node 7 at (17,21)); 5 store (22,10)-(34,22) (door node 8 at
//   (28,21)); 6 store (10,28)-(24,40) (door node 9 at (18,29)); 7 washroom (24,28)-(30,40) (door node 10
//   at (27,29)); 8 bench (furniture (31,38)-(35,39)); 9 wall (48,30)-(48,38), 0.2 m thick; 10 stairs
//   (34,10)-(40,16) (node 11 at (37,13)); 11 elevator (44,10)-(50,16) (node 12 at (47,13));
//   12 escalator (40,17)-(44,21) on floors 0 and 1 (node 13 at (42,19)).
//   Floor 0: 13 west entrance (10,23)-(11,27) (node 14 at (10.5,25), entrance id 11, primary, the door at
//   (10.5,25)); 14 information point at (35,26); outdoor apron (6,21)-(10,29) in the hex grid.
//   Floor 1: 13 floor opening (36,31)-(46,37); 14 railing polyline around it.
//   Floor 2: 12 floor opening (36,31)-(46,37).
//   Transitions: 101 stairs 10->11, 102 stairs 11->12, 103 elevator 10->11, 104 elevator 11->12 (all
//   reversible), 105 escalator 10->11 (up only). Delta height 4.5 m per floor.
//   Radio per floor n: access points "02:00:00:01:0n:01" at (15,16) and "02:00:00:01:0n:02" at (40,34)
//   (SSID "VelnoraNet"); beacons "c0:00:00:01:0n:01" at (45,25) (major 1, minor 10 n + 1) and
//   "c0:00:00:01:0n:02" at (15,34) (minor 10 n + 2), UUID kBeaconUuid. Clusters: 10 m cells from
//   (10,10), ids 100000 + 1000 n + k, k = 1..4 along y 10..20, 5..8 along y 20..30, 9..12 along y 30..40.
//
// Building 2 "Annex": outline (60,10)-(90,30), offset (75,20), version 2, floors 0 and 1 with ids 20, 21.
// On floor n (entity id 2000 + 100 n + k, node id 20000 + 100 n + k):
//   k=1 floor boundary; 2 corridor (60,18)-(90,22) (nodes 1..4 at (62,20), (70,20), (80,20), (88,20));
//   3 room (60,10)-(75,18) (door node 5 at (71,17)); 4 store (75,10)-(90,18) (door node 6 at (81,17));
//   5 store (66,22)-(90,30) (door node 7 at (79,23)); 6 wall (67,11)-(67,16); 7 stairs (60,22)-(66,30)
//   (node 8 at (63,26)).
//   Floor 0: 8 east entrance (89,18)-(90,22) (node 9 at (89.5,20), entrance id 21, primary);
//   9 ATM point at (85,21); outdoor apron (90,16)-(94,24). Floor 1: 8 display (furniture (70,24)-(72,26)).
//   Transition 201 stairs 20->21 (reversible).
//   Radio per floor n: access point "02:00:00:02:0n:01" at (68,14); beacon "c0:00:00:02:0n:01" at
//   (85,25) (major 2, minor 10 n + 1). Clusters: 10 m cells from (60,10), k = 1..3 along y 10..20,
//   4..6 along y 20..30.
//
// Both buildings: mixed hex grid of three layers with a 0.5 m base hexagon, magnetic hexagons of 1 m,
// both with the building offset as origin.

#include <memory>

#include "tools/synthetic/VenueBuilder.h"

namespace VelnoraCpp::Synthetic {

// Identifiers of the standard venue that tests may rely on.
struct StandardVenue {
    static constexpr int kPropertyId = 1;
    static constexpr int kBuilding1 = 1;
    static constexpr int kBuilding2 = 2;
    static constexpr int kB1Floor0 = 10;
    static constexpr int kB1Floor1 = 11;
    static constexpr int kB1Floor2 = 12;
    static constexpr int kB2Floor0 = 20;
    static constexpr int kB2Floor1 = 21;

    // Per-floor element numbers k (see the header comment).
    static constexpr int kFloorBoundary = 1;
    static constexpr int kCorridor = 2;
    static constexpr int kB1Hall = 3;
    static constexpr int kB1Room = 4;
    static constexpr int kB1Store = 5;
    static constexpr int kB1NorthStore = 6;
    static constexpr int kB1Washroom = 7;
    static constexpr int kB1Bench = 8;
    static constexpr int kB1Wall = 9;
    static constexpr int kB1Stairs = 10;
    static constexpr int kB1Elevator = 11;
    static constexpr int kB1Escalator = 12;

    // The building-1 entity of element k on floor number n, and the node numbered k.
    static constexpr int b1Entity(int floorNumber, int k) { return 1000 + 100 * floorNumber + k; }
    static constexpr int b1Node(int floorNumber, int k) { return 10000 + 100 * floorNumber + k; }
    static constexpr int b2Entity(int floorNumber, int k) { return 2000 + 100 * floorNumber + k; }
    static constexpr int b2Node(int floorNumber, int k) { return 20000 + 100 * floorNumber + k; }

    static constexpr int kB1Entrance = 1013;
    static constexpr int kB1InfoPoint = 1014;
    static constexpr int kB1F1Opening = 1113;
    static constexpr int kB1F1Railing = 1114;
    static constexpr int kB1F2Opening = 1212;
    static constexpr int kB2Entrance = 2008;
    static constexpr int kB2AtmPoint = 2009;
    static constexpr int kB2F1Display = 2108;

    static constexpr int kB1EntranceId = 11;
    static constexpr int kB2EntranceId = 21;
    static constexpr int kB1EntranceNode = 10014;
    static constexpr int kB2EntranceNode = 20009;

    static constexpr int kB1StairsUp0 = 101;
    static constexpr int kB1StairsUp1 = 102;
    static constexpr int kB1ElevatorUp0 = 103;
    static constexpr int kB1ElevatorUp1 = 104;
    static constexpr int kB1EscalatorUp0 = 105;
    static constexpr int kB2StairsUp0 = 201;

    static constexpr int kB1Outline = 1;
    static constexpr int kB2Outline = 2;
    static constexpr int kSouthSidewalk = 3;
    static constexpr int kWestSidewalk = 4;
    static constexpr int kEastSidewalk = 5;
    static constexpr int kFountain = 6;
    static constexpr int kHedge = 7;
    static constexpr int kPropertyBoundaryPolygon = 100;
    static constexpr int kOutsideB1Node = 4;
    static constexpr int kOutsideB2Node = 5;
    static constexpr int kB1EntranceTransition = 1;
    static constexpr int kB2EntranceTransition = 2;

    static constexpr const char* kBeaconUuid = "6e4a1f20-7c3b-4d59-9a1e-2b8f0c6d5e01";
};

// The whole standard venue described above.
std::unique_ptr<VenueBuilder> standardVenue();

// The standard venue as a building in service has it, for whole walks: every fingerprint cluster is
// calibrated, and each floor has the access points of a surveyed building, about one per 12 m, beside
// the ones above. Building 1, floor n: "02:00:00:01:0n:03" to ":07" at (12,25), (28,25), (46,25),
// (28,14) and (20,36). Building 2, floor n: "02:00:00:02:0n:02" to ":06" at (62,20), (76,20), (88,20),
// (82,14) and (78,27).
std::unique_ptr<VenueBuilder> standardVenueInService();

// The settings of a building in service, for any synthetic venue: every fingerprint cluster calibrated, the
// predicted path ahead of the user searched (line of sight from 3 to 20 m), and doors passed by nine
// particles in ten.
void setInServiceBuildingParams(VenueBuilder& venue);

// The pieces `standardVenue` is made of, for tests that want less: the property description and outdoor
// data, then each building (each needs the property part first, because the entrances add property
// nodes and transitions).
void addStandardProperty(VenueBuilder& venue);
void addStandardBuilding1(VenueBuilder& venue);
// Building 1 without its radio: floors, areas, nodes, transitions and the entrance; no access point,
// beacon or fingerprint cluster. `addStandardBuilding1` is this plus the radio of the header comment.
void addStandardBuilding1Layout(VenueBuilder& venue);
// Building 1's beacons alone (two per floor, as the header comment places them).
void addStandardBuilding1Beacons(VenueBuilder& venue);
void addStandardBuilding2(VenueBuilder& venue);

}  // namespace VelnoraCpp::Synthetic
