/*
 * Builds a two-building venue with chained builder calls and loads it into the MapDataManager
 * singleton for route tests. The order of the building calls fixes the ids: the header's node
 * constants count pathway nodes first and then doors, in the order they are added here, so a call
 * moved or inserted shifts the constants after it. Installing is a second step that reads the
 * finished venue and leaves it unchanged, because the restricted transition goes into a copy.
 */
#include "tests/support/WingLoopVenue.h"

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

namespace {

using V = WingLoopVenue;

// A door entity of 1 m around `door` on floor 0.
void addDoor(BuildingBuilder& building, XY door, XY outside, const char* name, int type) {
    // The square reaches 0.5 m to each side: the door at (40, 60) gets (39.5, 59.5)-(40.5, 60.5)
    // and so straddles the outline's edge at y = 60.
    building.entrance(0, rect(door.x - 0.5, door.y - 0.5, door.x + 0.5, door.y + 0.5), door, outside, name,
                      type);
}

constexpr int kPrimary = 10;
constexpr int kBuildingToBuilding = 50;

}  // namespace

std::unique_ptr<VenueBuilder> wingLoopVenue() {
    auto venue = std::make_unique<VenueBuilder>(V::kPropertyId);
    venue->name("Wing Loop").boundary(rect(0.0, 0.0, 200.0, 120.0));
    // The outlines first, so that they are property entities 1 and 2.
    BuildingBuilder& wings = venue->building(V::kWings);
    wings.name("Twin Wings").outline(rect(10.0, 60.0, 190.0, 100.0)).defaultFloor(0);
    BuildingBuilder& link = venue->building(V::kLinkHall);
    link.name("Link Hall").outline(rect(70.0, 10.0, 130.0, 40.0)).defaultFloor(0);

    // West before east gives the west nodes 10001 to 10004 and the east nodes 10005 to 10008. The
    // corridors end at x = 60 and begin again at x = 140, which leaves the wings unjoined.
    wings.floor(0)
        .pathway(rect(12.0, 76.0, 60.0, 84.0), {{15.0, 80.0}, {30.0, 80.0}, {45.0, 80.0}, {58.0, 80.0}},
                 "West wing")
        .pathway(rect(140.0, 76.0, 188.0, 84.0), {{142.0, 80.0}, {155.0, 80.0}, {170.0, 80.0}, {185.0, 80.0}},
                 "East wing");
    link.floor(0).pathway(rect(70.0, 21.0, 130.0, 29.0),
                          {{72.0, 25.0}, {90.0, 25.0}, {110.0, 25.0}, {128.0, 25.0}}, "Link corridor");

    venue->outdoorPathway(rect(36.0, 22.0, 64.0, 54.0), {{40.0, 50.0}, {60.0, 25.0}}, "West walkway")
        .outdoorPathway(rect(136.0, 22.0, 164.0, 54.0), {{140.0, 25.0}, {160.0, 50.0}}, "East walkway")
        .outdoorPathway(rect(116.0, 106.0, 174.0, 114.0), {{170.0, 110.0}, {120.0, 110.0}}, "North path");

    // Each door takes the next node id of its building and its outside point the next property
    // node, here 10009 and 7. The service door has to stay the link hall's third, since
    // installWingLoopVenue finds it by index 2.
    addDoor(wings, {40.0, 60.0}, {40.0, 56.0}, "West wing door", kPrimary);
    addDoor(wings, {160.0, 60.0}, {160.0, 56.0}, "East wing south door", kBuildingToBuilding);
    addDoor(wings, {170.0, 100.0}, {170.0, 104.0}, "East wing north door", kBuildingToBuilding);
    addDoor(link, {70.0, 25.0}, {66.0, 25.0}, "Link west door", kBuildingToBuilding);
    addDoor(link, {130.0, 25.0}, {134.0, 25.0}, "Link east door", kBuildingToBuilding);
    addDoor(link, {95.0, 10.0}, {95.0, 6.0}, "Service door", kPrimary);
    return venue;
}

void installWingLoopVenue(const VenueBuilder& venue, int withoutParamsBuildingId) {
    for (const int buildingId : {V::kWings, V::kLinkHall}) {
        const std::shared_ptr<TestBuildingDataUI> building = installVenueBuilding(venue, buildingId);
        // The default of 0 matches neither building id, so both get their parameters.
        if (buildingId != withoutParamsBuildingId) {
            building->setBuildingParams(std::make_shared<BuildingParams>(venue.buildingParams(buildingId)));
        }
    }
    // The property data again, with the service door's transition restricted (staff only).
    const int serviceTransition =
        venue.buildings().at(V::kLinkHall)->entranceIds().at(2).propertyTransitionId;
    PositioningProto::PropertyTransitions transitions = venue.propertyTransitions();
    for (auto& pair : *transitions.mutable_transitions()) {
        if (pair.key() == serviceTransition) pair.mutable_value()->set_restricted(true);
    }
    // Replacing one entry in a copy of the items keeps the other property data as the builder made
    // it.
    HashMap<int, ByteArray> items = venue.propertyItems();
    items.set(EnumsProto::PROPERTY_DATA_TYPE_TRANSITIONS, VenueBuilder::toByteArray(transitions));
    MapDataManager::getInstance()->putPropertyData(V::kPropertyId,
                                                   std::make_shared<PropertyData>(V::kPropertyId, items, 1));
}

}  // namespace VelnoraCpp::TestSupport
