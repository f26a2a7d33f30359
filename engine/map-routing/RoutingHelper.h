#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/map-routing/RoutingCommon.h"

namespace VelnoraCpp {

class BuildingTransitions;
class DistanceTime;
class Entity;
class IMercatorZone;
class Node;
class Route;
class RouteOptions;
class RouteRequest;
class RouteResponse;
class ThreadSafeDistanceMaps;
class Transition;
class Waypoint;

// Class-level operations that every routing flow uses: the graph node that a map position starts from or
// ends at, whether one link of the graph may be used under a request's options and blacklist, the one
// entry point for a route between two graph nodes with the clean-up of the paths it returns, and the
// estimates and route lengths built on them.
//
// Threads: every operation may run on any thread at the same time as the others (the searches call
// validConnection from the shared pool's threads). They keep no state; map data comes from the map-data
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
    // validConnection without a transition, for a search that looked up the building's transitions once
    // (getCachedBuildingTransitions of the nodes' building; null when they are not in memory) instead of
    // once per link. Gives validConnection's result; a link that is not between building nodes of one
    // building is handed to validConnection.
    static bool validBuildingConnection(const Node& from, const Node& to, const RouteOptions& options,
                                        const BuildingTransitions* buildingTransitions,
                                        const RoutingCommon::NodeBlacklistPtr& blacklist);
    // The transitions of the building from cached map data only (never loaded here), or null.
    static std::shared_ptr<BuildingTransitions> getCachedBuildingTransitions(int32_t buildingId);

    // Prepares the caches for a property: a distance map for the property and one for each building of
    // its description (existing maps keep their entries). Nothing without the property's description.
    static void initDistanceMaps(int32_t propertyId, ThreadSafeDistanceMaps& maps);

    // ---- The route between two graph nodes, and the clean-up of node paths.

    // The route from `start` to `end` (nodes of the request's property), start and end included: the
    // building search when both are building nodes of one building (with a request of that building),
    // else the property search across walkways and buildings. The length of a building route is stored
    // in the building's cache under (start, end) unless an entry is there. The path is cleaned up with
    // removeUnnecessaryNodes under the request's options. Empty when no route exists or the map data is
    // missing. May block while the map-data manager loads data; any thread.
    static std::vector<std::shared_ptr<Node>> getAStarRoute(const Node& start, const Node& end,
                                                            const RouteRequest& request,
                                                            ThreadSafeDistanceMaps& maps,
                                                            const RoutingCommon::NodeBlacklistPtr& blacklist);

    // Repeats removeNodesBetweenDuplicateNodesAndLinkedNodes until a pass removes nothing, then trims the
    // ends of a route between buildings once (removeRedundantNodesWhenRoutingBetweenBuildings).
    static void removeUnnecessaryNodes(std::vector<std::shared_ptr<Node>>& path, const RouteOptions& options);

    // Removes at most one stretch of the path: from the first node i (in order) that appears again later
    // on its floor, everything before the farthest copy; or the nodes between i and the farthest later
    // node j on i's floor that i links to straight, when that link is valid under `options`
    // (validConnection). Null nodes are never matched and never serve as i.
    static void removeNodesBetweenDuplicateNodesAndLinkedNodes(std::vector<std::shared_ptr<Node>>& path,
                                                               const RouteOptions& options);

    // For a path whose first and last nodes lie in two different buildings: when the last node is a
    // primary or building-to-building entrance, drops the trailing run of nodes in the last building
    // (kept when only the first node stands before it); when the first node is one, drops the leading run
    // in the first building but its last node. A null node ends a run.
    static void removeRedundantNodesWhenRoutingBetweenBuildings(std::vector<std::shared_ptr<Node>>& path);

    // ---- Routes for an itinerary of stops, the two candidate pickers and the response the host is shown.

