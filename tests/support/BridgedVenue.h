#pragma once

// A second synthetic venue for detection tests: two buildings of one property joined by bridges, so that
// their entrances lead from one building straight into the other rather than outside. It lies 300 m east
// of the standard venue (StandardVenue.h), so that both properties can be seeded and near at once; its
// identifiers do not clash with the standard venue's. Real-to-map scale 1, absolute map metres.
//
// Property 3 "Twin Court": boundary (295,5)-(347,35).
// Building 31 "West Hall": outline (300,10)-(320,30), floors 0 and 1 (ids 310, 311, short names "W0",
//   "W1"), a corridor (300,12)-(320,16) on each floor with nodes at (302,14), (318,14).
// Building 32 "East Hall": outline (322,10)-(342,30), floors 0 and 1 (ids 320, 321, short names "E0",
//   "E1"), a corridor (322,12)-(342,16) on each floor with nodes at (324,14), (340,14).
// Bridge A: West floor 0 entrance 311 (door (319.5,14)) and East floor 0 entrance 321 (door (322.5,14)),
//   whose outside nodes meet at the connector pathway (320,12)-(322,16) (node (321,15)): each leads into
//   the other building's floor 0.
// Bridge B (only with `withSecondBridge`): West floor 0 entrance 312 (door (319.5,26)) and East floor 1
//   entrance 322 (door (322.5,26)), meeting at the connector (320,24)-(322,28) (node (321,25)): from the
//   West Hall's floor 0 into the East Hall's floor 1 and back.

#include <memory>

#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct BridgedVenue {
    static constexpr int kPropertyId = 3;
    static constexpr int kWestHall = 31;
    static constexpr int kEastHall = 32;
    static constexpr int kWestFloor0 = 310;
    static constexpr int kWestFloor1 = 311;
    static constexpr int kEastFloor0 = 320;
    static constexpr int kEastFloor1 = 321;
    static constexpr int kWestBridgeA = 311;
    static constexpr int kEastBridgeA = 321;
    static constexpr int kWestBridgeB = 312;
    static constexpr int kEastBridgeB = 322;
};

// The venue described above.
std::unique_ptr<VenueBuilder> bridgedVenue(bool withSecondBridge);

}  // namespace VelnoraCpp::TestSupport
