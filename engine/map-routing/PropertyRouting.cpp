/*
 * Searches routes over a property's outdoor node graph, crossing buildings whose doors join two
 * property nodes, and picks the shortest route between ends that may lie inside buildings. A
 * best-route call turns each end into candidate property nodes, orders the pairs by straight line,
 * then measures pairs as start-building, property and end-building legs, with the legs inside
 * buildings left to BuildingRouting. Lengths are shared through ThreadSafeDistanceMaps. A property
 * path must be searched before it is measured, because the search stores the crossings that the
 * measuring reads back. FLT_MAX stands for no usable length, an empty vector for no route.
 */
#include "engine/map-routing/PropertyRouting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>

#include "engine/core/Common.h"
#include "engine/core/TransitionType.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/GeoMagneticInfo.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RoutingDataProvider.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/ThreadSafe.h"
#include "engine/utils/tools/WorkerPool.h"

// Design of the property search. Per search, one hash map holds each reached node's cost so far (g),
// estimated total (f), predecessor and whether it is open or closed; the open set is a hash set scanned
// for the strictly least f (the first in its order wins ties). A closed node is never reopened, though a
// cheaper estimate still overwrites its g, f and predecessor. A node whose estimate is not below FLT_MAX
// (an infinite crossing, an overflow, not a number) is never selected: when only such nodes are open the
// search ends as if none were, and returns the partial path to the closed node nearest the end.
//
// The best-pair search runs one task per candidate pair, taken in pair order by the calling thread and the
// shared pool's threads (WorkerPool). The tasks meet only in the best holder (a ThreadSafe, written in
// its exclusive section: a shorter route, or one as long from a pair earlier in the order, replaces the
// holder's, so a stale read can waste work but never install a longer route nor change the winner) and in
// the shared link caches.

namespace VelnoraCpp {
namespace {

constexpr const char* kTag = PropertyRouting::kLogTag;
// The candidate cap of the pair ordering.
constexpr int kPairCandidateCap = 5000;
// The fewest pairs that the best-pair search gives a thread of their own.
constexpr size_t kPairsPerThread = 8;

// A stored link length that the search may use: finite and not negative.
bool isUsableLength(float length) { return std::isfinite(length) && length >= 0.0f; }

// An estimate that may be selected: below FLT_MAX (so neither infinite nor not a number).
bool isSelectable(float f) { return f < FLT_MAX; }

// Whether `nodeId` is the end of `t` whose building id is -1 (the property side).
bool isOnPropertySide(const Transition& t, int nodeId) {
    // Node id and building id are tested on the same end, because a number alone does not say
    // whether it means a property node or a building node. For a transition from (building -1,
    // node 5) to (building 3, node 40) the result is true for 5 and false for 40.
    return (t.getStartNodeId() == nodeId && t.getStartBuildingId() == -1) ||
           (t.getEndNodeId() == nodeId && t.getEndBuildingId() == -1);
}

// The transition's building: its start building id when that is 1 or more, else its end building id.
int transitionBuilding(const Transition& t) {
    // The start end is preferred when both ends name a building. Ends -1 and 3 give 3, ends 3 and
    // 7 give 3, and ends -1 and -1 give -1, so a caller can still receive an id that names no
    // building.
    return t.getStartBuildingId() >= 1 ? t.getStartBuildingId() : t.getEndBuildingId();
}

// The node at the end of `t` that transitionBuilding names.
int transitionBuildingNode(const Transition& t) {
    // Must branch on the same condition as transitionBuilding, or the node returned would belong
    // to the other end than the building id it is used with.
    return t.getStartBuildingId() >= 1 ? t.getStartNodeId() : t.getEndNodeId();
}

// The building across `t` from property node `nodeId`: the end building when the node is the start on
// the property side, else the start building.
int buildingAcross(const Transition& t, int nodeId) {
    // Unlike transitionBuilding, this depends on the side the node is on. The node must already
    // have passed isOnPropertySide: for another id the expression falls through to the start
    // building, whatever that end is.
    return t.getStartNodeId() == nodeId && t.getStartBuildingId() == -1 ? t.getEndBuildingId()
                                                                        : t.getStartBuildingId();
}

// The provider's data of the property; null without a provider.
std::shared_ptr<PropertyData> propertyDataOf(RoutingDataProvider* provider, int propertyId) {
    return provider != nullptr ? provider->providePropertyData(propertyId) : nullptr;
}

// The options of a request, or the defaults when it has none.
RouteOptions optionsOf(const RouteRequest& request) {
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    return options != nullptr ? *options : RouteOptions();
}

std::string joinIds(const std::vector<int>& ids) {
    std::ostringstream text;
    for (const int id : ids) text << id << " ";
    return text.str();
}

template <typename Set>
std::string joinSet(const Set& ids) {
    std::ostringstream text;
    for (const int id : ids) text << id << ", ";
    return text.str();
}

// The length of the property link from `a` to `b`: the stored length when usable, else the straight line;
// FLT_MAX when the straight line is not finite.
float linkLength(const Node& a, const Node& b) {
    // Only a's own links are looked up, so the result can differ by direction. With a stored 12.5
    // from a to b the result is 12.5; a stored negative or infinite length is passed over and the
    // straight line is used instead.
    const auto& linked = a.getLinkedNodes();
    const auto stored = linked.find(b.getNodeId());
    if (stored != linked.end() && isUsableLength(stored->second)) return stored->second;
    const float line = MathCalc::distance(a, b);
    return std::isfinite(line) ? line : FLT_MAX;
}

// A missing node gives FLT_MAX rather than zero, so an unknown step cannot look like the cheapest
// one.
float linkLength(const PropertyData& data, int a, int b) {
    const std::shared_ptr<Node> nodeA = data.getNode(a);
    const std::shared_ptr<Node> nodeB = data.getNode(b);
    if (nodeA == nullptr || nodeB == nullptr) return FLT_MAX;
    return linkLength(*nodeA, *nodeB);
}

// Two tasks may compute the same link at once; both derive it from the same map data, so it does
// not matter which one stores it. The (property, a, b) key is also the one under which building
// crossings and whole pair lengths are kept.
float cachedLinkLength(const PropertyData& data, int propertyId, int a, int b, ThreadSafeDistanceMaps& maps) {
    if (const std::optional<float> cached = maps.getPropertyLink(propertyId, a, b)) return *cached;
    const float d = linkLength(data, a, b);
    maps.addToProperty(propertyId, a, b, d);
    return d;
}

// The straight line between two nodes in the plane; FLT_MAX when either is null or the line is not finite.
float straightLine(const std::shared_ptr<Node>& a, const std::shared_ptr<Node>& b) {
    if (a == nullptr || b == nullptr) return FLT_MAX;
    const float line = MathCalc::distance(*a, *b);
    return std::isfinite(line) ? line : FLT_MAX;
}

// PairSearch::evaluate and the property A* call this before they read or store a link of the
// building, so that there is a map to hold it.
void ensureBuildingMap(ThreadSafeDistanceMaps& maps, int buildingId) {
    if (!maps.hasBuilding(buildingId)) maps.initBuilding(buildingId);
}

// The valid-start (intoZone) or valid-end test of a property node.
bool isPropertyNodeValid(const PropertyData& data, int nodeId, bool intoZone) {
    // A node with no transitions is a plain outdoor node and passes. A node with transitions needs
    // at least one that is not restricted and that allows the wanted direction, so one usable door
    // among several is enough. Transition ids without a record are skipped, and a missing node
    // fails.
    const std::shared_ptr<Node> node = data.getNode(nodeId);
    if (node == nullptr) return false;
    if (node->getLinkedTransitionIds().empty()) return true;
    const std::shared_ptr<PropertyTransitions> transitions = data.getPropertyTransitions();
    if (transitions == nullptr) return false;
    for (const int id : node->getLinkedTransitionIds()) {
        const std::shared_ptr<Transition> t = transitions->getTransitionMap().get(id);
        if (t == nullptr || t->isRestricted()) continue;
        if (intoZone ? t->isValidTransitionToZone(*node) : t->isValidTransitionFromZone(*node)) return true;
    }
    return false;
}

// ---- The property A*.

struct SearchNode {
    // The defaults fit the start node, whose cost is zero and which has no predecessor.
    // hasCameFrom carries that fact as a flag, because cameFrom's default 0 is an ordinary int
    // that could also be a node id.
    float g = 0.0f;
    float f = FLT_MAX;
    int cameFrom = 0;
    bool hasCameFrom = false;
    bool closed = false;
};

using SearchNodes = std::unordered_map<int, SearchNode>;

// The path from `start` to `last` along the predecessors, or empty (logged) when the walk does not reach
// `start` within as many steps as the search reached nodes.
std::vector<int> walkBack(const SearchNodes& nodes, int start, int last) {
    // Collects from the last node backwards and reverses at the end: with 7 reached from 4 and 4
    // from 2, start 2 and last 7 give {7, 4, 2} and then {2, 4, 7}. When last is start the loop
    // does not run and the path is that one node.
    std::vector<int> path{last};
    int id = last;
    while (id != start) {
        const auto it = nodes.find(id);
        // The size test stops a cycle: a walk without repeats holds at most nodes.size() ids, so
        // with 3 reached nodes a path of 4 ids must contain one twice. It matters because a closed
        // node's predecessor can still be overwritten while the search runs.
        if (it == nodes.end() || !it->second.hasCameFrom || path.size() > nodes.size()) {
            debugLog.e("%s getAStarRouteProperty: the predecessors of node %d do not lead back to node %d",
                       kTag, last, start);
            return {};
        }
        id = it->second.cameFrom;
        path.push_back(id);
    }
    return {path.rbegin(), path.rend()};
}

// getStartPropertyNodeIds (`start` true) or getEndPropertyNodeIds of `node`.
HashSet<int> candidatePropertyNodeIds(const PropertyData& data, const Node& node,
                                      const RoutingCommon::NodeBlacklistPtr& blacklist, bool start) {
    // A property node is its own single candidate when it is valid for its role and not
    // blacklisted. A building node is replaced by the property nodes of that building's doors,
    // filtered below. Another level yields an empty set, which leaves the pair list empty and ends
    // the best-route search without a route.
    HashSet<int> result;
    if (node.getMapDataType() == MapDataLevel::kProperty) {
        const bool valid = start ? PropertyRouting::isPropertyNodeValidStart(data, node.getNodeId())
                                 : PropertyRouting::isPropertyNodeValidEnd(data, node.getNodeId());
        if (!RoutingCommon::isBlacklisted(node, blacklist) && valid) result.insert(node.getNodeId());
        return result;
    }
    if (node.getMapDataType() != MapDataLevel::kBuilding) return result;
    const bool debug = RoutingCommon::debug_logging;
    const int buildingId = node.getBuildingId();
    const char* operation = start ? "getStartPropertyNodeIds" : "getEndPropertyNodeIds";
    const char* kind = start ? "exit" : "entrance";
    EnumHashSet<EntranceExitType> types;
    // Only these two entrance types are offered as ways out of or into the end buildings; doors of
    // another type do not become candidates here, whatever the route options say.
    types.insert(PRIMARY_ENTRANCE);
    types.insert(BUILDING_TO_BUILDING_ENTRANCE);
    const HashSet<int> doors =
        start ? data.getValidExitNodes(buildingId, types) : data.getValidEntranceNodes(buildingId, types);
    for (const int id : doors) {
        if (RoutingCommon::isBlacklisted(-1, id, blacklist)) {
            if (debug) {
                debugLog.v("%s %s bId: %d, skipped %s_node_id: %d (blacklisted)", kTag, operation, buildingId,
                           kind, id);
            }
            continue;
        }
        // A door without a link to the outdoor path network is dropped before a pair is built from
        // it; the property A* applies the same test to the exits of a building it crosses.
        if (!data.isNodeLinkedToNodePath(id)) {
            if (debug) {
                debugLog.v("%s %s bId: %d, skipped %s_node_id: %d (not linked to property_node_path)", kTag,
                           operation, buildingId, kind, id);
            }
            continue;
        }
        result.insert(id);
    }
    if (debug) {
        debugLog.v("%s %s bId: %d valid_%s_property_nodes (%d): {%s} %s_property_node_ids (%d): {%s}", kTag,
                   operation, buildingId, kind, static_cast<int>(doors.size()), joinSet(doors).c_str(),
                   start ? "start" : "end", static_cast<int>(result.size()), joinSet(result).c_str());
    }
    return result;
}

// ---- The best-pair search.

// The best pair so far and its place in the pair order. Among pairs of equal length the earliest in the
// order wins, as it does when the pairs are tried one after another, so that the thread count and the
// order in which tasks finish never change the route.
struct RankedBestPair {
    PropertyRouting::BestRouteDistancePair pair;
    // SIZE_MAX marks a holder that no pair has filled; a filled one carries the pair's index in
    // the ordered pair list.
    size_t order = SIZE_MAX;
};

// What every pair task of one findBestRoutePropertyMultiThread call reads.
struct PairSearch {
    // The reference members point at the caller's arguments and locals, so the object must not
    // outlive that call. A null building pointer means that there is no building leg on that side,
    // and evaluate tests for it.
    const PropertyRouting& routing;
    RoutingDataProvider* provider;
    ThreadSafe<RankedBestPair>& best;
    const RouteRequest& request;
    const Node& start;
    const Node& end;
    ThreadSafeDistanceMaps& maps;
    RoutingCommon::NodeBlacklistPtr blacklist;
    std::shared_ptr<PropertyData> data;
    std::shared_ptr<BuildingDataUI> startBuilding;
    std::shared_ptr<BuildingDataUI> endBuilding;

