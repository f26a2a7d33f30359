#pragma once

#include <memory>

#include "engine/map-routing/RoutingCommon.h"

namespace VelnoraCpp {

class DistanceTime;
class Entity;
class IMercatorZone;
class Node;
class Route;
class RouteOptions;
class ThreadSafeDistanceMaps;
class Transition;
class Waypoint;

// Class-level operations that every routing flow uses: the graph node that a map position starts from or
// ends at, and whether one link of the graph may be used under a request's options and blacklist.
//
// Threads: every operation may run on any thread at the same time as the others (the searches call
// validConnection from their pool threads). They keep no state; map data comes from the map-data
// manager's singleton, which has its own locks.
class RoutingHelper {
  public:
    // Prefix of the helper's log lines.
    static constexpr char kLogTag[] = "RoutingHelper:";

    RoutingHelper() = delete;

    // The routing-graph node nearest to the zone's point (planar distance in map metres): in the zone's
    // building, preferring nodes with line of sight to the point (on the zone's floor); at property level
    // when the building has no data. With requireLineOfSight a node without line of sight is returned only
    // when the point lies inside a routable entity. Null when no node qualifies, or when the zone's point
    // is not finite. May block while the map-data manager loads the building or property.
    static std::shared_ptr<Node> getNearestNode(const IMercatorZone& zone, bool requireLineOfSight);

    // Whether the link from `from` to `to` may be used: neither end blacklisted; without a transition, the
    // nodes are linked and a shared transition (from cached map data only, never loaded here) is valid, or
    // the nodes share a floor; with a transition, the link runs along it (or against it when it is
    // reversible) and the options allow its restriction, accessibility and type. Refusals with a reason
    // are logged at debug level when RoutingCommon::debug_logging is on.
    static bool validConnection(const Node& from, const Node& to, const RouteOptions& options,
                                const std::shared_ptr<Transition>& transition,
                                const RoutingCommon::NodeBlacklistPtr& blacklist);

    // Prepares the caches for a property: a distance map for the property and one for each building of
    // its description (existing maps keep their entries). Nothing without the property's description.
    static void initDistanceMaps(int32_t propertyId, ThreadSafeDistanceMaps& maps);

    // ---- Estimates and the waypoint and transition tests that route building uses. Every estimate is in
    // real metres and in minutes at a walking speed of 1 m/s.

    // The estimate of a distance: `isMapDistance` says that it is in map metres, which are turned into
    // real metres with Current::map_to_real_scf first. Never null.
    static std::shared_ptr<DistanceTime> requestEstimate(float distance, bool isMapDistance);
    // The sum of the estimates of the route's segments (RoutingCommon::estimateDistanceTime(route)).
    // Never null.
    static std::shared_ptr<DistanceTime> requestEstimate(const Route& route);
    // A straight-line estimate between two places of one property, d * sqrt(2) for their plane distance
    // d (the two legs of a right isosceles triangle over d), plus the building's floor penalty (real
    // metres) per floor between two floors of one building. Reads building data from memory only, so it
    // never blocks. Null for places in different properties, or across floors when the building's data,
    // its info or parameters, or one of the floors are not in memory.
    static std::shared_ptr<DistanceTime> requestSimplifiedEstimate(const IMercatorZone& from,
                                                                   const IMercatorZone& to);
    // True for a location waypoint with exactly one location, and for an entity waypoint with one
    // entity zone whose entity has no routing nodes and has a map point. False for null. May block while
    // the map-data manager loads the entity's data.
    static bool isPointOfInterestWithoutNodes(std::shared_ptr<Waypoint> waypoint);
    // True when the waypoint marks a point inside a building's outline whose building map cannot be had:
    // one of its locations, or the map point of its one property-level entity without routing nodes.
    // False for null. May block while the map-data manager loads data.
    static bool isPropertyPointOfInterestInsideBuilding(std::shared_ptr<Waypoint> waypoint);
    // The entity of the building outline (a property polygon of a building id of 1 or more, within radius
    // 30 of the spatial grid) that holds the place's point, or null; null without property data. May
    // block while the map-data manager loads the property.
    static std::shared_ptr<Entity> getPropertyEntityIfInsideBuilding(const IMercatorZone& place);
    // True exactly for a property-level transition (map-data type 1) of a type at which a property route
    // segment ends: subway or train station, bus stop, shuttle or gate. False for null.
    static bool splitPropertyRouteSegmentAtThisTransition(std::shared_ptr<Transition> transition);
};

}  // namespace VelnoraCpp
