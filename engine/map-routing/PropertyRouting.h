#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/EntranceExitType.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class BuildingDataUI;
class GeoMagneticInfo;
class Node;
class PropertyData;
class RouteOptions;
class RouteRequest;
class RoutingDataProvider;
class RoutingParams;
class ThreadSafeDistanceMaps;

// Routing across a property: the A* over the property's own node graph (walkways outside and between
// buildings), in which crossing a building from one building-to-building entrance to another is one edge
// whose cost is the length of the building route between them, and the best route between two nodes of
// the property that are not in one building: a leg out of the start building, the property leg and a leg
// into the end building, searched for every candidate exit/entrance pair on the shared pool with pruning
// against the best length found so far.
//
// Every length is in map metres, every id an int. The object keeps only the provider pointer and no
// search state, so one object may run several searches at once on different threads; the caches it
// fills (`ThreadSafeDistanceMaps`) are shared and thread-safe by themselves. Map data comes from the
// provider (which may block the caller while it loads); a null provider behaves as if the property had
// no data. Nothing here throws: failures are empty results, -1, FLT_MAX or false.
//
// Map data is outside input: a stored link length that is negative, not a number or infinite is refused
// by the search (logged), a search whose open nodes all have infinite or undefined estimates ends as if
// no open node were left, and the walk back along the predecessors is bounded by the number of nodes the
// search reached.
class PropertyRouting {
  public:
    // Prefix of this class's log lines.
    static constexpr char kLogTag[] = "PropertyRouting:";

    // The best result of findBestRoutePropertyMultiThread so far, shared by the pair tasks of one call.
    struct BestRouteDistancePair {
        BestRouteDistancePair() = default;

        // Property node where the winning route leaves the start building; -1 for none.
        int startPropertyNodeId = -1;
        // Property node where it enters the end building; -1 for none.
        int endPropertyNodeId = -1;
        // The assembled node sequence: building nodes of the start building, property nodes (with the
        // building nodes of the buildings crossed between unlinked ones), building nodes of the end building.
        std::vector<std::shared_ptr<Node>> bestRoute;
        // Its length in map metres; FLT_MAX while no pair has produced a route.
        float bestDistance = FLT_MAX;
    };

    // Keeps `provider` (not owned, may be null), which must outlive the object.
    explicit PropertyRouting(RoutingDataProvider* provider);

    // ---- Lengths.

    // The length of the property link from `a` to `b` of the request's property: the length stored on
    // `a` for `b` when it is usable, else the straight line in the plane. Directional: a link stored only on
    // `b` gives the straight line. FLT_MAX without property data or when a node is absent.
    float distanceProperty(int a, int b, const RouteRequest& request) const;

    // distanceProperty read from, or stored into, the property's link cache under (property, a, b).
    float distancePropertyAndUpdateMap(int a, int b, const RouteRequest& request,
                                       ThreadSafeDistanceMaps& maps) const;

    // The sum of distancePropertyAndUpdateMap over the consecutive pairs of a property node path; 0 for
    // fewer than two nodes.
    float routeDistanceProperty(const std::vector<int>& path, const RouteRequest& request,
                                ThreadSafeDistanceMaps& maps) const;

    // ---- Node tests and the buildings behind property nodes.

    // Whether a route may start at the property node: it exists and either has no linked transitions or
    // one of them is known, not restricted and a valid transition into the node's zone.
    static bool isPropertyNodeValidStart(const PropertyData& data, int nodeId);
    // Whether a route may end at the property node: as above with a valid transition out of its zone.
    static bool isPropertyNodeValidEnd(const PropertyData& data, int nodeId);

    // The building of the first entrance/exit transition (in the node's set order) on whose property side
    // the node lies; -1 when there is none or the data is missing.
    int findBuildingIdFromPropertyNode(int propertyId, int nodeId) const;

    // The building across an entrance/exit transition of `a` that is also across one of `b`; -1 when no
    // building joins the two property nodes or the data is missing.
    int getBuildingIdConnectingPropertyNodes(int a, int b, int propertyId) const;

    // The property nodes reachable from the property node `node` by crossing the building it enters: the
    // building's building-to-building exits (less the node itself) when the node's entrance is a
    // building-to-building entrance, or an emergency exit and `options.includeRestricted` is set; empty
    // otherwise. `visited` is not consulted.
    HashSet<int> getBuildingConnectedPropertyNodes(const Node& node, const std::unordered_set<int>& visited,
                                                   const RouteOptions& options,
                                                   const PropertyData& data) const;

    // The building node ids of a route through one building, entered at property node `a` and left at
    // property node `b`: from the first pair of valid entrance/exit transitions into one building not in
    // `visited`, the building A* between their building nodes, or just those two ids with
    // `endPointsOnly`. Empty when no pair of transitions qualifies or the building route does not join
    // the two building nodes.
    std::vector<int> getConnectionThroughBuilding(int propertyId, int a, int b,
                                                  const std::unordered_set<int>& visited,
                                                  const RouteOptions& options, ThreadSafeDistanceMaps& maps,
                                                  const RoutingCommon::NodeBlacklistPtr& blacklist,
                                                  bool endPointsOnly) const;

