#pragma once

// A large synthetic venue for benchmarks of map-data loading and building queries: one property with one
// five-floor shopping mall, built with the venue builder. All coordinates are absolute map metres.
//
// Building 1: outline (0,0)-(200,160), container offset (100,80), version 3, floors 0 to 4 (ids 10 to
// 14), mixed hex grid of three layers with a 0.5 m base hexagon (about 49,000 layer-0 places per floor),
// magnetic hexagons of 1 m. On every floor:
//   three corridors (0,36+40j)-(200,44+40j), j = 0..2 (pathways, nodes at x = 10, 50, 100, 150, 190) and
//   a spine (96,0)-(104,160) (pathway, nodes at y = 10, 40, 80, 120, 150, linked to the corridors'
//   middle nodes); 64 stores and rooms of 12 m frontage in the four bands between the corridors, each
//   with a door node on its corridor side (every fourth one a room); six walls and nine benches in the
//   corridors; stairs (96,150)-(104,158) between consecutive floors and an elevator (96,2)-(104,10)
//   serving all floors.
//   Floor 0: west and east entrances at the ends of the middle corridor. Floors 1 to 4: floor openings
//   (40,38)-(60,42) and (140,78)-(160,82).
//   Radio: 100 Wi-Fi access points on a 10 x 10 lattice (20 m by 16 m spacing) and 400 clusters of
//   10 m x 8 m covering the floor (every second one calibrated): 500 access points and 2,000 clusters in
//   the building.

#include <memory>

#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

// Identifiers and dimensions of the large venue.
struct LargeVenue {
    static constexpr int kPropertyId = 1;
    static constexpr int kBuildingId = 1;
    static constexpr int kFloorCount = 5;
    static constexpr double kWidth = 200.0;
    static constexpr double kHeight = 160.0;
    static constexpr double kHexBaseSize = 0.5;
    static constexpr int kHexLayers = 3;
    static constexpr int kAccessPointsPerFloor = 100;
    static constexpr int kClustersPerFloor = 400;

    // The floor id of floor number `n` (0 to 4).
    static constexpr int floorId(int n) { return 10 * kBuildingId + n; }
};

// A new venue builder holding the large venue described above.
std::unique_ptr<VenueBuilder> largeVenue();

}  // namespace VelnoraCpp::TestSupport