    float currentBest() const {
        // The best length only falls or stays equal, so a value read here can be too high by the
        // time it is used but not too low: a pair dropped against it would be dropped against the
        // newer one too.
        float distance = FLT_MAX;
        best.read([&](const RankedBestPair& b) { distance = b.pair.bestDistance; });
        return distance;
    }

    // A building route between two ids with its length: the cached building link, else the route's
    // length stored as that link. Empty route when the search gives none.
    std::pair<std::vector<int>, float> buildingLeg(const BuildingRouting& buildingRouting,
                                                   const std::vector<int>& ends,
                                                   const RouteRequest& legRequest, int buildingId) const {
        // The route is searched even when its length is cached, because the caller needs the node
        // ids. The length is stored under the same two end points that evaluate looks up, so a
        // later pair using the same door can be dropped before a search runs.
        std::vector<int> route =
            buildingRouting.getAStarRouteBuilding(ends.front(), ends.back(), legRequest, maps, blacklist);
        if (route.empty()) return {{}, 0.0f};
        float length = 0.0f;
        if (const std::optional<float> cached = maps.getBuildingLink(buildingId, ends.front(), ends.back())) {
            length = *cached;
        } else {
            length = buildingRouting.routeDistanceBuilding(route, legRequest, maps);
            maps.addToBuilding(buildingId, ends.front(), ends.back(), length);
        }
        return {std::move(route), length};
    }

    void appendBuildingNodes(std::vector<std::shared_ptr<Node>>& out, const BuildingDataUI& building,
                             const std::vector<int>& ids) const {
        for (const int id : ids) {
            if (std::shared_ptr<Node> node = building.getNode(id)) out.push_back(std::move(node));
        }
    }

    // The building leg between `ends` (the `which` leg, "start" or "end"): its nodes appended to `route`
    // and its length added to `distance`. False (logged) when the pair is to be dropped: no building route,
    // or the length so far is above the best.
    bool addBuildingLeg(const BuildingRouting& buildingRouting, const BuildingDataUI& building,
                        const std::vector<int>& ends, const RouteRequest& legRequest, const char* which,
                        int s, int e, float& distance, std::vector<std::shared_ptr<Node>>& route) const {
        // The length is added before the comparison and the nodes only after it, so a leg refused
        // for its length leaves distance grown and route unchanged. The caller must give the pair
        // up at that point.
        auto [ids, length] = buildingLeg(buildingRouting, ends, legRequest, building.getBuildingId());
        if (ids.empty()) {
            debugLog.v("%s findBestRoute. Skip pN:(%d -> %d), %sBuildingRouteIds.empty", kTag, s, e, which);
            return false;
        }
        distance += length;
        // Strictly less: a pair as long as the best goes on, because it still wins in the holder
        // when it stands earlier in the order. At a best of 90.0, a sum of 90.0 continues and 90.5
        // stops.
        if (const float current = currentBest(); current < distance) {
            debugLog.v("%s findBestRoute. Skip pN:(%d -> %d), routeDist_%s: %.1f > curMinDist: %.1f", kTag, s,
                       e, which, static_cast<double>(distance), static_cast<double>(current));
            return false;
        }
        appendBuildingNodes(route, building, ids);
        return true;
    }

