#include "tools/synthetic/MuseumVenue.h"

#include <string>
#include <vector>

#include "tools/synthetic/StandardVenue.h"

namespace VelnoraCpp::Synthetic {

namespace {

constexpr double kHallY[] = {25.0, 70.0, 115.0};
constexpr double kGalleryX[] = {50.0, 110.0, 170.0};
constexpr double kHalfWidth = 5.0;
// Weak transmitters: at 35 m an access point reads about -82 dBm.
constexpr float kAccessPointPower_dBm = -48.0F;
// Where the weakest reading a phone keeps (-95 dBm) is reached by that power.
constexpr double kFingerprintRange_m = 140.0;

// "0n" for the floor number n of a BSSID.
std::string floorByte(int floorNumber) { return "0" + std::to_string(floorNumber); }

// The halls and galleries of one floor, with their routing nodes: nodes every 20 m along each hall, and
// each gallery's nodes joined to the hall nodes where it crosses them.
void addPathways(FloorBuilder& floor) {
    // The hall node at each crossing, by hall and gallery.
    int crossing[3][3] = {};
    for (int h = 0; h < 3; ++h) {
        std::vector<XY> nodes{{12.0, kHallY[h]}};
        for (double x = 30.0; x <= 190.0; x += 20.0) nodes.push_back({x, kHallY[h]});
        nodes.push_back({208.0, kHallY[h]});
        floor.pathway(rect(10.0, kHallY[h] - kHalfWidth, 210.0, kHallY[h] + kHalfWidth), nodes,
                      "Hall " + std::to_string(h + 1));
        const int last = floor.lastNodeId();
        const int first = last - static_cast<int>(nodes.size()) + 1;
        for (int g = 0; g < 3; ++g) {
            for (size_t i = 0; i < nodes.size(); ++i) {
                if (nodes[i].x == kGalleryX[g]) crossing[h][g] = first + static_cast<int>(i);
            }
        }
    }
    for (int g = 0; g < 3; ++g) {
        const double x = kGalleryX[g];
        floor.pathway(rect(x - kHalfWidth, 10.0, x + kHalfWidth, 130.0), {{x, 47.5}, {x, 92.5}},
                      "Gallery " + std::to_string(g + 1));
        const int north = floor.lastNodeId();
        const int south = north - 1;
        floor.link(south, crossing[0][g]).link(south, crossing[1][g]);
        floor.link(north, crossing[1][g]).link(north, crossing[2][g]);
    }
}

}  // namespace

std::unique_ptr<VenueBuilder> museumVenue() {
    auto venue = std::make_unique<VenueBuilder>(MuseumVenue::kPropertyId);
    venue->name("Old Mint")
        .origin({110.0, 70.0})
        .boundary(rect(0.0, 0.0, 220.0, 140.0))
        .geomagnetic(60.0, 2.0, 48.0)
        .positioningMode("MODE_POSITIONING")
        .version(2);
    venue->fingerprintRange(kFingerprintRange_m);
    BuildingBuilder& b = venue->building(MuseumVenue::kBuilding);
    b.name("Museum").outline(rect(10.0, 10.0, 210.0, 130.0)).origin({110.0, 70.0}).version(2);
    b.hexGrid(0.75, 3).magneticHexSize(1.0).floorHeight(5.0).defaultFloor(0);
    venue->outdoorPathway(rect(2.0, 5.0, 8.0, 135.0), {{5.0, 10.0}, {5.0, 70.0}, {5.0, 130.0}}, "Footpath");
    for (int n = 0; n <= 1; ++n) {
        FloorBuilder& f = b.floor(n, n == 0 ? MuseumVenue::kFloor0 : MuseumVenue::kFloor1);
        f.shortName(n == 0 ? "G" : "L1");
        addPathways(f);
        // The grid of access points, shifted by 10 m on the upper floor so that the floors differ.
        int k = 1;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 6; ++column) {
                const XY at{27.0 + 35.0 * column + (n == 1 ? 10.0 : 0.0) + (row % 2 == 0 ? 0.0 : 6.0),
                            28.0 + 38.0 * row + (n == 1 ? 6.0 : 0.0)};
                const std::string number = (k < 10 ? "0" : "") + std::to_string(k);
                f.accessPoint("02:00:00:03:" + floorByte(n) + ":" + number, "MintGuest", at,
                              kAccessPointPower_dBm);
                ++k;
            }
        }
        f.clusterGrid(10.0);
    }
    b.stairs(0, 1, rect(58.0, 40.0, 66.0, 46.0), {62.0, 43.0});
    b.entrance(0, rect(10.0, 67.0, 11.0, 73.0), {10.5, 70.0}, {5.0, 70.0}, "West Entrance",
               PositioningProto::ENTRANCE_EXIT_TYPE_PRIMARY_ENTRANCE);
    b.floor(0).outdoorArea(rect(6.0, 64.0, 10.0, 76.0));
    const XY beacons[] = {{30.0, 70.0}, {110.0, 70.0}, {190.0, 70.0}, {110.0, 115.0}};
    int minor = 1;
    for (const XY& at : beacons) {
        b.floor(0).beacon("c0:00:00:03:00:0" + std::to_string(minor), MuseumVenue::kBeaconUuid, 3, minor, at);
        ++minor;
    }
    setInServiceBuildingParams(*venue);
    return venue;
}

Route museumRoute() {
    const int g = MuseumVenue::kFloor0;
    Route route;
    route.waypoints = {{30, 70, g, 10.0}, {170, 70, g}, {170, 115, g},
                       {110, 115, g},     {110, 25, g}, {60, 25, g, 5.0}};
    return atWalkingPace(route, PhoneSwing::Handheld);
}

WalkOptions museumWalkOptions() {
    WalkOptions options;
    options.motionRate_hz = 50.0;
    options.barometerRate_hz = 0.0;
    return options;
}

}  // namespace VelnoraCpp::Synthetic
