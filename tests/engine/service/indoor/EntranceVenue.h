#pragma once

// A venue for the entrance search of a building change and the indoor controller's feasibility check:
// two one-floor halls facing each other across a walkway, with exits and entrances of chosen places and
// types. All coordinates are absolute map metres near map (0, 0), so the real-to-map scale is 1.
//
// Property 3 "Two Halls": boundary (0,0)-(120,80).
//   Walkway (42,34)-(68,56) with property nodes 1 (48,45) and 2 (66,45); north path (56,68)-(100,76) with
//   nodes 3 (62,72) and 4 (98,72), joined to nothing else. Then one property node outside each entrance,
//   linked to the nearest path node.
// Building 1 "West Hall": outline (10,30)-(40,60), floor 0 (id 10), corridor (10,42)-(40,48) with nodes at
//   (12,45), (25,45), (38,45); the exits of EntranceVenueSpec::westExits.
// Building 2 "East Hall": outline (70,30)-(100,60), floor 0 (id 20), corridor (70,42)-(100,48) with nodes
//   at (72,45), (85,45), (98,45); the entrances of EntranceVenueSpec::eastEntrances.
// A user at kUser (30,45) on floor 10 is 10 m from the default exit and 40 m from the west wall of the
// east hall.

#include <memory>
#include <string>
#include <vector>

#include "tests/support/PFVenueSeeding.h"
#include "tests/support/PropertyRoutingVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct EntranceVenue {
    static constexpr int kPropertyId = 3;
    static constexpr int kWestHall = 1;
    static constexpr int kEastHall = 2;
    static constexpr int kWestFloor = 10;
    static constexpr int kEastFloor = 20;
    static constexpr XY kUser{30.0, 45.0};

    // East-hall entrances: the west door facing the walkway, two doors of the west wall equally far from
    // the walkway's node 2, a south door reached the long way round, and a north door whose outside node
    // lies on the north path, which the walkway does not reach.
    static constexpr PropertyVenueEntrance westDoor(int type = 10) {
        return {{70.0, 45.0}, {67.0, 45.0}, type};
    }
    static constexpr PropertyVenueEntrance lowerWestDoor(int type = 10) {
        return {{70.0, 40.0}, {66.0, 40.0}, type};
    }
    static constexpr PropertyVenueEntrance upperWestDoor(int type = 10) {
        return {{70.0, 50.0}, {66.0, 50.0}, type};
    }
    static constexpr PropertyVenueEntrance southDoor(int type = 10) {
        return {{85.0, 30.0}, {85.0, 26.0}, type};
    }
    static constexpr PropertyVenueEntrance northDoor(int type = 10) {
        return {{72.0, 60.0}, {72.0, 64.0}, type};
    }
};

struct EntranceVenueSpec {
    // The west hall's exits; by default one primary exit east (door (40,45), outside (44,45)).
    std::vector<PropertyVenueEntrance> westExits{{{40.0, 45.0}, {44.0, 45.0}, 10}};
    // The east hall's entrances; by default the west door.
    std::vector<PropertyVenueEntrance> eastEntrances{EntranceVenue::westDoor()};
};

namespace entrance_venue_detail {

inline void addHall(VenueBuilder& venue, int buildingId, const std::string& name, double x0,
                    const std::vector<PropertyVenueEntrance>& entrances) {
    BuildingBuilder& b = venue.building(buildingId);
    b.name(name).defaultFloor(0);
    b.floor(0).pathway(rect(x0, 42.0, x0 + 30.0, 48.0),
                       {{x0 + 2.0, 45.0}, {x0 + 15.0, 45.0}, {x0 + 28.0, 45.0}}, "Corridor");
    int k = 0;
    for (const PropertyVenueEntrance& e : entrances) {
        const Ring area = rect(e.door.x - 0.5, e.door.y - 0.5, e.door.x + 0.5, e.door.y + 0.5);
        b.entrance(0, area, e.door, e.outside, name + " door " + std::to_string(++k), e.type);
    }
}

}  // namespace entrance_venue_detail

// The venue described above.
inline std::unique_ptr<VenueBuilder> entranceVenue(const EntranceVenueSpec& spec = EntranceVenueSpec()) {
    auto venue = std::make_unique<VenueBuilder>(EntranceVenue::kPropertyId);
    venue->name("Two Halls").boundary(rect(0.0, 0.0, 120.0, 80.0));
    // The outlines first, so that they are property entities 1 and 2.
    venue->building(EntranceVenue::kWestHall).outline(rect(10.0, 30.0, 40.0, 60.0));
    venue->building(EntranceVenue::kEastHall).outline(rect(70.0, 30.0, 100.0, 60.0));
    venue->outdoorPathway(rect(42.0, 34.0, 68.0, 56.0), {{48.0, 45.0}, {66.0, 45.0}}, "Walkway")
        .outdoorPathway(rect(56.0, 68.0, 100.0, 76.0), {{62.0, 72.0}, {98.0, 72.0}}, "North path");
    entrance_venue_detail::addHall(*venue, EntranceVenue::kWestHall, "West Hall", 10.0, spec.westExits);
    entrance_venue_detail::addHall(*venue, EntranceVenue::kEastHall, "East Hall", 70.0, spec.eastEntrances);
    return venue;
}

// Caches the property data and both halls' positioning data (every part of each building).
inline void installEntranceVenue(const VenueBuilder& venue) {
    installVenueBuildingPos(venue, EntranceVenue::kWestHall);
    installVenueBuildingPos(venue, EntranceVenue::kEastHall);
}

}  // namespace VelnoraCpp::TestSupport