    // Tries the pair at `order` in the pair order.
    void evaluate(int s, int e, size_t order) const {
        // Works from cheap tests to costly ones: cached lengths first, then the end points of the
        // building legs, the property search, the searches of the end buildings, and last the
        // exchange with the shared best. An early return drops the pair, and nothing but the
        // caches has changed by then.
        const int propertyId = request.getPropertyId();
        const bool debug = RoutingCommon::debug_logging;
        const RouteOptions options = optionsOf(request);
        const std::optional<float> cachedPair = maps.getPropertyLink(propertyId, s, e);
        // Building legs can only add to the property leg, so a cached property length above the
        // best settles the pair without a search.
        if (cachedPair && *cachedPair > currentBest()) return;
        if (debug)
            debugLog.v("%s findBestRoutePropertyMultiThread. pId: %d, pN:(%d -> %d)", kTag, propertyId, s, e);
        // A fresh set for each pair, so that the buildings crossed for one pair are not closed to
        // another; the property A* fills it.
        std::unordered_set<int> visited;
        // The part of the total known so far. An unknown property leg counts as 0, which keeps the
        // sums below at or under the real total, so they do not drop a pair that could win.
        const float bound = cachedPair.value_or(0.0f);

        std::vector<int> startEnds;
        std::optional<float> startCached;
        std::unique_ptr<InitRouteRequest> startRequest;
        if (startBuilding != nullptr) {
            const int b = startBuilding->getBuildingId();
            startRequest = std::make_unique<InitRouteRequest>(propertyId, b, options);
            // With end points only, no building search runs: the result is the start node and the
            // building-side node of the door at s. Both ids serve the cache lookup here and the
            // real building search later.
            startEnds = routing.getConnectionThroughBuilding(start.getNodeId(), b, s, false, *startRequest,
                                                             maps, blacklist, true);
            if (startEnds.size() != 2) {
                debugLog.v("%s findBestRoute. Skip pN:(%d -> %d), startBuildingEndPointIds.size: %d", kTag, s,
                           e, static_cast<int>(startEnds.size()));
                return;
            }
            if (debug) {
                debugLog.v(
                    "%s findBestRoute throughBuilding (Start). propertyNodeIds:(%d -> %d) route to start "
                    "property node (%d) via bId: %d => buildingNodeIds: (%d -> %d)",
                    kTag, s, e, s, b, startEnds.front(), startEnds.back());
            }
            ensureBuildingMap(maps, b);
            startCached = maps.getBuildingLink(b, startEnds.front(), startEnds.back());
            if (startCached) {
                const float current = currentBest();
                // With a cached property leg of 120, a cached start leg of 30 and a best of 140,
                // the sum 150 ends the pair here.
                if (bound + *startCached > current) {
                    debugLog.v(
                        "%s findBestRoute. Skip pN:(%d -> %d), dist_b_start_cache: %.1f > curMinDist: %.1f",
                        kTag, s, e, static_cast<double>(*startCached), static_cast<double>(current));
                    return;
                }
            }
        }

        std::vector<int> endEnds;
        std::unique_ptr<InitRouteRequest> endRequest;
        if (endBuilding != nullptr) {
            const int b = endBuilding->getBuildingId();
            endRequest = std::make_unique<InitRouteRequest>(propertyId, b, options);
            // Entering reverses the order: the door's building-side node comes first and the end
            // node last.
            endEnds = routing.getConnectionThroughBuilding(end.getNodeId(), b, e, true, *endRequest, maps,
                                                           blacklist, true);
            if (endEnds.size() != 2) {
                debugLog.v("%s findBestRoute. Skip pN:(%d -> %d), endBuildingEndPointIds.size: %d", kTag, s,
                           e, static_cast<int>(endEnds.size()));
                return;
            }
            if (debug) {
                debugLog.v(
                    "%s findBestRoute throughBuilding (End). propertyNodeIds:(%d -> %d) route to end "
                    "property node (%d) via bId: %d => buildingNodeIds: (%d -> %d)",
                    kTag, s, e, e, b, endEnds.front(), endEnds.back());
            }
            ensureBuildingMap(maps, b);
            if (const std::optional<float> endCached =
                    maps.getBuildingLink(b, endEnds.front(), endEnds.back())) {
                if (bound + startCached.value_or(0.0f) + *endCached > currentBest()) return;
            }
        }

        // The first full search of the pair. Besides the ids it leaves the crossings it priced in
        // the property cache, where routeDistanceProperty picks them up below.
        const std::vector<int> propertyLeg =
            routing.getAStarRouteProperty(s, e, request, visited, maps, blacklist);
        if (propertyLeg.empty()) {
            debugLog.v("%s findBestRoute. Skip pN:(%d -> %d), propertyRouteIds empty", kTag, s, e);
            return;
        }
        // Needed because the A* answers with a partial path when it cannot reach e. Such a path
        // starts at s but ends elsewhere, and without this test its shorter length could win.
        if (propertyLeg.front() != s || propertyLeg.back() != e) {
            debugLog.v(
                "%s findBestRoute. Skip pN:(%d -> %d), propertyRouteIds start/end don't match. pRouteStart: "
                "%d != pNodeId: %d || pRouteEnd: %d != pNodeId: %d",
                kTag, s, e, propertyLeg.front(), s, propertyLeg.back(), e);
            return;
        }
        float distance = 0.0f;
        if (cachedPair) {
            distance = *cachedPair;
        } else {
            distance = routing.routeDistanceProperty(propertyLeg, request, maps);
            // Stored under the pair's own ends, so that another try of (s, e) with the same maps
            // can stop at its first test.
            maps.addToProperty(propertyId, s, e, distance);
        }
        if (const float current = currentBest(); current < distance) {
            debugLog.v("%s findBestRoute. Skip pN:(%d -> %d), dist_route: %.1f > curMinDist: %.1f", kTag, s,
                       e, static_cast<double>(distance), static_cast<double>(current));
            return;
        }

        // The searches of the two end buildings wait until the property leg alone has passed the
        // bound, so a pair that is already too long does not pay for them.
        const BuildingRouting buildingRouting(provider);
        std::vector<std::shared_ptr<Node>> route;
        if (startBuilding != nullptr && !addBuildingLeg(buildingRouting, *startBuilding, startEnds,
                                                        *startRequest, "start", s, e, distance, route)) {
            return;
        }
        debugLog.v("%s (%d -> %d) startBuildingRouteIds_size: %d", kTag, s, e,
                   static_cast<int>(route.size()));

        // Joins the legs into one node list. Two neighbours of the property leg without a link
        // between them were joined by crossing a building, so that building's nodes are put
        // between them: for a leg {5, 9, 12} where only 5 and 9 are linked, the result is 5, 9,
        // the building's nodes, 12. The property level is tested so that the step from the start
        // building's last node to s is not taken for a crossing.
        for (const int p : propertyLeg) {
            if (!route.empty() && route.back()->getMapDataType() == MapDataLevel::kProperty &&
                route.back()->getLinkedNodes().count(p) == 0) {
                const int from = route.back()->getNodeId();
                const int b = routing.getBuildingIdConnectingPropertyNodes(from, p, propertyId);
                const std::shared_ptr<BuildingDataUI> crossed =
                    b >= 1 && provider != nullptr ? provider->provideBuildingData(b) : nullptr;
                if (crossed != nullptr) {
                    // The full route is wanted here, not just its ends. The visited set is empty
                    // because the A* may have put this building into its own set, which could rule
                    // the building out. distance is not touched: the property length includes the
                    // crossing.
                    const std::vector<int> ids = routing.getConnectionThroughBuilding(
                        propertyId, from, p, std::unordered_set<int>(), options, maps, blacklist, false);
                    appendBuildingNodes(route, *crossed, ids);
                }
            }
            if (std::shared_ptr<Node> node = data->getNode(p)) route.push_back(std::move(node));
        }

        if (endBuilding != nullptr) {
            const size_t before = route.size();
            if (!addBuildingLeg(buildingRouting, *endBuilding, endEnds, *endRequest, "end", s, e, distance,
                                route))
                return;
            debugLog.v("%s (%d -> %d) -> endBuildingRouteIds_size: %d", kTag, s, e,
                       static_cast<int>(route.size() - before));
        }

        // Comparison and replacement happen in one exclusive section, since the best can have
        // changed after the last currentBest call. If order 4 arrives first with 80.0, order 2
        // with 80.0 replaces it, and order 6 with 80.0 does not.
        best.sync([&] {
            RankedBestPair& ranked = best.getMutable();
            PropertyRouting::BestRouteDistancePair& holder = ranked.pair;
            // Nothing replaces the empty holder but a length below FLT_MAX, as with one thread.
            const bool earlierTie =
                ranked.order != SIZE_MAX && distance == holder.bestDistance && order < ranked.order;
            // Written as a negated test, so that a length that is not a number, for which both
            // comparisons are false, is turned away.
            if (!(distance < holder.bestDistance || earlierTie)) return;
            if (debug) {
                debugLog.v("%s update bestRouteDistancePair: (%d -> %d) -> %.1f", kTag, s, e,
                           static_cast<double>(distance));
            }
            holder.startPropertyNodeId = s;
            holder.endPropertyNodeId = e;
            holder.bestRoute = std::move(route);
            holder.bestDistance = distance;
            ranked.order = order;
        });
    }
};

}  // namespace

// Keeps the bare pointer, so the provider must live at least as long as this object. It may be
// null: propertyDataOf then gives null and the route searches return empty results.
PropertyRouting::PropertyRouting(RoutingDataProvider* provider) : provider_(provider) {}

// ---- Lengths.

float PropertyRouting::distanceProperty(int a, int b, const RouteRequest& request) const {
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, request.getPropertyId());
    if (data == nullptr) return FLT_MAX;
    return linkLength(*data, a, b);
}

float PropertyRouting::distancePropertyAndUpdateMap(int a, int b, const RouteRequest& request,
                                                    ThreadSafeDistanceMaps& maps) const {
    // The cached value can be a building crossing that the property A* stored for this step.
    // distanceProperty knows only links and straight lines, so a path has to be measured with the
    // same maps its search used.
    if (const std::optional<float> cached = maps.getPropertyLink(request.getPropertyId(), a, b))
        return *cached;
    const float d = distanceProperty(a, b, request);
    maps.addToProperty(request.getPropertyId(), a, b, d);
    return d;
}

