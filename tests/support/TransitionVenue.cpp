/*
 * Describes the venue in a builder, then seeds the map-data manager from it. Two things are not in
 * the builder and are added only at install: the snap distance and the climb of the door
 * transitions.
 */
#include "tests/support/TransitionVenue.h"

#include <memory>
#include <string>

#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "tests/support/PFVenueSeeding.h"

namespace VelnoraCpp::TestSupport {

void addTransitionVenue(VenueBuilder& venue) {
    venue.name("Transition Terrace")
        .boundary(rect(0.0, -10.0, 50.0, 30.0))
        .positioningMode("MODE_POSITIONING");
    venue.building(TransitionVenue::kBuilding).name("Terrace").outline(rect(0.0, 0.0, 40.0, 20.0));
    venue.outdoorPathway(rect(0.0, -8.0, 50.0, -4.0), {{25.0, -6.0}}, "Street");

    BuildingBuilder& building = venue.building(TransitionVenue::kBuilding);
    building.defaultFloor(1);
    for (int number = 1; number <= 3; ++number) {
        building.floor(number)
            .shortName("T" + std::to_string(number))
            .pathway(rect(0.0, 8.0, 40.0, 12.0), {{2.0, 10.0}, {38.0, 10.0}}, "Corridor");
    }
    // Spacing matters against the 6 m snap distance: along the corridor the west door is 4 m from
    // the stairs at x = 10, while the east door is 8 m from the stairs at x = 30 and 12 m from the
    // others.
    building.stairs(1, 2, rect(9.0, 9.0, 11.0, 11.0), {10.0, 10.0});
    building.stairs(2, 3, rect(29.0, 9.0, 31.0, 11.0), {30.0, 10.0});
    building.entrance(2, rect(13.0, 0.0, 15.0, 1.0), {14.0, 10.0}, {14.0, -6.0}, "West door");
    building.entrance(2, rect(21.0, 0.0, 23.0, 1.0), {22.0, 10.0}, {22.0, -6.0}, "East door");
}

void installTransitionVenue(const VenueBuilder& venue) {
    installVenueBuildingPos(venue, TransitionVenue::kBuilding, [](PositioningProto::BuildingParams& params) {
        params.mutable_floordetectparams()->set_snaptotransitiondistancemeters(
            TransitionVenue::kSnapDistanceMeters);
    });
    // The doors' property transitions climb, so that the transition processor takes them as floor
    // transitions.
    PositioningProto::PropertyTransitions transitions = venue.propertyTransitions();
    // Changes a local message only; the const builder keeps its own transitions.
    for (auto& pair : *transitions.mutable_transitions()) pair.mutable_value()->set_deltaheight(3.0);
    HashMap<int32_t, ByteArray> items = venue.propertyItems();
    items.set(EnumsProto::PROPERTY_DATA_TYPE_TRANSITIONS, VenueBuilder::toByteArray(transitions));
    // Comes after the building's seeding, so this property data, with just the transitions item
    // replaced, is the last handed to the manager.
    MapDataManager::getInstance()->putPropertyData(
        venue.propertyId(), std::make_shared<PropertyData>(venue.propertyId(), items, 1));
}

}  // namespace VelnoraCpp::TestSupport
