/*
 * Builds a three-floor hall whose node ids depend on the order in which pathways are added, and
 * offers a lookup by position so that tests need not work those ids out. The lookup and the
 * install step only read the finished builder.
 */
#include "tests/support/RouteTestVenue.h"

#include <cmath>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

namespace {

// Corridor nodes along y = 5 from x = `from` to `to` in steps of `step`.
std::vector<XY> corridorNodes(double from, double to, double step) {
    std::vector<XY> nodes;
    // The margin of 1e-9 keeps the end node when repeated addition lands just above `to`: 0 to 250
    // by 10 gives 26 nodes. `step` must be above 0 for the loop to end.
    for (double x = from; x <= to + 1e-9; x += step) nodes.push_back({x, 5.0});
    return nodes;
}

}  // namespace

std::unique_ptr<VenueBuilder> routeTestVenue() {
    auto venue = std::make_unique<VenueBuilder>(RouteTestVenue::kPropertyId);
    venue->name("Long Yard").origin({0.0, 0.0}).boundary(rect(-10.0, -10.0, 290.0, 80.0));
    BuildingBuilder& b = venue->building(RouteTestVenue::kBuildingId);
    b.name("Long Hall").outline(rect(-5.0, -5.0, 275.0, 60.0)).origin({0.0, 0.0}).defaultFloor(1);

    FloorBuilder& f1 = b.floor(1);
    f1.pathway(rect(-2.0, 0.0, 255.0, 10.0), corridorNodes(0.0, 250.0, 10.0), "Corridor");
    // Read before the branch is added, while the corridor's last node, 30126 at (250,5), is still
    // the newest; the branch then starts at 30127, which the link below relies on.
    const int corridorEnd = f1.lastNodeId();
    f1.pathway(rect(245.0, 10.0, 255.0, 50.0), {{250.0, 15.0}, {250.0, 25.0}, {250.0, 35.0}, {250.0, 45.0}},
               "North branch");
    f1.link(corridorEnd, corridorEnd + 1);
    f1.room(rect(200.0, 12.0, 244.0, 50.0), "Blocker");

    b.floor(2).pathway(rect(-2.0, 0.0, 255.0, 10.0), corridorNodes(0.0, 250.0, 50.0), "Corridor");
    b.floor(3).pathway(rect(195.0, 0.0, 255.0, 10.0), corridorNodes(200.0, 250.0, 50.0), "Corridor");

    // The stairs stop at floor 2, so a route to floor 3 has to take the elevator.
    b.stairs(1, 2, rect(0.0, 12.0, 10.0, 20.0), {5.0, 16.0});
    b.elevator({1, 2, 3}, rect(258.0, 12.0, 268.0, 20.0), {263.0, 16.0});
    return venue;
}

int routeTestVenueNode(const VenueBuilder& venue, int floorNumber, XY at) {
    const auto building = venue.buildings().find(RouteTestVenue::kBuildingId);
    if (building == venue.buildings().end()) return 0;
    const auto& floors = building->second->floors();
    const auto floor = floors.find(floorNumber);
    if (floor == floors.end()) return 0;
    for (const MapNode& node : floor->second->nodes()) {
        // Each axis is compared by itself, and the first match in the floor's node order wins.
        if (std::fabs(node.at.x - at.x) < 0.01 && std::fabs(node.at.y - at.y) < 0.01) return node.id;
    }
    return 0;
}

std::shared_ptr<TestBuildingDataUI> installRouteTestVenue(const VenueBuilder& venue, bool withParams) {
    auto building = installVenueBuilding(venue, RouteTestVenue::kBuildingId);
    if (withParams) {
        building->setBuildingParams(
            std::make_shared<BuildingParams>(venue.buildingParams(RouteTestVenue::kBuildingId)));
    }
    return building;
}

}  // namespace VelnoraCpp::TestSupport