float PropertyRouting::routeDistanceProperty(const std::vector<int>& path, const RouteRequest& request,
                                             ThreadSafeDistanceMaps& maps) const {
    // Path {5, 9, 12} with steps of 40 and 25 gives 65; an empty or one-node path gives 0. Writing
    // the test as i + 1 < size() avoids subtracting from an unsigned zero on an empty path.
    float total = 0.0f;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        total += distancePropertyAndUpdateMap(path[i], path[i + 1], request, maps);
    return total;
}

// ---- Node tests and the buildings behind property nodes.

bool PropertyRouting::isPropertyNodeValidStart(const PropertyData& data, int nodeId) {
    return isPropertyNodeValid(data, nodeId, true);
}

bool PropertyRouting::isPropertyNodeValidEnd(const PropertyData& data, int nodeId) {
    return isPropertyNodeValid(data, nodeId, false);
}

// Returns the building of the first linked transition that has a record, has the node on its
// property side and is an entrance; for a node with several such doors, the iteration order of its
// transition ids decides. Failure gives -1, and the property A* takes a result below 1 as no
// crossing.
int PropertyRouting::findBuildingIdFromPropertyNode(int propertyId, int nodeId) const {
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, propertyId);
    const std::shared_ptr<PropertyTransitions> transitions =
        data != nullptr ? data->getPropertyTransitions() : nullptr;
    const std::shared_ptr<Node> node = transitions != nullptr ? data->getNode(nodeId) : nullptr;
    if (node == nullptr) return -1;
    for (const int id : node->getLinkedTransitionIds()) {
        const std::shared_ptr<Transition> t = transitions->getTransitionMap().get(id);
        if (t == nullptr) {
            debugLog.v(
                "%s findBuildingIdFromPropertyNode Property node %d erroneously linked (1) to Transition: %d",
                kTag, nodeId, id);
            continue;
        }
        if (!isOnPropertySide(*t, nodeId)) {
            debugLog.v(
                "%s findBuildingIdFromPropertyNode - Erroneous link (3). enterTransId: %d, pNodeId: %d, (b, "
                "n): (%d, %d) -> (%d, %d)",
                kTag, id, nodeId, t->getStartBuildingId(), t->getStartNodeId(), t->getEndBuildingId(),
                t->getEndNodeId());
            continue;
        }
        if (t->getTransitionType() != ENTRANCE_EXIT_TYPE) {
            debugLog.v(
                "%s getConnectionThroughBuilding Entrance Transitions isn't of type ENTRANCE_EXIT_TYPE",
                kTag);
            continue;
        }
        return transitionBuilding(*t);
    }
    return -1;
}

// Compares the transitions of a with those of b and returns the building that both doors lead
// into. If 9 has a door to building 3 and 12 has another door to building 3, the result is 3. It
// tells evaluate which building to insert between two unlinked neighbours of a property leg.
int PropertyRouting::getBuildingIdConnectingPropertyNodes(int a, int b, int propertyId) const {
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, propertyId);
    const std::shared_ptr<PropertyTransitions> transitions =
        data != nullptr ? data->getPropertyTransitions() : nullptr;
    if (transitions == nullptr) return -1;
    const std::shared_ptr<Node> nodeA = data->getNode(a);
    const std::shared_ptr<Node> nodeB = data->getNode(b);
    if (nodeA == nullptr || nodeB == nullptr) return -1;
    const auto& map = transitions->getTransitionMap();
    for (const int idA : nodeA->getLinkedTransitionIds()) {
        for (const int idB : nodeB->getLinkedTransitionIds()) {
            // One shared transition is one door, not a way in and another way out, so it does not
            // describe a crossing.
            if (idA == idB) {
                debugLog.v("RoutingHelper: 2 unlinked property nodes (%d,%d) are linked by Transition: %d", a,
                           b, idA);
                continue;
            }
            const std::shared_ptr<Transition> tA = map.get(idA);
            if (tA == nullptr || !isOnPropertySide(*tA, a)) {
                debugLog.v("RoutingHelper: Property node %d erroneously linked to Transition: %d", a, idA);
                continue;
            }
            const std::shared_ptr<Transition> tB = map.get(idB);
            if (tB == nullptr || !isOnPropertySide(*tB, b)) {
                debugLog.v("RoutingHelper: Property node %d erroneously linked to Transition: %d", b, idB);
                continue;
            }
            if (tA->getTransitionType() != ENTRANCE_EXIT_TYPE ||
                tB->getTransitionType() != ENTRANCE_EXIT_TYPE)
                continue;
            const int building = buildingAcross(*tA, a);
            if (building == buildingAcross(*tB, b)) return building;
        }
    }
    return -1;
}

// Gives the property nodes at which a walker who enters the building behind node may come out
// again. It lists doors only; whether a path inside joins them is tested later by the property A*.
// An empty result is the ordinary answer for a node that is no crossing point.
HashSet<int> PropertyRouting::getBuildingConnectedPropertyNodes(const Node& node,
                                                                const std::unordered_set<int>& /*visited*/,
                                                                const RouteOptions& options,
                                                                const PropertyData& data) const {
    if (node.getLinkedTransitionIds().empty()) return {};
    const std::shared_ptr<BuildingEntrance> entrance = node.getEntrance();
    if (entrance == nullptr || data.getPropertyTransitions() == nullptr || data.getPropertyNodes() == nullptr)
        return {};
    const int entered = entrance->getBuildingId();
    debugLog.d(
        "%s getBuildingConnectedPropertyNodes: pNodeForEnteringBuilding: (%d, %d, %d, %d), "
        "entering_building_id: %d",
        kTag, node.getPropertyId(), node.getBuildingId(), node.getFloorId(), node.getNodeId(), entered);
    const char* label = nullptr;
    // The type of the door decides whether a crossing is offered. A building-to-building entrance
    // allows it, an emergency exit allows it only with includeRestricted, and another type, a
    // primary entrance included, gives no exits. label feeds the log line only.
    switch (entrance->getEntranceExitType()) {
        case BUILDING_TO_BUILDING_ENTRANCE:
            label = "BuildingToBuildingEntrance";
            break;
        case EMERGENCY_EXIT:
            if (!options.includeRestricted) return {};
            label = "EmergencyExit";
            break;
        default:
            return {};
    }
    // The exits are building-to-building doors even when the way in is an emergency exit. The
    // entering node is removed so that the building is not offered as a way back to the same door.
    EnumHashSet<EntranceExitType> types;
    types.insert(BUILDING_TO_BUILDING_ENTRANCE);
    HashSet<int> result = data.getValidExitNodes(entered, types);
    result.remove(node.getNodeId());
    if (RoutingCommon::debug_logging) {
        const std::shared_ptr<BuildingDataUI> building =
            provider_ != nullptr ? provider_->provideBuildingData(entered) : nullptr;
        const std::shared_ptr<BuildingInfo> info =
            building != nullptr ? building->getBuildingInfo() : nullptr;
        const std::string name =
            info != nullptr ? info->getName() + "(" + std::to_string(entered) + ")" : std::to_string(entered);
        debugLog.v(
            "%s getBuildingConnectedPropertyNodes: exiting_building: %s %s p_node_to_building: (%d, %d, %d, "
            "%d) => TransitionIds: [%s] => P_NodeIds: [%s]",
            kTag, name.c_str(), label, node.getPropertyId(), node.getBuildingId(), node.getFloorId(),
            node.getNodeId(), joinSet(node.getLinkedTransitionIds()).c_str(), joinSet(result).c_str());
    }
    return result;
}

