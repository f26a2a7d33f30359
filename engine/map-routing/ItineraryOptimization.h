#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/Itinerary.h"
#include "engine/map-routing/models/RouteErrorType.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class IMercatorZone;
class IPosition;
class Node;
class PropertyData;
class RouteRequest;
class RoutingDataProvider;
class ThreadSafeDistanceMaps;
class Waypoint;

// Chooses the routing-graph node of every waypoint of a request: the node where the route starts and, for
// every stop, the node where the route reaches it, and returns them as an itinerary. Two strategies:
// in order (the request's order; each stop takes the candidate nearest to the previous stop's node) and
// optimised (greedily the remaining stop whose best candidate is nearest to the current node).
// Nearness is the straight-line estimate or the routing helper's pickers, never a full path search.
//
// Threads: holds only the provider pointer; every call is independent and may run on any thread. The
// calls that fan out run their items on the caller and the engine's shared pool (WorkerPool, at most
// RoutingCommon::getNumThreads threads) and return when every item has; their answers, ties included,
// do not depend on the thread count. The request, the waypoints, the blacklist and the map data
// are only read. Calls may block while the provider loads map data.
class ItineraryOptimization {
  public:
    // Prefix of the class's log lines.
    static constexpr char kLogTag[] = "ItineraryOptimization:";

    // The chosen nodes and the error type: NO_FAILURE, or the failure with the itinerary built so far.
    using Result = std::pair<Itinerary, RouteErrorType>;
    // Ids of the shortlisted start nodes and of the shortlisted destination nodes.
    using NodeIdShortlist = std::pair<HashSet<int>, HashSet<int>>;
    // A start node, a destination node and the distance between them.
    using NodePairDistance = std::pair<std::pair<std::shared_ptr<Node>, std::shared_ptr<Node>>, float>;

    // `provider` is not owned and may be null (every lookup then finds nothing); it must outlive the
    // object.
    explicit ItineraryOptimization(RoutingDataProvider* provider);

    // The itinerary with the stops in request order, each stop at its candidate nearest to the previous
    // node. `position` is the user's position (may be null), used when the request starts from the
    // current location; `blacklist` may be null.
    Result getNodeItineraryGeneral(const RouteRequest& request, std::shared_ptr<const IPosition> position,
                                   ThreadSafeDistanceMaps& maps, RoutingCommon::NodeBlacklistPtr blacklist);
    // The itinerary with the stops in greedy nearest-first order; a stop whose candidates are entrance
    // nodes (a whole building) is visited after every other stop while more than one remains.
    Result getOptimizedNodeItineraryGeneral(const RouteRequest& request,
                                            std::shared_ptr<const IPosition> position,
                                            ThreadSafeDistanceMaps& maps,
                                            RoutingCommon::NodeBlacklistPtr blacklist);

    // The waypoint's candidate nodes that may start a route (property-level nodes only when valid
    // starts); empty without the waypoint's property data.
    std::vector<std::shared_ptr<Node>> getValidStartWaypointNodes(const Waypoint& waypoint);
    // The waypoint's candidate nodes that may end a route (property-level nodes only when valid ends);
    // empty without the waypoint's property data.
    std::vector<std::shared_ptr<Node>> getValidDestinationWaypointNodes(const Waypoint& waypoint);
    // Every candidate node of the waypoint (may hold a node more than once): an entity's own nodes (a
    // building entity's primary and building-to-building entrances), else the nodes near or around its
    // point or locations. Empty for null.
    std::vector<std::shared_ptr<Node>> getAllWaypointNodes(const Waypoint* waypoint);

    // The (start, destination) pair of the shortest straight-line estimate among the 5 x 5 shortlisted
    // candidates, with that distance (`fallbackDistance` for a pair without an estimate); blacklisted
    // nodes are skipped. ((null, null), 0) without the request's property data, ((null, null), FLT_MAX)
    // when no pair qualifies; of equal distances the first pair in the starts' then the destinations' order.
    // Blocks until its items have finished.
    NodePairDistance findNearestStartNodeToDestinationNodePairMultiThread(
        const RouteRequest& request, const std::vector<std::shared_ptr<Node>>& starts,
        const std::vector<std::shared_ptr<Node>>& destinations, ThreadSafeDistanceMaps& maps,
        float fallbackDistance, const RoutingCommon::NodeBlacklistPtr& blacklist);

    // The ids of at most `maxStarts` start nodes and `maxDestinations` destination nodes, taken from the
    // pairs of nearest straight-line estimate; every kept destination is paired with a kept start. Pairs
    // without an estimate are not considered. Class-level: reads no provider.
    static NodeIdShortlist reduceNumberOfPermutationsWithSimplifiedDistanceEstimates(
        const std::vector<std::shared_ptr<Node>>& starts,
        const std::vector<std::shared_ptr<Node>>& destinations, int maxStarts, int maxDestinations);

    // Logs, at verbose level, the label, the time spent, the waypoint's name and ids, and the ids and
    // linked transition ids of the nodes.
    void debugValidNodesAndTransitions(const std::string& label, const Waypoint& waypoint,
                                       const std::vector<std::shared_ptr<Node>>& nodes, float elapsedMs);

  private:
    // The provider's data of the property; null without a provider or data.
    std::shared_ptr<PropertyData> propertyData(int propertyId) const;
    // Adds the start item (and, for the in-order strategy with several start candidates, the first
    // stop): the node nearest to the user's position, or the start waypoint's best candidate. Nothing
    // without either. The error type when the start cannot be placed.
    std::optional<RouteErrorType> addStartItem(const RouteRequest& request,
                                               const std::shared_ptr<const IPosition>& position,
                                               ThreadSafeDistanceMaps& maps,
                                               const RoutingCommon::NodeBlacklistPtr& blacklist,
                                               float penalty, bool optimized, Itinerary& itinerary);
    // The point fallback: the nearest node with line of sight, else the nodes of the parentless entities
    // whose polygon holds the point, else (when `target` is still empty) the nearest node without line
    // of sight.
    void appendNodesNearPoint(const IMercatorZone& point, std::vector<std::shared_ptr<Node>>& target);
    // The valid start nodes of the waypoint (`forStart`), else its valid end nodes.
    std::vector<std::shared_ptr<Node>> getValidWaypointNodes(const Waypoint& waypoint, bool forStart);

    RoutingDataProvider* routingDataProvider_;
};

}  // namespace VelnoraCpp
