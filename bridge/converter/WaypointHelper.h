#pragma once

// Waypoints across the bridge: the SDK layer's searchable items and waypoints down to engine waypoints,
// and engine waypoints up to VelnoraWaypoint. Class-level only and stateless; any thread (a search
// entity's content readings are asked of the content layer).
//
// Going down, bridge ids are narrowed to the engine's 32 bits; a zone or location with an id outside
// that range is left out with an error line rather than cut to another place's id.

#include <memory>

#include "bridge/data/Searchable.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VelnoraWaypoint.h"
#include "engine/map-routing/models/Waypoint.h"

namespace Velnora {

class WaypointHelper {
  public:
    WaypointHelper() = delete;

    // A search entity (VLSearchEntity or a subclass) becomes an entity waypoint of its entity zones, each
    // with the search entity's name, and building id -1 for a property-level search entity (data type 1).
    // Any other item becomes a location waypoint of its locations with its name.
    static std::shared_ptr<VelnoraCpp::Waypoint> convertFrom(const Searchable& searchable);
    // A location waypoint of the waypoint's locations (x, y and z kept) with its name.
    static std::shared_ptr<VelnoraCpp::Waypoint> convertFrom(const VelnoraWaypoint& waypoint);
    // An entity waypoint of the one zone with the empty name.
    static std::shared_ptr<VelnoraCpp::Waypoint> convertFromEntityZone(const VLEntityZone& entityZone);
    // A new VelnoraWaypoint with the engine waypoint's ids, name and locations and, for an entity
    // waypoint, its entity zones; null for null.
    static std::shared_ptr<VelnoraWaypoint> convertTo(const std::shared_ptr<VelnoraCpp::Waypoint>& waypoint);
};

}  // namespace Velnora