std::vector<int> PropertyRouting::getConnectionThroughBuilding(
    int propertyId, int a, int b, const std::unordered_set<int>& visited, const RouteOptions& options,
    ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist,
    bool endPointsOnly) const {
    // Walks from property node a to property node b through one building. Transitions of a are
    // paired with transitions of b until two doors of the same building pass the connection
    // checks. The result holds building node ids, without a and b: either the two door nodes or
    // the full route between them. Empty means no connection.
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, propertyId);
    const std::shared_ptr<PropertyTransitions> transitions =
        data != nullptr ? data->getPropertyTransitions() : nullptr;
    if (transitions == nullptr) return {};
    const std::shared_ptr<Node> nodeA = data->getNode(a);
    const std::shared_ptr<Node> nodeB = data->getNode(b);
    if (nodeA == nullptr || nodeB == nullptr) return {};
    const bool debug = RoutingCommon::debug_logging;
    if (debug) {
        debugLog.v(
            "%s getConnectionThroughBuilding: pId: %d pNodes: (%d -> %d) Already_Visited_Bs (%s) "
            "A_Linked_Trans_Ids (%s) B_Linked_Trans_Ids (%s)",
            kTag, propertyId, a, b, joinSet(visited).c_str(),
            joinSet(nodeA->getLinkedTransitionIds()).c_str(),
            joinSet(nodeB->getLinkedTransitionIds()).c_str());
    }
    const auto& map = transitions->getTransitionMap();
    for (const int idA : nodeA->getLinkedTransitionIds()) {
        const std::shared_ptr<Transition> tA = map.get(idA);
        if (tA == nullptr) {
            if (debug) {
                debugLog.v(
                    "%s getConnectionThroughBuilding (%d -> %d), Property node %d erroneously linked (1) to "
                    "Transition: %d",
                    kTag, a, b, a, idA);
            }
            continue;
        }
        if (!isOnPropertySide(*tA, a)) {
            if (debug) {
                debugLog.v(
                    "%s getConnectionThroughBuilding (%d -> %d) - Erroneous link (3). enterTransId: %d, "
                    "pNodeId: %d, (b, n): (%d, %d) -> (%d, %d)",
                    kTag, a, b, idA, a, tA->getStartBuildingId(), tA->getStartNodeId(),
                    tA->getEndBuildingId(), tA->getEndNodeId());
            }
            continue;
        }
        if (visited.count(tA->getEndBuildingId()) > 0) {
            if (debug) {
                debugLog.v(
                    "%s getConnectionThroughBuilding (%d -> %d) skip due to already visited end building: %d",
                    kTag, a, b, tA->getEndBuildingId());
            }
            continue;
        }
        if (tA->getTransitionType() != ENTRANCE_EXIT_TYPE) {
            if (debug) {
                debugLog.v(
                    "%s getConnectionThroughBuilding (%d -> %d) Entrance Transitions isn't of type "
                    "ENTRANCE_EXIT_TYPE",
                    kTag, a, b);
            }
            continue;
        }
        // Building id and node id are taken from the same end of the transition, so xA is the node
        // just inside a's door.
        const int x = transitionBuilding(*tA);
        const int xA = transitionBuildingNode(*tA);
        const std::shared_ptr<BuildingDataUI> building = provider_->provideBuildingData(x);
        const std::shared_ptr<Node> nodeXA = building != nullptr ? building->getNode(xA) : nullptr;
        if (nodeXA == nullptr) continue;
        for (const int idB : nodeB->getLinkedTransitionIds()) {
            if (idB == idA) {
                if (debug) {
                    debugLog.v(
                        "%s getConnectionThroughBuilding (%d -> %d) 2 unlinked property nodes are linked by "
                        "Transition: %d",
                        kTag, a, b, idA);
                }
                continue;
            }
            const std::shared_ptr<Transition> tB = map.get(idB);
            if (tB == nullptr) {
                if (debug) {
                    debugLog.v(
                        "%s getConnectionThroughBuilding (%d -> %d) Property node %d erroneously linked (2) "
                        "to "
                        "Transition: %d",
                        kTag, a, b, b, idB);
                }
                continue;
            }
            if (tB->getTransitionType() != ENTRANCE_EXIT_TYPE) {
                if (debug) {
                    debugLog.v(
                        "%s getConnectionThroughBuilding (%d -> %d) Exit Transitions isn't of type "
                        "ENTRANCE_EXIT_TYPE",
                        kTag, a, b);
                }
                continue;
            }
            // Entering building 3 and leaving building 7 is not a crossing; both doors must belong
            // to x.
            if (transitionBuilding(*tB) != x) continue;
            const int xB = transitionBuildingNode(*tB);
            const std::shared_ptr<Node> nodeXB = building->getNode(xB);
            if (nodeXB == nullptr) continue;
            // Both doors are checked in walking direction, a to xA and then xB to b, so the answer
            // for (a, b) says nothing about (b, a).
            if (!RoutingHelper::validConnection(*nodeA, *nodeXA, options, tA, blacklist) ||
                !RoutingHelper::validConnection(*nodeXB, *nodeB, options, tB, blacklist)) {
                continue;
            }
            std::vector<int> path;
            if (endPointsOnly) {
                path = {xA, xB};
            } else {
                const InitRouteRequest buildingRequest(propertyId, x, options);
                path = BuildingRouting(provider_).getAStarRouteBuilding(xA, xB, buildingRequest, maps,
                                                                        blacklist);
            }
            // The building search may come back empty or with other ends, which would leave a gap
            // in the joined route. The first pair of doors to reach this point decides: on a
            // failure the call returns empty and does not try the remaining pairs.
            if (path.empty() || path.front() != xA || path.back() != xB) {
                if (debug) {
                    debugLog.v(
                        "%s getConnectionThroughBuilding (%d -> %d) bId: %d (%d -> %d) Failed due to empty "
                        "path or non-matching start/end nodes",
                        kTag, a, b, x, xA, xB);
                }
                return {};
            }
            if (debug) {
                debugLog.v("%s getConnectionThroughBuilding (%d -> %d) bId: %d b_n_Id_Path: [ %s]", kTag, a,
                           b, x, joinIds(path).c_str());
            }
            return path;
        }
    }
    return {};
}

std::vector<int> PropertyRouting::getConnectionThroughBuilding(
    int buildingNode, int buildingId, int propertyNode, bool entering, const RouteRequest& request,
    ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist,
    bool endPointsOnly) const {
    // Joins a node inside a building with a property node at one of its doors. entering chooses
    // the direction, and the result is in walking order: door to inner node when entering, inner
    // node to door when leaving. propertyNode itself is not part of the result.
    if (provider_ == nullptr) return {};
    const std::shared_ptr<PropertyData> data = provider_->providePropertyData(request.getPropertyId());
    const std::shared_ptr<PropertyTransitions> transitions =
        data != nullptr ? data->getPropertyTransitions() : nullptr;
    if (transitions == nullptr) return {};
    const std::shared_ptr<BuildingDataUI> building = provider_->provideBuildingData(buildingId);
    if (building == nullptr) return {};
    debugLog.d("%s getConnectionThroughBuilding: bId: %d => startBuildingNode: %d, exitPropertyNode: %d",
               kTag, building->getBuildingId(), buildingNode, propertyNode);
    const std::shared_ptr<Node> inside = building->getNode(buildingNode);
    const std::shared_ptr<Node> outside = data->getNode(propertyNode);
    if (inside == nullptr || outside == nullptr) return {};
    const RouteOptions options = optionsOf(request);
    const auto& map = transitions->getTransitionMap();
    for (const int id : outside->getLinkedTransitionIds()) {
        const std::shared_ptr<Transition> t = map.get(id);
        if (t == nullptr || !isOnPropertySide(*t, propertyNode)) {
            if (RoutingCommon::debug_logging) {
                debugLog.v("%s: Property node %d erroneously linked to Transition: %d", kTag, propertyNode,
                           id);
            }
            continue;
        }
        if (t->getTransitionType() != ENTRANCE_EXIT_TYPE) continue;
        int sideId = 0;
        // Accepts the transition in either stored direction, as long as its other end is in
        // buildingId. For (-1, 50) to (3, 7), property node 50 and building 3 give 7, the node
        // just inside the door; with building 4 the transition is skipped.
        if (t->getStartNodeId() == propertyNode && t->getStartBuildingId() == -1 &&
            t->getEndBuildingId() == buildingId) {
            sideId = t->getEndNodeId();
        } else if (t->getEndNodeId() == propertyNode && t->getEndBuildingId() == -1 &&
                   t->getStartBuildingId() == buildingId) {
            sideId = t->getStartNodeId();
        } else {
            continue;
        }
        const std::shared_ptr<Node> side = building->getNode(sideId);
        // The connection is tested the way it is walked, so entering and leaving by the same door
        // are judged separately.
        const bool valid =
            side != nullptr &&
            (entering ? RoutingHelper::validConnection(*outside, *side, options, t, blacklist)
                      : RoutingHelper::validConnection(*side, *outside, options, t, blacklist));
        if (!valid) {
            debugLog.d(entering ? "%s Invalid Connection (Entering Building : %d at TransitionId: %d)"
                                : "%s Invalid Connection (Exiting Building : %d at TransitionId: %d)",
                       kTag, buildingId, id);
            continue;
        }
        // The first valid door decides; a failed inner search ends the call instead of moving on
        // to the next transition. evaluate relies on the end-points form having exactly two ids.
        const int first = entering ? sideId : buildingNode;
        const int last = entering ? buildingNode : sideId;
        std::vector<int> path = endPointsOnly ? std::vector<int>{first, last}
                                              : BuildingRouting(provider_).getAStarRouteBuilding(
                                                    first, last, request, maps, blacklist);
        if (path.empty() || path.front() != first || path.back() != last) return {};
        return path;
    }
    return {};
}

// ---- Searches.