    // The leg between a node inside building `buildingId` and the property node at one of its entrances or
    // exits, along the first valid entrance/exit transition of the property node into that building:
    // entering, building node ids from the transition's building node to `buildingNode`; exiting, from
    // `buildingNode` to the transition's building node. With `endPointsOnly` just those two ids, else the
    // building A* between them under the request (a building-level request). Empty on missing data, when
    // no transition qualifies or when the building route does not join the two nodes.
    std::vector<int> getConnectionThroughBuilding(int buildingNode, int buildingId, int propertyNode,
                                                  bool entering, const RouteRequest& request,
                                                  ThreadSafeDistanceMaps& maps,
                                                  const RoutingCommon::NodeBlacklistPtr& blacklist,
                                                  bool endPointsOnly) const;

    // ---- Searches.

    // The property node ids of a path from `start` to `end` of the request's property, crossing buildings
    // through their building-to-building connectors (each building at most once: crossed buildings are
    // added to `visited`). [start] when the two are equal; empty without property data, its transitions
    // or either node. When `end` cannot be reached, the partial path to the explored node nearest (straight
    // line) to `end`, whose last id is then not `end`. Fills the property and building link caches.
    std::vector<int> getAStarRouteProperty(int start, int end, const RouteRequest& request,
                                           std::unordered_set<int>& visited, ThreadSafeDistanceMaps& maps,
                                           const RoutingCommon::NodeBlacklistPtr& blacklist) const;

    // The start node that is nearest, in the sum over the destination groups of the straight line to the
    // group's nearest node, to all destinations, the first listed of equally near ones; the starts are
    // measured on the caller and the engine's shared pool (WorkerPool). (null, 0) without property data;
    // (null, FLT_MAX) when no start qualifies or a group has no node. `maps` and `penalty` do not change
    // the result. Blocks until every start has been measured.
    std::pair<std::shared_ptr<Node>, float>
    findNearestStartNodeToAllDestinationsMultiThread_PropertySimplified(
        const RouteRequest& request, const std::vector<std::shared_ptr<Node>>& starts,
        const std::vector<std::vector<std::shared_ptr<Node>>>& destinationGroups,
        ThreadSafeDistanceMaps& maps, float penalty) const;

    // ---- The best route between buildings.

    // The route between two nodes of the request's property that are not building nodes of one building:
    // the shortest, over the candidate pairs of a start-building exit and an end-building entrance, of the
    // building leg to the exit, the property leg and the building leg from the entrance; of equally long
    // routes, the pair earliest in the order, whatever the threads. Pairs are ordered shortest straight
    // line first; the first is tried alone, the others on the caller and the engine's shared pool
    // (WorkerPool, up to RoutingCommon::getNumThreads of one thread per 8 pairs), and a pair whose cached or
    // partial length already exceeds the best so far is dropped before its searches. Empty when no pair gives
    // a route or the data is missing. Blocks until every pair has been tried; the request, nodes and
    // blacklist must not change meanwhile.
    std::vector<std::shared_ptr<Node>> findBestRoutePropertyMultiThread(
        const RouteRequest& request, const Node& start, const Node& end, ThreadSafeDistanceMaps& maps,
        const RoutingCommon::NodeBlacklistPtr& blacklist) const;

    // Where a route from `start` may leave: its own id for a property node that is a valid start and not
    // blacklisted; for a building node, the property nodes at the building's primary and
    // building-to-building exits that are not blacklisted and lie on the property's node path.
    HashSet<int> getStartPropertyNodeIds(const PropertyData& data, const Node& start,
                                         const RoutingCommon::NodeBlacklistPtr& blacklist) const;
    // The mirror for the end: a valid end property node, or the building's primary and
    // building-to-building entrances.
    HashSet<int> getEndPropertyNodeIds(const PropertyData& data, const Node& end,
                                       const RoutingCommon::NodeBlacklistPtr& blacklist) const;

    // The candidates for which a complete straight-line estimate (with the building legs' end points) can
    // be made, each set capped at `cap` ids.
    std::pair<HashSet<int>, HashSet<int>> reduceNumberOfEntrancesWithSimplifiedDistanceEstimates(
        const Node& start, const Node& end, const HashSet<int>& startSet, const HashSet<int>& endSet, int cap,
        const RouteRequest& request, ThreadSafeDistanceMaps& maps,
        const RoutingCommon::NodeBlacklistPtr& blacklist) const;

    // Every (start id, end id) of the reduced candidate sets (cap 5000), sorted by the straight line
    // between the two property nodes, shortest first (FLT_MAX for a missing node).
    std::vector<std::pair<int, int>> getOrderedStartEndPropertyNodePairs(
        const Node& start, const Node& end, const PropertyData& data, const HashSet<int>& startSet,
        const HashSet<int>& endSet, const RouteRequest& request, ThreadSafeDistanceMaps& maps,
        const RoutingCommon::NodeBlacklistPtr& blacklist) const;

    // ---- Entrance penalties (charged by building routing too).

    // The penalty of passing an entrance of `type`, the building's parameter as stored (no scaling;
    // `realToMap` changes nothing): primary, emergency, restricted and building-to-building entrances
    // have their own parameter, a secondary entrance and any other value the secondary one.
    static float getEntranceExitPenalty(EntranceExitType type, const RoutingParams& routingParams,
                                        float realToMap);

    // The penalty at a building route's end `node`: the entrance penalty of the building's entrance
    // record for the node's entity when that entity is an entrance/exit structure and the building has
    // parameters; 0 otherwise.
    static float getOutdoorTransitionPenalty(const Node& node, const GeoMagneticInfo& geoMagneticInfo,
                                             const BuildingDataUI& buildingData);

  private:
    RoutingDataProvider* provider_;
};

}  // namespace VelnoraCpp