    // One route per leg of the itinerary (stop i-1 to stop i, i = 1 .. size - 1): every leg searched as
    // its own item on the caller and the engine's shared pool, each leg's node path cut into runs of one
    // building whose routes are built there too and joined into the leg's route. Successful with no routes
    // for fewer than two stops. The first failed leg in leg order (no path, a null node on it, or a run whose
    // segments could not be cut) makes the response unsuccessful, with that leg's failed route as its only
    // route; a null stop fails its legs. Never null; blocks the caller until every search is done; may block
    // while the map-data manager loads data.
    static std::shared_ptr<RouteResponse> findRoutesGeneral_MultiThread(
        const std::vector<std::shared_ptr<Node>>& itinerary, const RouteRequest& request,
        ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist);

    // The start candidate whose summed straight-line estimate (real metres, requestSimplifiedEstimate) to
    // the nearest candidate of every destination group is smallest, with that sum. `fallback` stands in
    // for a missing estimate, and a value that is not finite counts as FLT_MAX. Null, blacklisted and
    // invalid property candidates are skipped; a group with no usable candidate adds FLT_MAX. Gives
    // (null, FLT_MAX) when no sum is below FLT_MAX and (null, 0) without the property's data; of equal
    // sums the first start in `startNodes` wins. `maps` is not used. Blocks until its items are done.
    static std::pair<std::shared_ptr<Node>, float> findNearestStartNodeToAllDestinationsMultiThread(
        const RouteRequest& request, const std::vector<std::shared_ptr<Node>>& startNodes,
        const std::vector<std::vector<std::shared_ptr<Node>>>& destinationGroups,
        ThreadSafeDistanceMaps& maps, float fallback, const RoutingCommon::NodeBlacklistPtr& blacklist);

    // The candidate with the smallest straight-line estimate (real metres) from `start`, among those that
    // itinerary optimisation's shortlist keeps (the 5 nearest). `fallback` stands in for a missing
    // estimate, and a value that is not finite counts as FLT_MAX. Null, blacklisted and invalid property
    // candidates are skipped. Gives (null, FLT_MAX) when no value is below FLT_MAX and (null, 0) without
    // the property's data or for a null or blacklisted start; of equal values the first in `candidates`
    // wins. `maps` is not used. Blocks until its items are done.
    static std::pair<std::shared_ptr<Node>, float> findNearestDestinationNodeMultiThread(
        const RouteRequest& request, std::shared_ptr<Node> start,
        const std::vector<std::shared_ptr<Node>>& candidates, ThreadSafeDistanceMaps& maps, float fallback,
        const RoutingCommon::NodeBlacklistPtr& blacklist);

    // The response the host is shown: ids, alert ids, success and error of `response`, with every run of
    // intermediate routes joined (Route::appendRoute) into the route that closes it. An intermediate run
    // that no later non-intermediate route closes is dropped. Never null; never changes `response`.
    static std::shared_ptr<RouteResponse> getUIRouteResponse(const RouteResponse& response);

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
    // An estimate along the route between the graph nodes nearest to the two places (getNearestNode
    // without line of sight), under `options` (the alert blacklist is not applied): the building search
    // for two places in one building, else getAStarRoute; the length is converted with the property's own
    // map-to-real factor. Null without the destination property's information, for places in different
    // properties, without a nearest node, or when no route joins the two nodes. Fills the caches; may
    // block while the map-data manager loads data.
    static std::shared_ptr<DistanceTime> requestEstimate(const IMercatorZone& from, const IMercatorZone& to,
                                                         const RouteOptions& options,
                                                         ThreadSafeDistanceMaps& maps);
    // The length in map metres of a node path that may cross buildings and property walkways: building
    // and property link costs within a run of nodes of one building (or of the property, building id -1),
    // the straight line where the path enters or leaves a building, and a whole run's cached length
    // (stored by the searches) in place of the rest of the run. Null nodes are skipped and end a run. 0
    // for fewer than two nodes. Fills the caches.
    static float routeDistance(const std::vector<std::shared_ptr<Node>>& path, const RouteRequest& request,
                               ThreadSafeDistanceMaps& maps);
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