std::vector<int> PropertyRouting::getAStarRouteProperty(
    int start, int end, const RouteRequest& request, std::unordered_set<int>& visited,
    ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    // Answers in one of three ways: a path from start to end, a partial path from start when end
    // is out of reach, or an empty vector when data or a node is missing or the predecessors do
    // not lead back. A caller that needs the end must compare the last id with it, as evaluate
    // does. Buildings whose crossing is worked out on the way are added to visited.
    const int propertyId = request.getPropertyId();
    debugLog.v("%s getAStarRouteProperty pId: %d: node_ids: %d -> %d", kTag, propertyId, start, end);
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, propertyId);
    if (data == nullptr || data->getPropertyTransitions() == nullptr) return {};
    const std::shared_ptr<Node> startNode = data->getNode(start);
    const std::shared_ptr<Node> endNode = data->getNode(end);
    if (startNode == nullptr || endNode == nullptr) return {};
    if (start == end) return {start};

    const bool debug = RoutingCommon::debug_logging;
    const RouteOptions options = optionsOf(request);
    const BuildingRouting buildingRouting(provider_);
    // The estimate is the stored link to the end where there is one, otherwise the straight line.
    // For an end node without a link to itself it is 0, so its f is its real cost.
    const auto estimate = [&](const Node& n) { return linkLength(n, *endNode); };

    SearchNodes nodes;
    std::unordered_set<int> open{start};
    // The start's g stays 0. If its estimate is FLT_MAX, nothing can be selected, no node is
    // closed, and the fallback after the loop returns {start}.
    nodes[start].f = estimate(*startNode);

    // Shared with relax by reference: relax charges each step to whatever node is current, so it
    // may run only after a selection.
    int current = 0;
    std::shared_ptr<Node> currentNode;
    // Records `n` reached from `current` at cost `d` (step cost) when it is new or strictly better.
    const auto relax = [&](int n, const Node& node, float d) {
        // With g 40 at current, a step of 25 and an estimate of 30, the neighbour gets g 65 and f
        // 95; that replaces a stored f of 100 but not one of 95.
        const float g = nodes.at(current).g + d;
        const float f = g + estimate(node);
        const auto [it, isNew] = nodes.try_emplace(n);
        SearchNode& state = it->second;
        // The estimate depends on the node alone, so comparing f amounts to comparing the cost so
        // far. An f that is not a number fails the test and leaves a known node as it was.
        if (!isNew && !(f < state.f)) return;
        state.g = g;
        state.f = f;
        state.cameFrom = current;
        state.hasCameFrom = true;
        if (isNew) open.insert(n);
    };

    while (!open.empty()) {
        float bestF = FLT_MAX;
        bool chosen = false;
        for (const int id : open) {
            const float f = nodes.at(id).f;
            if (isSelectable(f) && f < bestF) {
                bestF = f;
                current = id;
                chosen = true;
            }
        }
        // Only nodes of infinite or undefined estimate are open: none can lead anywhere useful.
        if (!chosen) break;
        // The end is accepted when it is selected, not when it is first reached, so a cheaper way
        // found in between can still replace its predecessor.
        if (current == end) return walkBack(nodes, start, end);
        open.erase(current);
        // The closed mark outlives the open set: it picks the candidates for the partial path and
        // keeps the building step below from pricing a crossing into this node again.
        nodes.at(current).closed = true;
        currentNode = data->getNode(current);
        if (currentNode == nullptr) break;

        for (const auto& [n, length] : currentNode->getLinkedNodes()) {
            if (!isUsableLength(length)) {
                debugLog.e("%s getAStarRouteProperty: refused the link %d -> %d of property %d (length %f)",
                           kTag, current, n, propertyId, static_cast<double>(length));
                continue;
            }
            const std::shared_ptr<Node> neighbour = data->getNode(n);
            // A plain link between two property nodes has no transition, hence the null argument.
            if (neighbour == nullptr ||
                !RoutingHelper::validConnection(*currentNode, *neighbour, options, nullptr, blacklist)) {
                continue;
            }
            relax(n, *neighbour, cachedLinkLength(*data, propertyId, current, n, maps));
        }

        // Crossings are not tried from a node that carries the same building id as the end node;
        // its ordinary links have been relaxed above, and the search goes on from them.
        if (endNode->getBuildingId() > 0 && endNode->getBuildingId() == currentNode->getBuildingId()) {
            debugLog.v("%s getAStarRouteProperty cur_node_building = end_node_building = %d", kTag,
                       endNode->getBuildingId());
            continue;
        }

        // The second kind of step: through a building to one of its other doors. The tests run
        // from set lookups up to a building search, and a newly searched cost goes into both
        // caches so that later searches can skip that work.
        for (const int c : getBuildingConnectedPropertyNodes(*currentNode, visited, options, *data)) {
            if (c == current) {
                if (debug) debugLog.v("%s Skipped p_node_id: %d -> %d Same Node!", kTag, current, c);
                continue;
            }
            // Skipping closed nodes before pricing saves a building search whose result could not
            // reopen the node.
            const auto reached = nodes.find(c);
            if (reached != nodes.end() && reached->second.closed) {
                if (debug) debugLog.v("%s Skipped p_node_id: %d -> %d Already searched", kTag, current, c);
                continue;
            }
            if (!data->isNodeLinkedToNodePath(c)) {
                if (debug)
                    debugLog.v("%s Skipped p_node_id: %d -> %d -> Not linked to node path", kTag, current, c);
                continue;
            }
            const std::shared_ptr<Node> candidate = data->getNode(c);
            if (candidate == nullptr) continue;
            float cost = 0.0f;
            if (const std::optional<float> cached = maps.getPropertyLink(propertyId, current, c)) {
                cost = *cached;
            } else {
                const int b = findBuildingIdFromPropertyNode(propertyId, current);
                if (b < 1) {
                    if (debug)
                        debugLog.v("%s Skipped p_node_id: %d -> next_building_id: %d", kTag, current, b);
                    continue;
                }
                ensureBuildingMap(maps, b);
                const InitRouteRequest buildingRequest(propertyId, b, options);
                const std::vector<int> ends = getConnectionThroughBuilding(propertyId, current, c, visited,
                                                                           options, maps, blacklist, true);
                if (ends.size() != 2) {
                    if (debug) {
                        debugLog.v("%s Skipped p_node_id: %d -> %d -> end_points.size: %d != 2", kTag,
                                   current, c, static_cast<int>(ends.size()));
                    }
                    continue;
                }
                debugLog.v("already_visited_building_ids added: %d", b);
                // From here on in this search, getConnectionThroughBuilding passes over
                // transitions whose end building is b. Crossings already in the property cache do
                // not go through that test.
                visited.insert(b);
                // The building cache is keyed by the two door nodes inside b, so a length measured
                // for another search with the same maps serves here as well.
                if (const std::optional<float> crossing =
                        maps.getBuildingLink(b, ends.front(), ends.back())) {
                    cost = *crossing;
                } else {
                    debugLog.v("%s calc b_a_star. bId: %d (%d -> %d)", kTag, b, ends.front(), ends.back());
                    const std::vector<int> route = buildingRouting.getAStarRouteBuilding(
                        ends.front(), ends.back(), buildingRequest, maps, blacklist);
                    const bool frontMatch = !route.empty() && route.front() == ends.front();
                    const bool backMatch = !route.empty() && route.back() == ends.back();
                    // A route that misses either door would give the length of a different walk.
                    if (!frontMatch || !backMatch) {
                        if (debug) {
                            debugLog.v(
                                "%s Skipped p_node_id: %d -> %d -> route.size: %d, route.front match: %s (%d "
                                "-> %d), route.back match: %s (%d -> %d)",
                                kTag, current, c, static_cast<int>(route.size()), frontMatch ? "Yes" : "No",
                                route.empty() ? -1 : route.front(), ends.front(), backMatch ? "Yes" : "No",
                                route.empty() ? -1 : route.back(), ends.back());
                        }
                        continue;
                    }
                    // The cost covers the walk from door node to door node inside the building;
                    // passing through the doors adds nothing.
                    cost = buildingRouting.routeDistanceBuilding(route, buildingRequest, maps);
                    if (debug) {
                        debugLog.v(
                            "%s %d (p_nId: %d -> %d), (bId, b_nId): (%d, %d) ~> (%d, %d) -> (%d, %d) => "
                            "dist: %.1f m",
                            kTag, propertyId, current, c, b, ends.front(), b, ends.back(), b, ends.back(),
                            static_cast<double>(cost));
                    }
                    maps.addToBuilding(b, ends.front(), ends.back(), cost);
                }
                // Stored under the two property nodes, which may have no link that could supply
                // this length later. routeDistanceProperty depends on it, also when the cost came
                // from the building cache.
                maps.addToProperty(propertyId, current, c, cost);
            }
            if (debug) {
                debugLog.v("%s Eval next p_node_id: %d -> %d => %.1f", kTag, current, c,
                           static_cast<double>(cost));
            }
            relax(c, *candidate, cost);
        }
    }

    // `end` was not reached: the partial path to the closed node nearest (straight line) to it.
    float nearest = FLT_MAX;
    // Gives a defined answer when no node was closed. Only closed nodes compete, since they were
    // selected with a usable estimate.
    int last = start;
    for (const auto& [id, state] : nodes) {
        if (!state.closed) continue;
        const std::shared_ptr<Node> node = data->getNode(id);
        const float d = node != nullptr ? linkLength(*node, *endNode) : FLT_MAX;
        if (d < nearest) {
            nearest = d;
            last = id;
        }
    }
    return walkBack(nodes, start, last);
}

