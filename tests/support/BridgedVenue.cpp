#include "tests/support/BridgedVenue.h"

#include <string>

namespace VelnoraCpp::TestSupport {

namespace {

// Floors 0 and 1 of a hall with its corridor.
void addHall(VenueBuilder& venue, int buildingId, const char* name, const char* floorPrefix, double x0) {
    BuildingBuilder& b = venue.building(buildingId);
    b.name(name).outline(rect(x0, 10.0, x0 + 20.0, 30.0)).origin({x0 + 10.0, 20.0}).defaultFloor(0);
    for (int n = 0; n <= 1; ++n) {
        b.floor(n)
            .shortName(floorPrefix + std::to_string(n))
            .pathway(rect(x0, 12.0, x0 + 20.0, 16.0), {{x0 + 2.0, 14.0}, {x0 + 18.0, 14.0}}, "Corridor");
    }
}

}  // namespace

std::unique_ptr<VenueBuilder> bridgedVenue(bool withSecondBridge) {
    auto venue = std::make_unique<VenueBuilder>(BridgedVenue::kPropertyId);
    venue->name("Twin Court").origin({321.0, 20.0}).boundary(rect(295.0, 5.0, 347.0, 35.0));
    // The outlines first, so that they are the first property entities.
    venue->building(BridgedVenue::kWestHall).name("West Hall").outline(rect(300.0, 10.0, 320.0, 30.0));
    venue->building(BridgedVenue::kEastHall).name("East Hall").outline(rect(322.0, 10.0, 342.0, 30.0));
    // Each connector holds one pathway node: the outside nodes of the two doors next to it link to it, so
    // each door leads through it into the other building.
    venue->outdoorPathway(rect(320.0, 12.0, 322.0, 16.0), {{321.0, 15.0}}, "Bridge A");
    if (withSecondBridge) venue->outdoorPathway(rect(320.0, 24.0, 322.0, 28.0), {{321.0, 25.0}}, "Bridge B");
    addHall(*venue, BridgedVenue::kWestHall, "West Hall", "W", 300.0);
    addHall(*venue, BridgedVenue::kEastHall, "East Hall", "E", 322.0);

    BuildingBuilder& west = venue->building(BridgedVenue::kWestHall);
    BuildingBuilder& east = venue->building(BridgedVenue::kEastHall);
    const int bridge = PositioningProto::ENTRANCE_EXIT_TYPE_BUILDING_TO_BUILDING;
    west.entrance(0, rect(319.0, 13.0, 320.0, 15.0), {319.5, 14.0}, {321.0, 14.0}, "Bridge A West", bridge);
    east.entrance(0, rect(322.0, 13.0, 323.0, 15.0), {322.5, 14.0}, {321.0, 14.5}, "Bridge A East", bridge);
    if (withSecondBridge) {
        west.entrance(0, rect(319.0, 25.0, 320.0, 27.0), {319.5, 26.0}, {321.0, 26.0}, "Bridge B West",
                      bridge);
        east.entrance(1, rect(322.0, 25.0, 323.0, 27.0), {322.5, 26.0}, {321.0, 26.5}, "Bridge B East",
                      bridge);
    }
    return venue;
}

}  // namespace VelnoraCpp::TestSupport
