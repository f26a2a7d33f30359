/*
 * Builds the venue by running the standard venue's own steps for the property, both buildings and
 * the beacons, and putting a denser access point grid and finer clusters on floors 0 to 2 of
 * building 1.
 */
#include "tests/support/DenseRadioVenue.h"

#include <cstdio>
#include <string>

#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::TestSupport {

std::unique_ptr<VenueBuilder> denseRadioVenue() {
    auto venue = std::make_unique<VenueBuilder>(StandardVenue::kPropertyId);
    addStandardProperty(*venue);
    addStandardBuilding1Layout(*venue);
    BuildingBuilder& b = venue->building(StandardVenue::kBuilding1);
    for (int n = 0; n <= 2; ++n) {
        FloorBuilder& f = b.floor(n);
        int k = 0;
        for (const double y : DenseRadioVenue::kAccessPointYs) {
            for (const double x : DenseRadioVenue::kAccessPointXs) {
                char bssid[32];
                // k restarts on each floor and rises before it is printed, so floor 1 ends its
                // addresses in 01:01 to 01:12.
                std::snprintf(bssid, sizeof bssid, "02:00:00:11:%02d:%02d", n, ++k);
                f.accessPoint(bssid, "VelnoraNet", {x, y});
            }
        }
    }
    addStandardBuilding1Beacons(*venue);
    for (int n = 0; n <= 2; ++n) b.floor(n).clusterGrid(DenseRadioVenue::kClusterSize_m);
    addStandardBuilding2(*venue);
    return venue;
}

}  // namespace VelnoraCpp::TestSupport