std::pair<std::shared_ptr<Node>, float>
PropertyRouting::findNearestStartNodeToAllDestinationsMultiThread_PropertySimplified(
    const RouteRequest& request, const std::vector<std::shared_ptr<Node>>& starts,
    const std::vector<std::vector<std::shared_ptr<Node>>>& destinationGroups,
    ThreadSafeDistanceMaps& /*maps*/, float /*penalty*/) const {
    using Best = std::pair<std::shared_ptr<Node>, float>;
    // Ranks the starts by the sum, over the destination groups, of the straight line to the
    // nearest member of each group; no route is searched. Missing property data gives a null node
    // with 0, while finding no start in reach gives a null node with FLT_MAX.
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, request.getPropertyId());
    if (data == nullptr) return {nullptr, 0.0f};
    std::vector<std::shared_ptr<Node>> usable;
    usable.reserve(starts.size());
    for (const std::shared_ptr<Node>& start : starts) {
        if (start == nullptr) continue;
        // The door test applies to property-level starts only; a start on another level is kept as
        // it is.
        if (start->getMapDataType() == MapDataLevel::kProperty &&
            !isPropertyNodeValidStart(*data, start->getNodeId())) {
            continue;
        }
        usable.push_back(start);
    }
    // The nearest start, and its place in `usable`: of equally near starts the first wins, whatever the
    // threads.
    struct Ranked {
        Best best{nullptr, FLT_MAX};
        size_t order = SIZE_MAX;
    };
    ThreadSafe<Ranked> best;
    // The tasks read usable and destinationGroups and meet in best, all captured by reference, so
    // these must stay alive until the last task is done.
    WorkerPool::run(usable.size(), RoutingCommon::getNumThreads(static_cast<unsigned>(starts.size())),
                    [&best, &destinationGroups, &usable](size_t i) {
                        const std::shared_ptr<Node>& start = usable[i];
                        float total = 0.0f;
                        // Nearest members at 30 and 50 give a total of 80. A group that is empty
                        // or has no measurable member adds FLT_MAX, so the total is no longer
                        // below the holder's initial value and the start cannot be chosen. With no
                        // groups at all the total is 0 and the first usable start wins.
                        for (const std::vector<std::shared_ptr<Node>>& group : destinationGroups) {
                            float nearest = FLT_MAX;
                            for (const std::shared_ptr<Node>& destination : group)
                                nearest = std::min(nearest, straightLine(start, destination));
                            total += nearest;
                        }
                        best.sync([&] {
                            Ranked& holder = best.getMutable();
                            const bool earlierTie =
                                holder.order != SIZE_MAX && total == holder.best.second && i < holder.order;
                            if (total < holder.best.second || earlierTie) {
                                holder.best = {start, total};
                                holder.order = i;
                            }
                        });
                    });
    return best.get().best;
}

// ---- The best route between buildings.

HashSet<int> PropertyRouting::getStartPropertyNodeIds(
    const PropertyData& data, const Node& start, const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    return candidatePropertyNodeIds(data, start, blacklist, true);
}

HashSet<int> PropertyRouting::getEndPropertyNodeIds(const PropertyData& data, const Node& end,
                                                    const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    return candidatePropertyNodeIds(data, end, blacklist, false);
}

// Drops candidates for which no estimate can be made and limits each set to cap ids. Records are
// taken start by start in the order of the sets, not by distance; the caller sorts the pairs that
// remain.
std::pair<HashSet<int>, HashSet<int>> PropertyRouting::reduceNumberOfEntrancesWithSimplifiedDistanceEstimates(
    const Node& start, const Node& end, const HashSet<int>& startSet, const HashSet<int>& endSet, int cap,
    const RouteRequest& request, ThreadSafeDistanceMaps& maps,
    const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    std::pair<HashSet<int>, HashSet<int>> reduced;
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, request.getPropertyId());
    if (data == nullptr) return reduced;
    const bool debug = RoutingCommon::debug_logging;

    // The estimate of the building leg between `inside` (a building node) and property node `outside`, or
    // null when it cannot be made. Each leg depends on one candidate only, so it is computed once per
    // candidate rather than once per record.
    const auto legEstimate = [&](const Node& inside, int outside,
                                 bool entering) -> std::shared_ptr<DistanceTime> {
        if (inside.getMapDataType() != MapDataLevel::kBuilding) return nullptr;
        const std::shared_ptr<BuildingDataUI> building =
            provider_->provideBuildingData(inside.getBuildingId());
        if (building == nullptr) return nullptr;
        if (debug) {
            if (entering) {
                debugLog.v(
                    "%s getConnectionThroughBuilding: enter building PropertyNode: %d => end (bId, nId): "
                    "(%d, "
                    "%d)",
                    kTag, outside, inside.getBuildingId(), inside.getNodeId());
            } else {
                debugLog.v(
                    "%s getConnectionThroughBuilding: start (bId, nId): (%d, %d) => exit building "
                    "PropertyNode: %d",
                    kTag, inside.getBuildingId(), inside.getNodeId(), outside);
            }
        }
        // legs holds the door node and the inner node in walking order, so the door is in front
        // when entering and at the back when leaving.
        const std::vector<int> legs = getConnectionThroughBuilding(
            inside.getNodeId(), inside.getBuildingId(), outside, entering, request, maps, blacklist, true);
        if (legs.empty()) return nullptr;
        const std::shared_ptr<Node> side = building->getNode(entering ? legs.front() : legs.back());
        if (side == nullptr) return nullptr;
        return entering ? RoutingHelper::requestSimplifiedEstimate(*side, inside)
                        : RoutingHelper::requestSimplifiedEstimate(inside, *side);
    };
    const bool startInside = start.getMapDataType() == MapDataLevel::kBuilding;
    const bool endInside = end.getMapDataType() == MapDataLevel::kBuilding;

    // One candidate pair with its estimate. group is the door type of the start node, 0 without an
    // entrance, and serves the debug listing only.
    struct Record {
        std::shared_ptr<Node> s;
        std::shared_ptr<Node> e;
        std::shared_ptr<DistanceTime> estimate;
        int group = 0;
    };
    std::vector<Record> records;
    // Remembers the end leg of each end node across the outer loop. A null is remembered too, so
    // an end whose leg cannot be estimated is not tried again for the next start.
    std::unordered_map<int, std::shared_ptr<DistanceTime>> endLegs;
    for (const int sId : startSet) {
        const std::shared_ptr<Node> s = data->getNode(sId);
        if (s == nullptr) continue;
        const std::shared_ptr<BuildingEntrance> entrance = s->getEntrance();
        const int group = entrance != nullptr ? entrance->getEntranceExitType() : 0;
        const std::shared_ptr<DistanceTime> startLeg = startInside ? legEstimate(start, sId, false) : nullptr;
        // A start whose building leg has no estimate is dropped with all its pairs.
        if (startInside && startLeg == nullptr) continue;
        for (const int eId : endSet) {
            const std::shared_ptr<Node> e = data->getNode(eId);
            if (e == nullptr) continue;
            std::shared_ptr<DistanceTime> estimate = RoutingHelper::requestSimplifiedEstimate(*s, *e);
            if (estimate == nullptr) continue;
            // The legs are summed: 100 outdoors, 20 to leave the start building and 35 inside the
            // end building make 155. The sums are read back only by the debug listing; for the
            // selection it counts that the estimates exist.
            if (startInside) {
                estimate = RoutingHelper::requestEstimate(
                    estimate->getDistanceInMeters() + startLeg->getDistanceInMeters(), false);
            }
            if (endInside) {
                auto [it, isNew] = endLegs.try_emplace(eId);
                if (isNew) it->second = legEstimate(end, eId, true);
                if (it->second == nullptr) continue;
                estimate = RoutingHelper::requestEstimate(
                    estimate->getDistanceInMeters() + it->second->getDistanceInMeters(), false);
            }
            records.push_back({s, e, estimate, group});
        }
    }

    // Sorts pointers to the records, not the records, so switching on debug logging leaves their
    // order and the selection below unchanged.
    if (debug) {
        std::map<int, std::vector<const Record*>> groups;
        for (const Record& r : records) groups[r.group].push_back(&r);
        for (auto& [type, list] : groups) {
            std::sort(list.begin(), list.end(), [](const Record* a, const Record* b) {
                return a->estimate->getDistanceInMeters() < b->estimate->getDistanceInMeters();
            });
            std::ostringstream text;
            text.precision(3);
            text << " grouped_permutations["
                 << Common::getEntranceExitType(static_cast<EntranceExitType>(type))
                 << "] => Num: " << list.size() << " ";
            for (size_t i = 0; i < list.size(); ++i) {
                const Record& r = *list[i];
                text << "{ (" << r.s->getPropertyId() << "," << r.s->getBuildingId()
                     << ",n: " << r.s->getNodeId() << ") -> (" << r.e->getPropertyId() << ","
                     << r.e->getBuildingId() << ",n: " << r.e->getNodeId() << ")}, ";
                if (i % 3 == 2) text << "\n";
            }
            debugLog.v("%s%s", kTag, text.str().c_str());
        }
    }
    debugLog.v("%s all_permutations_size: %d", kTag, static_cast<int>(records.size()));

    HashSet<int>& starts = reduced.first;
    HashSet<int>& ends = reduced.second;
    // A negative cap becomes 0 and leaves both sets empty.
    const uint64_t limit = cap < 0 ? 0 : static_cast<uint64_t>(cap);
    for (const Record& r : records) {
        const int s = r.s->getNodeId();
        const int e = r.e->getNodeId();
        // Each kept start was seen with a kept end, and the other way round. With a cap of 2 and
        // records (1, 10), (1, 11), (1, 12), (2, 10), the first two give starts {1} and ends {10,
        // 11}, 12 finds no room, and 2 is let in because 10 is already kept.
        if (starts.size() < limit && (ends.size() < limit || ends.containsKey(e))) starts.insert(s);
        if (ends.size() < limit && starts.containsKey(s)) ends.insert(e);
        if (starts.size() >= limit && ends.size() >= limit) break;
    }
    debugLog.v("%s permutations_ids_size: (%d, %d)", kTag, static_cast<int>(starts.size()),
               static_cast<int>(ends.size()));
    return reduced;
}

