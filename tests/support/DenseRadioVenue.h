#pragma once

// The standard venue (StandardVenue.h) with the radio of a building in service in building 1: the same
// property, building 2, floors, areas, nodes, transitions, entrance and beacons, but on every floor of
// building 1 a Wi-Fi access point every 10 to 12 m along and across the corridor, the rooms and the
// hall, and fingerprint clusters of 2.5 m instead of 10 m, so that the fingerprint positions lie a few
// metres from the walker rather than near the floor's middle.
//
// Building 1, floor number n: access points "02:00:00:11:0n:kk" (SSID "VelnoraNet", transmit power
// -35 dBm) at x in {14, 26, 38, 48} and y in {15, 25, 35}, kk = 01..12 counted along x first (01 at
// (14,15), 04 at (48,15), 05 at (14,25), ...); y 25 is the corridor's middle line. Clusters: 2.5 m cells
// from (10,10), 16 along x and 12 along y, ids 100000 + 1000 n + k with k = 1..192, row by row from the
// south. Beacons as in the standard venue.

#include <memory>

#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct DenseRadioVenue {
    static constexpr double kClusterSize_m = 2.5;
    static constexpr double kAccessPointXs[] = {14.0, 26.0, 38.0, 48.0};
    static constexpr double kAccessPointYs[] = {15.0, 25.0, 35.0};
};

// The whole venue described above; identifiers other than the radio's are those of StandardVenue.
std::unique_ptr<VenueBuilder> denseRadioVenue();

}  // namespace VelnoraCpp::TestSupport
