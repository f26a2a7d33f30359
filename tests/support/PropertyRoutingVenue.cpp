/*
 * Lays out three equal halls and the walkways between them in a VenueBuilder, then seeds the
 * result into the map-data manager as a separate step. Ids follow the order of creation, so the
 * build step keeps a fixed sequence: halls, walkways, then entrances, whose outside nodes link to
 * walkway nodes already there.
 */
#include "tests/support/PropertyRoutingVenue.h"

#include <string>

#include "engine/core/params/BuildingParams.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

namespace {

// A one-floor building of the venue: outline from x0 to x0 + 30 between y 30 and 60, and a corridor along
// y = 45 with three nodes.
void addHall(VenueBuilder& venue, int buildingId, const std::string& name, double x0) {
    BuildingBuilder& b = venue.building(buildingId);
    b.name(name).outline(rect(x0, 30.0, x0 + 30.0, 60.0)).defaultFloor(0);
    // The end nodes stand 2 m inside the side walls at the doors' y of 45: with x0 = 80 they are
    // at x = 82 and 108, next to the doors at 80 and 110.
    b.floor(0).pathway(rect(x0, 42.0, x0 + 30.0, 48.0),
                       {{x0 + 2.0, 45.0}, {x0 + 15.0, 45.0}, {x0 + 28.0, 45.0}}, "Corridor");
}

void addEntrances(VenueBuilder& venue, int buildingId, const std::vector<PropertyVenueEntrance>& entrances) {
    BuildingBuilder& b = venue.building(buildingId);
    int k = 0;
    for (const PropertyVenueEntrance& e : entrances) {
        const Ring area = rect(e.door.x - 0.5, e.door.y - 0.5, e.door.x + 0.5, e.door.y + 0.5);
        // The area is a 1 m square centred on the door, so it straddles the wall: door (80,45)
        // gives (79.5,44.5)-(80.5,45.5). Labels count from 1, while
        // PropertyRoutingFixture::entrance counts from 0.
        b.entrance(0, area, e.door, e.outside,
                   "Door " + std::to_string(buildingId) + "." + std::to_string(++k), e.type);
    }
}

}  // namespace

std::unique_ptr<VenueBuilder> propertyRoutingVenue(const PropertyVenueSpec& spec) {
    auto venue = std::make_unique<VenueBuilder>(PropertyRoutingVenue::kPropertyId);
    venue->name("Three Halls").boundary(rect(0.0, 0.0, 200.0, 100.0));
    // The outlines first, so that they are property entities 1 to 3.
    addHall(*venue, PropertyRoutingVenue::kWestBuilding, "West Hall", 10.0);
    addHall(*venue, PropertyRoutingVenue::kMiddleBuilding, "Middle Hall", 80.0);
    addHall(*venue, PropertyRoutingVenue::kEastBuilding, "East Hall", 150.0);
    // Added before any entrance, or kWest1 to kNorth2 would name other nodes.
    venue->outdoorPathway(rect(42.0, 43.0, 78.0, 47.0), {{48.0, 45.0}, {72.0, 45.0}}, "West walkway")
        .outdoorPathway(rect(112.0, 43.0, 148.0, 47.0), {{118.0, 45.0}, {142.0, 45.0}}, "East walkway")
        .outdoorPathway(rect(60.0, 86.0, 105.0, 90.0), {{65.0, 88.0}, {100.0, 88.0}}, "North path");
    addEntrances(*venue, PropertyRoutingVenue::kWestBuilding, spec.westExits);
    // The order fixes the indexes: entrance 0 is the west door, entrance 1 the east.
    addEntrances(*venue, PropertyRoutingVenue::kMiddleBuilding,
                 {{{80.0, 45.0}, {76.0, 45.0}, spec.crossingWestType},
                  {{110.0, 45.0}, {114.0, 45.0}, spec.crossingEastType}});
    addEntrances(*venue, PropertyRoutingVenue::kEastBuilding, spec.eastEntrances);
    return venue;
}

void installPropertyRoutingVenue(const VenueBuilder& venue) {
    for (const int buildingId : {PropertyRoutingVenue::kWestBuilding, PropertyRoutingVenue::kMiddleBuilding,
                                 PropertyRoutingVenue::kEastBuilding}) {
        installVenueBuilding(venue, buildingId)
            ->setBuildingParams(std::make_shared<BuildingParams>(venue.buildingParams(buildingId)));
    }
}

}  // namespace VelnoraCpp::TestSupport