std::vector<std::pair<int, int>> PropertyRouting::getOrderedStartEndPropertyNodePairs(
    const Node& start, const Node& end, const PropertyData& data, const HashSet<int>& startSet,
    const HashSet<int>& endSet, const RouteRequest& request, ThreadSafeDistanceMaps& maps,
    const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    // Forms the combinations of the reduced sets, 4 starts and 3 ends giving 12 pairs, and sorts
    // them by the straight line between the two property nodes. Legs inside buildings play no part
    // in the order. Having a near pair in front tends to give the search a low bound early.
    const auto [reducedStarts, reducedEnds] = reduceNumberOfEntrancesWithSimplifiedDistanceEstimates(
        start, end, startSet, endSet, kPairCandidateCap, request, maps, blacklist);
    std::vector<std::pair<float, std::pair<int, int>>> keyed;
    keyed.reserve(static_cast<size_t>(reducedStarts.size() * reducedEnds.size()));
    for (const int s : reducedStarts) {
        const std::shared_ptr<Node> sNode = data.getNode(s);
        for (const int e : reducedEnds) keyed.push_back({straightLine(sNode, data.getNode(e)), {s, e}});
    }
    debugLog.v(
        "%s getOrderedStartEndPropertyNodePairs: reduced_start_property_nodes_size: %d, "
        "reduced_end_property_nodes_size: %d, ordered_pairs_size: %d",
        kTag, static_cast<int>(reducedStarts.size()), static_cast<int>(reducedEnds.size()),
        static_cast<int>(keyed.size()));
    // straightLine gives FLT_MAX in place of a value that is not a number, which would break the
    // ordering that std::sort requires; pairs without a usable line go last.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(keyed.size());
    for (const auto& entry : keyed) pairs.push_back(entry.second);
    return pairs;
}

std::vector<std::shared_ptr<Node>> PropertyRouting::findBestRoutePropertyMultiThread(
    const RouteRequest& request, const Node& start, const Node& end, ThreadSafeDistanceMaps& maps,
    const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    // Prepares what the pair tasks share, tries the pairs and returns the winning node list. The
    // list runs from the start through the building and property nodes to the end, and is empty
    // when data is missing, no pair can be formed or no pair survives.
    const std::shared_ptr<PropertyData> data = propertyDataOf(provider_, request.getPropertyId());
    if (data == nullptr || data->getPropertyTransitions() == nullptr) return {};
    debugLog.v("%s findBestRoutePropertyMultiThread: (%d, %d, %d, %d) -> (%d, %d, %d, %d)", kTag,
               start.getPropertyId(), start.getBuildingId(), start.getFloorId(), start.getNodeId(),
               end.getPropertyId(), end.getBuildingId(), end.getFloorId(), end.getNodeId());
    const HashSet<int> startSet = getStartPropertyNodeIds(*data, start, blacklist);
    const HashSet<int> endSet = getEndPropertyNodeIds(*data, end, blacklist);
    debugLog.v("%s all_start_property_nodes_size: %d, all_end_property_nodes_size: %d", kTag,
               static_cast<int>(startSet.size()), static_cast<int>(endSet.size()));
    // An end without a building id of 1 or more gets a null building, which evaluate reads as no
    // leg to add on that side.
    const std::shared_ptr<BuildingDataUI> startBuilding =
        start.getBuildingId() >= 1 ? provider_->provideBuildingData(start.getBuildingId()) : nullptr;
    const std::shared_ptr<BuildingDataUI> endBuilding =
        end.getBuildingId() >= 1 ? provider_->provideBuildingData(end.getBuildingId()) : nullptr;
    // A building-level end cannot do without its building's data: with a null pointer evaluate
    // would leave that leg out, and the route would stop at the door.
    if ((start.getMapDataType() == MapDataLevel::kBuilding && startBuilding == nullptr) ||
        (end.getMapDataType() == MapDataLevel::kBuilding && endBuilding == nullptr)) {
        return {};
    }
    const std::vector<std::pair<int, int>> pairs =
        getOrderedStartEndPropertyNodePairs(start, end, *data, startSet, endSet, request, maps, blacklist);
    // Also guards what follows: with no pairs, trying pair 0 would read past the vector and
    // pairs.size() - 1 would wrap around.
    if (pairs.empty()) {
        debugLog.v("%s ordered_start_end_property_node_pairs.empty()", kTag);
        return {};
    }
    if (RoutingCommon::debug_logging) {
        std::ostringstream text;
        text << " ordered_start_end_property_node_pairs (" << pairs.size() << "): [";
        for (size_t i = 0; i < pairs.size(); ++i) {
            text << "(" << pairs[i].first << ", " << pairs[i].second << "), ";
            if (i % 7 == 6) text << "\n";
        }
        text << "]";
        debugLog.v("%s%s", kTag, text.str().c_str());
    }

    ThreadSafe<RankedBestPair> best;
    const PairSearch search{*this, provider_, best, request,       start,      end,
                            maps,  blacklist, data, startBuilding, endBuilding};
    const auto tryPair = [&search, &pairs](size_t i) {
        const auto [s, e] = pairs[i];
        // A standard exception costs only its own pair: it is logged here and the remaining pairs
        // are still tried, instead of unwinding out of the task.
        try {
            search.evaluate(s, e, i);
        } catch (const std::exception& error) {
            debugLog.e("%s findBestRoute. pN:(%d -> %d) failed: %s", kTag, s, e, error.what());
        }
    };
    // The first pair, the nearest, alone: its length is the bound that lets the others stop early (at
    // once when their lengths are cached) instead of all searching in full side by side.
    tryPair(0);
    // A thread for every kPairsPerThread pairs left, so that a few pairs are not spread over threads that
    // cost more to wake than the pairs take.
    const size_t rest = pairs.size() - 1;
    // Division rounded up: 17 pairs left ask for (17 + 7) / 8 = 3 threads, 8 ask for 1, and none
    // ask for 0.
    const size_t wanted = (rest + kPairsPerThread - 1) / kPairsPerThread;
    // Index i counts from the second pair, and the + 1 restores the place in the order that
    // evaluate uses for ties. The thread count is clamped before the cast so that a large value is
    // not cut off.
    WorkerPool::run(rest,
                    RoutingCommon::getNumThreads(static_cast<unsigned>(std::min<size_t>(wanted, UINT_MAX))),
                    [&tryPair](size_t i) { tryPair(i + 1); });
    BestRouteDistancePair result;
    // The winner is moved out rather than copied, which is possible because the holder is not read
    // again. When no pair was accepted it still has its initial state, without a route.
    best.sync([&] { result = std::move(best.getMutable().pair); });
    debugLog.v("%s FINAL bestRouteDistancePair: (%d -> %d) -> %.1f", kTag, result.startPropertyNodeId,
               result.endPropertyNodeId, static_cast<double>(result.bestDistance));
    return result.bestRoute;
}

// ---- Entrance penalties.

float PropertyRouting::getEntranceExitPenalty(EntranceExitType type, const RoutingParams& routingParams,
                                              float /*realToMap*/) {
    // Maps a door type to its configured penalty in metres. Types without a case of their own,
    // unknown values included, get the secondary entrance penalty.
    switch (type) {
        case PRIMARY_ENTRANCE:
            return routingParams.getPrimaryEntranceExitPenaltyMeters();
        case EMERGENCY_EXIT:
            return routingParams.getEmergencyEntranceExitPenaltyMeters();
        case RESTRICTED_ENTRANCE:
            return routingParams.getRestrictedEntranceExitPenaltyMeters();
        case BUILDING_TO_BUILDING_ENTRANCE:
            return routingParams.getBuildingToBuildingEntranceExitPenaltyMeters();
        default:
            return routingParams.getSecondaryEntranceExitPenaltyMeters();
    }
}

float PropertyRouting::getOutdoorTransitionPenalty(const Node& node, const GeoMagneticInfo& geoMagneticInfo,
                                                   const BuildingDataUI& buildingData) {
    // Gives 0 unless the node's entity is an entrance or exit and the building has an entrance
    // record for that entity id. Missing building parameters, entity or entrance mean no penalty
    // rather than an error. The type on the entrance record, not the node, then chooses the
    // penalty.
    const std::shared_ptr<BuildingParams> params = buildingData.getBuildingParams();
    if (params == nullptr) return 0.0f;
    const std::shared_ptr<Entity> entity = node.getEntity();
    if (entity == nullptr || !entity->isEntranceExit()) return 0.0f;
    const std::shared_ptr<BuildingEntrance> entrance =
        buildingData.getBuildingEntrance(entity->getEntityId());
    if (entrance == nullptr) return 0.0f;
    return getEntranceExitPenalty(static_cast<EntranceExitType>(entrance->getEntranceExitType()),
                                  params->getRoutingParams(), geoMagneticInfo.getRealToMap());
}

}  // namespace VelnoraCpp
