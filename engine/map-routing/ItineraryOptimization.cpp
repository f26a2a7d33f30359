/*
 * Turns a routing request into an ordered list of graph nodes. Both strategies load the property
 * data for the missing-path penalty, let addStartItem place the start, and then measure the stops
 * from a current node that moves along with them. Candidates come from getAllWaypointNodes, lose
 * the property nodes where a route may not start or end, and then lose null and blacklisted nodes,
 * which is why later steps can dereference them without a test. The distance maps are only handed
 * on to the routing helpers. A failure returns at once, with the items placed up to then.
 */
#include "engine/map-routing/ItineraryOptimization.h"

#include <algorithm>
#include <string>

#include "engine/core/EntranceExitType.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingEntities.h"
#include "engine/map-data/models/building/BuildingNodes.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RoutingDataProvider.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/data-structures/EnumHashSet.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"
#include "engine/utils/tools/WorkerPool.h"

// Design: an ItineraryOptimization keeps only its provider pointer. The two operations that fan out
// (the optimised stops and the best start/destination pair) run one item per entry of a result table on
// the engine's shared pool (WorkerPool); each item writes only its own entry, and the caller reads the
// table only after every item has returned, picking in the table's order so that ties go the same way at
// every thread count.

namespace VelnoraCpp {

namespace {

using NodeList = std::vector<std::shared_ptr<Node>>;

// A node's candidate distance: the node (null when none was found) and the distance to it.
using NodeDistance = std::pair<std::shared_ptr<Node>, float>;

// Null counts as blocked and is tested first, because the blacklist check dereferences the node.
bool isBlocked(const std::shared_ptr<Node>& node, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    return !node || RoutingCommon::isBlacklisted(*node, blacklist);
}

// Removes the null and blacklisted nodes, each by moving the last entry into its place (the order of the
// survivors changes; the ties of the next steps follow that order).
void removeBlockedBySwap(NodeList& nodes, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    // The index stays put after a removal, since the entry moved into the slot has not been tested
    // yet. With [A, X, B, C] and X blocked, C lands in slot 1, the list becomes [A, C, B], and C
    // is tested next. The size is read again on every pass because the list shrinks.
    for (size_t i = 0; i < nodes.size();) {
        if (isBlocked(nodes[i], blacklist)) {
            nodes[i] = nodes.back();
            nodes.pop_back();
        } else {
            ++i;
        }
    }
}

// The null and blacklisted nodes removed, the survivors in their order.
NodeList withoutBlocked(const NodeList& nodes, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    NodeList kept;
    kept.reserve(nodes.size());
    for (const std::shared_ptr<Node>& node : nodes) {
        if (!isBlocked(node, blacklist)) {
            kept.push_back(node);
        }
    }
    return kept;
}

// The two lists must be different objects: inserting a vector's own range into itself is
// undefined.
void appendAll(NodeList& target, const NodeList& nodes) {
    target.insert(target.end(), nodes.begin(), nodes.end());
}

// Moves the last entry into `index`'s place and drops the last one.
template <typename T>
void removeBySwap(std::vector<T>& entries, size_t index) {
    // When `index` is the last entry, it is moved onto itself and dropped straight after, so its
    // value no longer matters. The vector must not be empty.
    entries[index] = std::move(entries.back());
    entries.pop_back();
}

// The property's penalty for a missing path: the distance that a candidate without an estimate scores.
float noPathPenalty(const PropertyData& data) {
    // Without property info, the penalty comes from a default-constructed PropertyInfo, so both
    // cases take the number from the same class.
    const std::shared_ptr<PropertyInfo> info = data.getPropertyInfo();
    return info ? info->getNoAStarPathPenalty() : PropertyInfo().getNoAStarPathPenalty();
}

std::string elapsedLabel(double fromMs, double toMs) { return TimeHelper::toLabel(toMs - fromMs); }

}  // namespace

ItineraryOptimization::ItineraryOptimization(RoutingDataProvider* provider)
    : routingDataProvider_(provider) {}

std::shared_ptr<PropertyData> ItineraryOptimization::propertyData(int propertyId) const {
    return routingDataProvider_ ? routingDataProvider_->providePropertyData(propertyId) : nullptr;
}

// ---- Candidate nodes.

std::vector<std::shared_ptr<Node>> ItineraryOptimization::getAllWaypointNodes(const Waypoint* waypoint) {
    NodeList result;
    if (!waypoint) {
        return result;
    }
    // Only an entity waypoint carries zones. For every other kind, the candidates come from its
    // plain locations.
    const auto* entityWaypoint = dynamic_cast<const EntityWaypoint*>(waypoint);
    if (!entityWaypoint) {
        const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint->getLocations();
        if (locations) {
            for (const MercatorZone& location : *locations) {
                // The locations share one result list, so once one of them has given a node, the
                // last resort in appendNodesNearPoint, which asks for an empty list, is not
                // reached for the later ones.
                appendNodesNearPoint(location, result);
            }
        }
        return result;
    }
    for (const EntityZone& zone : entityWaypoint->getEntityZones()) {
        const std::shared_ptr<Entity> entity = zone.getEntity();
        if (!entity) {
            continue;
        }
        const bool propertyLevel = entity->getMapDataType() == MapDataLevel::kProperty;
        // A fresh list per zone keeps the emptiness tests below about this zone alone, whatever
        // earlier zones have added to `result`.
        NodeList zoneNodes;
        if (propertyLevel && entity->getBuildingId() > 0) {
            // A whole building: its entrances are the candidates.
            const std::shared_ptr<BuildingDataUI> building =
                routingDataProvider_ ? routingDataProvider_->provideBuildingData(entity->getBuildingId())
                                     : nullptr;
            const std::shared_ptr<BuildingNodes> buildingNodes =
                building ? building->getBuildingNodes() : nullptr;
            // Without the building's nodes the entrance ids cannot be resolved, so the zone is
            // left out altogether; neither the entity's own nodes nor its point is tried.
            if (!buildingNodes) {
                continue;
            }
            EnumHashSet<EntranceExitType> types;
            types.insert(PRIMARY_ENTRANCE);
            types.insert(BUILDING_TO_BUILDING_ENTRANCE);
            const HashSet<int32_t> entranceNodeIds = building->getValidEntranceNodes(types);
            // A building with no valid entrance of the two types falls back to the entity's own
            // nodes.
            if (entranceNodeIds.empty()) {
                zoneNodes = entity->getNodes();
            }
            for (const int32_t nodeId : entranceNodeIds) {
                // An id without a node in the building is dropped. If that happens to all of them,
                // the list stays empty and the point fallback below takes over.
                if (std::shared_ptr<Node> node = buildingNodes->getNode(nodeId)) {
                    zoneNodes.push_back(std::move(node));
                }
            }
        } else {
            zoneNodes = entity->getNodes();
        }
        // Reached by both branches above. A zone that has neither nodes nor a point adds nothing.
        if (zoneNodes.empty()) {
            const std::shared_ptr<MapPoint> point = entity->getPoint();
            if (!point) {
                continue;
            }
            // At property level, the point is matched to the outline entity of a building around
            // it, and that entity's nodes are used. At other levels the point goes through the
            // same steps as a plain location.
            if (propertyLevel) {
                if (const std::shared_ptr<Entity> outline =
                        RoutingHelper::getPropertyEntityIfInsideBuilding(*point)) {
                    zoneNodes = outline->getNodes();
                }
            } else {
                appendNodesNearPoint(*point, zoneNodes);
            }
        }
        appendAll(result, zoneNodes);
    }
    return result;
}

void ItineraryOptimization::appendNodesNearPoint(const IMercatorZone& point, NodeList& target) {
    // A node found here ends the search, so the building data is loaded only when this first
    // lookup fails.
    if (std::shared_ptr<Node> nearest = RoutingHelper::getNearestNode(point, true)) {
        target.push_back(std::move(nearest));
        return;
    }
    const std::shared_ptr<BuildingDataUI> building =
        routingDataProvider_ ? routingDataProvider_->provideBuildingData(point.getBuildingId()) : nullptr;
    const std::shared_ptr<BuildingEntities> entities = building ? building->getBuildingEntities() : nullptr;
    if (entities) {
        // The set of polygons near the point, with 10 as the limit passed in, is fetched once. It
        // lets the loop dismiss most far-off entities by an id lookup before the costlier
        // point-in-polygon test.
        const HashSet<int32_t> nearbyPolygonIds = building->getLocalPolygonIds(point, 10.0f);
        for (const auto& [entityId, entity] : entities->getEntityMap()) {
            // An entity that has a parent, has no nodes or lies outside the nearby set is passed
            // over. The null test must stay first, since the other conditions read the entity.
            if (!entity || entity->hasParent() || entity->getNodeIds().empty() ||
                !nearbyPolygonIds.containsKey(entity->getPolygonId())) {
                continue;
            }
            const std::shared_ptr<MapPolygon> polygon = building->getPolygon(entity->getPolygonId());
            // Several entities may contain the point; the nodes of each are added, so the same
            // node can appear more than once.
            if (polygon && MathCalc::pointInPolygon(point, polygon->getBoundary())) {
                appendAll(target, entity->getNodes());
            }
        }
    }
    // This tests the caller's whole list, not just what was added here, so nodes that the caller
    // had already collected also hold back the last resort.
    if (target.empty()) {
        if (std::shared_ptr<Node> nearest = RoutingHelper::getNearestNode(point, false)) {
            target.push_back(std::move(nearest));
        }
    }
}

std::vector<std::shared_ptr<Node>> ItineraryOptimization::getValidStartWaypointNodes(
    const Waypoint& waypoint) {
    return getValidWaypointNodes(waypoint, true);
}

std::vector<std::shared_ptr<Node>> ItineraryOptimization::getValidDestinationWaypointNodes(
    const Waypoint& waypoint) {
    return getValidWaypointNodes(waypoint, false);
}

std::vector<std::shared_ptr<Node>> ItineraryOptimization::getValidWaypointNodes(const Waypoint& waypoint,
                                                                                bool forStart) {
    const double startMs = TimeHelper::unixTime_ms();
    NodeList valid;
    const std::shared_ptr<PropertyData> data = propertyData(waypoint.getPropertyId());
    // Missing property data gives the same empty result as a waypoint without candidates. The
    // callers see a count of zero and report MISCELLANEOUS rather than a blocked route.
    if (!data) {
        return valid;
    }
    for (const std::shared_ptr<Node>& node : getAllWaypointNodes(&waypoint)) {
        if (!node) {
            continue;
        }
        // Only property-level nodes are checked, against the start rule or the end rule depending
        // on `forStart`. Nodes of other levels pass unchecked.
        if (node->getMapDataType() == MapDataLevel::kProperty &&
            !(forStart ? PropertyRouting::isPropertyNodeValidStart(*data, node->getNodeId())
                       : PropertyRouting::isPropertyNodeValidEnd(*data, node->getNodeId()))) {
            continue;
        }
        valid.push_back(node);
    }
    // The guard spares normal runs the building of the id strings.
    if (RoutingCommon::debug_logging) {
        debugValidNodesAndTransitions(forStart ? "ValidStartNodes" : "ValidEndNodes", waypoint, valid,
                                      static_cast<float>(TimeHelper::unixTime_ms() - startMs));
    }
    return valid;
}

// ---- The start of an itinerary.

std::optional<RouteErrorType> ItineraryOptimization::addStartItem(
    const RouteRequest& request, const std::shared_ptr<const IPosition>& position,
    ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist, float penalty,
    bool optimized, Itinerary& itinerary) {
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    // The user's position is used only when the options ask for it and a position was passed in.
    // Otherwise control falls through to the request's start waypoint.
    if (options && options->isFromCurrentLocation && position) {
        std::shared_ptr<Node> start = RoutingHelper::getNearestNode(*position, true);
        // A missing nearest node is reported in the same way as a blacklisted one, because
        // isBlocked covers both.
        if (isBlocked(start, blacklist)) {
            return RouteErrorType::ALERT_BLOCKING_ROUTE;
        }
        itinerary.addItem(start, Waypoint::Builder().addLocation(position.get(), "").build());
        return std::nullopt;
    }
    const std::shared_ptr<Waypoint> startWaypoint = request.getStartWaypoint();
    if (!startWaypoint) {
        return std::nullopt;
    }
    const double startMs = TimeHelper::unixTime_ms();
    NodeList starts = getValidStartWaypointNodes(*startWaypoint);
    // The count is taken before the filter so that two failures can be told apart. Three
    // candidates that are all blacklisted give ALERT_BLOCKING_ROUTE, while no candidates at all
    // give MISCELLANEOUS.
    const size_t candidateCount = starts.size();
    removeBlockedBySwap(starts, blacklist);
    const double startsFoundMs = TimeHelper::unixTime_ms();
    if (starts.empty()) {
        return candidateCount > 0 ? RouteErrorType::ALERT_BLOCKING_ROUTE : RouteErrorType::MISCELLANEOUS;
    }
    // A single candidate needs no comparison. Only the start is placed then, so the in-order
    // strategy begins its loop at the first stop.
    if (starts.size() == 1) {
        itinerary.addItem(starts.front(), startWaypoint);
        return std::nullopt;
    }

    const WaypointListPtr destinations = request.getDestinationWaypoints();
    // The optimised strategy does not know yet which stop comes first, so the start is judged
    // against the candidates of all stops. Only the start is placed here.
    if (optimized) {
        if (!destinations) {
            return RouteErrorType::INVALID_DESTINATION;
        }
        // One candidate list per stop that is not null; a list may be empty when all of the stop's
        // nodes are blocked.
        std::vector<NodeList> groups;
        for (const std::shared_ptr<Waypoint>& destination : *destinations) {
            if (destination) {
                groups.push_back(withoutBlocked(getValidDestinationWaypointNodes(*destination), blacklist));
            }
        }
        // A building id of -1 selects the property-wide search, any other id the helper's search.
        // The first takes no blacklist, which is enough here because the starts and the groups are
        // filtered already.
        const std::shared_ptr<Node> start =
            request.getBuildingId() == -1
                ? PropertyRouting(routingDataProvider_)
                      .findNearestStartNodeToAllDestinationsMultiThread_PropertySimplified(
                          request, starts, groups, maps, penalty)
                      .first
                : RoutingHelper::findNearestStartNodeToAllDestinationsMultiThread(request, starts, groups,
                                                                                  maps, penalty, blacklist)
                      .first;
        if (!start) {
            return RouteErrorType::INVALID_START_PT;
        }
        itinerary.addItem(start, startWaypoint);
        return std::nullopt;
    }

    // In request order the first stop is fixed, so start and first stop are chosen together as the
    // nearest pair. Choosing the start alone could leave a longer first leg.
    const std::shared_ptr<Waypoint> first =
        destinations && !destinations->empty() ? destinations->front() : nullptr;
    if (!first) {
        return RouteErrorType::INVALID_DESTINATION;
    }
    NodeList firstCandidates = getValidDestinationWaypointNodes(*first);
    // Filtering both lists before the pair search keeps blocked nodes from taking places in its
    // shortlist, which does not look at the blacklist.
    removeBlockedBySwap(firstCandidates, blacklist);
    const double destinationsFoundMs = TimeHelper::unixTime_ms();
    const auto [pair, distance] = findNearestStartNodeToDestinationNodePairMultiThread(
        request, starts, firstCandidates, maps, penalty, blacklist);
    const auto& [start, end] = pair;
    // The nodes are tested and not the distance, because a failed search can return 0 as well as
    // MAX_FLOAT with its null nodes.
    if (start && end) {
        itinerary.addItem(start, startWaypoint);
        // This second item is what tells getNodeItineraryGeneral to skip the first stop in its
        // loop.
        itinerary.addItem(end, first);
        debugLog.v(
            "%s getNodeItineraryGeneral: dt_start_nodes: %s (n: %d), dt_destination_nodes: %s (n: %d), "
            "dt_find_best_node_pairs: %s",
            kLogTag, elapsedLabel(startMs, startsFoundMs).c_str(), static_cast<int>(starts.size()),
            elapsedLabel(startsFoundMs, destinationsFoundMs).c_str(),
            static_cast<int>(firstCandidates.size()),
            elapsedLabel(destinationsFoundMs, TimeHelper::unixTime_ms()).c_str());
        return std::nullopt;
    }
    if (start) {
        return RouteErrorType::INVALID_DESTINATION;
    }
    return end ? RouteErrorType::INVALID_START_PT : RouteErrorType::MISCELLANEOUS;
}

// ---- The two strategies.

ItineraryOptimization::Result ItineraryOptimization::getNodeItineraryGeneral(
    const RouteRequest& request, std::shared_ptr<const IPosition> position, ThreadSafeDistanceMaps& maps,
    RoutingCommon::NodeBlacklistPtr blacklist) {
    const double startMs = TimeHelper::unixTime_ms();
    Itinerary itinerary;
    const std::shared_ptr<PropertyData> data = propertyData(request.getPropertyId());
    if (!data) {
        return {itinerary, RouteErrorType::MISCELLANEOUS};
    }
    const float penalty = noPathPenalty(*data);
    const double loadedMs = TimeHelper::unixTime_ms();
    if (const auto error = addStartItem(request, position, maps, blacklist, penalty, false, itinerary)) {
        return {itinerary, *error};
    }
    const double startFoundMs = TimeHelper::unixTime_ms();

    // The node from which the next stop is measured. After a pair search this has to be the first
    // stop's node, not the start.
    std::shared_ptr<Node> current = itinerary.getNode(-1);
    const WaypointListPtr destinations = request.getDestinationWaypoints();
    if (!destinations) {
        return {itinerary, RouteErrorType::INVALID_DESTINATION};
    }
    // The pair search has placed the first stop already when the itinerary holds two items.
    const size_t firstStop = itinerary.size() == 2 ? 1 : 0;
    // For stops A, B and C, a pair search has placed the start and A, so the loop begins at index
    // 1 and visits B and C. With only the start placed, it begins at A.
    for (size_t i = firstStop; i < destinations->size(); ++i) {
        const std::shared_ptr<Waypoint>& destination = (*destinations)[i];
        if (!destination) {
            continue;
        }
        const double stopMs = TimeHelper::unixTime_ms();
        NodeList candidates = getValidDestinationWaypointNodes(*destination);
        const size_t candidateCount = candidates.size();
        removeBlockedBySwap(candidates, blacklist);
        // Unlike a null stop, which is skipped, a stop without usable candidates ends the whole
        // call. The count from before the filter again decides between a blocked route and a
        // general failure.
        if (candidates.empty()) {
            return {itinerary, candidateCount > 0 ? RouteErrorType::ALERT_BLOCKING_ROUTE
                                                  : RouteErrorType::MISCELLANEOUS};
        }
        if (candidates.size() == 1) {
            current = candidates.front();
            // A property node at which no route may end is left out, without an error.
            if (current->getMapDataType() != MapDataLevel::kProperty ||
                PropertyRouting::isPropertyNodeValidEnd(*data, current->getNodeId())) {
                itinerary.addItem(current, destination);
            }
            continue;
        }
        const double candidatesFoundMs = TimeHelper::unixTime_ms();
        // The candidates are filtered already, so the picker gets no blacklist.
        const std::shared_ptr<Node> nearest = RoutingHelper::findNearestDestinationNodeMultiThread(
                                                  request, current, candidates, maps, penalty, nullptr)
                                                  .first;
        // If the picker finds nothing, the stop is left out without an error and the next one is
        // measured from the unchanged current node.
        if (nearest) {
            current = nearest;
            itinerary.addItem(current, destination);
        }
        debugLog.v("%s getNodeItineraryGeneral: dt_find_destination: %s, dt_ms_find_best_node_pair: %s",
                   kLogTag, elapsedLabel(stopMs, candidatesFoundMs).c_str(),
                   elapsedLabel(candidatesFoundMs, TimeHelper::unixTime_ms()).c_str());
    }
    const double endMs = TimeHelper::unixTime_ms();
    debugLog.v(
        "%s getNodeItineraryGeneral: dt_total: %s, dt_load_data: %s, dt_find_start: %s, dt_find_end: %s",
        kLogTag, elapsedLabel(startMs, endMs).c_str(), elapsedLabel(startMs, loadedMs).c_str(),
        elapsedLabel(loadedMs, startFoundMs).c_str(), elapsedLabel(startFoundMs, endMs).c_str());
    return {itinerary, RouteErrorType::NO_FAILURE};
}

ItineraryOptimization::Result ItineraryOptimization::getOptimizedNodeItineraryGeneral(
    const RouteRequest& request, std::shared_ptr<const IPosition> position, ThreadSafeDistanceMaps& maps,
    RoutingCommon::NodeBlacklistPtr blacklist) {
    Itinerary itinerary;
    const std::shared_ptr<PropertyData> data = propertyData(request.getPropertyId());
    if (!data) {
        return {itinerary, RouteErrorType::MISCELLANEOUS};
    }
    const float penalty = noPathPenalty(*data);
    if (const auto error = addStartItem(request, position, maps, blacklist, penalty, true, itinerary)) {
        return {itinerary, *error};
    }
    const WaypointListPtr destinations = request.getDestinationWaypoints();
    if (!destinations) {
        return {itinerary, RouteErrorType::INVALID_DESTINATION};
    }
    // The stops still to place and, parallel to them, their candidates.
    WaypointList remaining;
    // Index i must mean the same stop in both lists, so they are filled together here and shrunk
    // together at the end of each round.
    std::vector<NodeList> candidates;
    for (const std::shared_ptr<Waypoint>& destination : *destinations) {
        if (destination) {
            remaining.push_back(destination);
            candidates.push_back(withoutBlocked(getValidDestinationWaypointNodes(*destination), blacklist));
        }
    }
    std::shared_ptr<Node> current = itinerary.getNode(-1);
    if (!current) {
        return {itinerary, RouteErrorType::MISCELLANEOUS};
    }
    // Each round places one stop and scores the remaining ones afresh, because their distances
    // depend on the node just reached. Four stops take 4 + 3 + 2 + 1 = 10 scorings.
    while (!remaining.empty()) {
        const size_t count = remaining.size();
        // The table is sized before the workers start, so each one writes to its own slot without
        // a lock and nothing is reallocated under them.
        std::vector<NodeDistance> entries(count, NodeDistance(nullptr, Constants::MAX_FLOAT));
        WorkerPool::run(count, RoutingCommon::getNumThreads(static_cast<unsigned>(count)), [&](size_t j) {
            const NodeList& stopCandidates = candidates[j];
            // A stop for which nothing is found keeps the penalty as its score, so it loses to a
            // stop found at a shorter distance.
            NodeDistance entry(nullptr, penalty);
            const auto entrance =
                std::find_if(stopCandidates.begin(), stopCandidates.end(),
                             [](const std::shared_ptr<Node>& node) { return node->isEntrance(); });
            // Waiting works through the score. With a penalty of 1000, a whole building scores
            // 1000 and a stop found at 40 goes first. When only one stop remains, `count` is 1 and
            // the building gets a real nearest-node search instead of its first entrance.
            if (count > 1 && entrance != stopCandidates.end()) {
                // A stop for a whole building waits until it is the last one.
                entry = NodeDistance(*entrance, penalty);
            } else if (current) {
                const NodeDistance found = RoutingHelper::findNearestDestinationNodeMultiThread(
                    request, current, stopCandidates, maps, penalty, blacklist);
                if (found.first) {
                    entry = found;
                }
            }
            entries[j] = entry;
        });
        // The table is read only after the run has returned. `current` must not change earlier,
        // since the workers read it by reference.
        const size_t chosen = static_cast<size_t>(MathCalc::argMin(entries));
        current = entries[chosen].first;
        itinerary.addItem(current, remaining[chosen]);
        // Both lists drop the same index in the same way. If 0 is chosen from [A, B, C], each
        // becomes [C, B], and the two stay parallel.
        removeBySwap(remaining, chosen);
        removeBySwap(candidates, chosen);
    }
    return {itinerary, RouteErrorType::NO_FAILURE};
}

// ---- Pairs and the shortlist.

ItineraryOptimization::NodePairDistance
ItineraryOptimization::findNearestStartNodeToDestinationNodePairMultiThread(
    const RouteRequest& request, const std::vector<std::shared_ptr<Node>>& starts,
    const std::vector<std::shared_ptr<Node>>& destinations, ThreadSafeDistanceMaps& /*maps*/,
    float fallbackDistance, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    // The property data serves only as a check here; its contents are not used.
    if (!propertyData(request.getPropertyId())) {
        return {{nullptr, nullptr}, 0.0f};
    }
    const auto [startIds, destinationIds] =
        reduceNumberOfPermutationsWithSimplifiedDistanceEstimates(starts, destinations, 5, 5);
    // The shortlisted pairs in the order of the starts, then of the destinations: the first of equal
    // distances wins.
    std::vector<std::pair<std::shared_ptr<Node>, std::shared_ptr<Node>>> pairs;
    for (const std::shared_ptr<Node>& start : starts) {
        // The shortlist holds ids, so the nodes are found again by walking the input lists. A node
        // listed twice gives its pairs twice, which costs extra estimates but does not change the
        // winner.
        if (isBlocked(start, blacklist) || !startIds.containsKey(start->getNodeId())) {
            continue;
        }
        for (const std::shared_ptr<Node>& end : destinations) {
            if (isBlocked(end, blacklist) || !destinationIds.containsKey(end->getNodeId())) {
                continue;
            }
            pairs.emplace_back(start, end);
        }
    }
    std::vector<float> distances(pairs.size());
    // The thread limit follows the product of the two shortlist sizes, at most 5 x 5 = 25, while
    // the number of items is the number of pairs actually built.
    WorkerPool::run(
        pairs.size(),
        RoutingCommon::getNumThreads(static_cast<unsigned>(startIds.size() * destinationIds.size())),
        [&](size_t i) {
            const std::shared_ptr<DistanceTime> estimate =
                RoutingHelper::requestSimplifiedEstimate(*pairs[i].first, *pairs[i].second);
            // A pair can lack an estimate even though both its nodes are shortlisted, as each may
            // have qualified with another partner. It then competes at the fallback distance
            // instead of being dropped.
            distances[i] = estimate ? estimate->getDistanceInMeters() : fallbackDistance;
        });
    NodePairDistance best({nullptr, nullptr}, Constants::MAX_FLOAT);
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The strict comparison keeps the earlier pair on a tie. It also means that a distance of
        // MAX_FLOAT is never chosen.
        if (distances[i] < best.second) {
            best = NodePairDistance(pairs[i], distances[i]);
        }
    }
    return best;
}

ItineraryOptimization::NodeIdShortlist
ItineraryOptimization::reduceNumberOfPermutationsWithSimplifiedDistanceEstimates(
    const std::vector<std::shared_ptr<Node>>& starts, const std::vector<std::shared_ptr<Node>>& destinations,
    int maxStarts, int maxDestinations) {
    struct EstimatedPair {
        int startId;
        int destinationId;
        float distance;
    };
    std::vector<EstimatedPair> pairs;
    for (const std::shared_ptr<Node>& start : starts) {
        if (!start) {
            continue;
        }
        for (const std::shared_ptr<Node>& destination : destinations) {
            if (!destination) {
                continue;
            }
            // Each start is estimated against each destination, one after another on the calling
            // thread. With 20 starts and 30 destinations that makes 600 requests before the
            // shortlist is cut.
            if (const std::shared_ptr<DistanceTime> estimate =
                    RoutingHelper::requestSimplifiedEstimate(*start, *destination)) {
                pairs.push_back(
                    {start->getNodeId(), destination->getNodeId(), estimate->getDistanceInMeters()});
            }
        }
    }
    // A stable sort keeps pairs of equal distance in input order, so the same input and estimates
    // give the same shortlist.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const EstimatedPair& a, const EstimatedPair& b) { return a.distance < b.distance; });
    NodeIdShortlist shortlist;
    auto& [startIds, destinationIds] = shortlist;
    // The cast lets the sizes be compared with the int limits without mixing signed and unsigned
    // values.
    const auto size = [](const HashSet<int>& ids) { return static_cast<int>(ids.size()); };
    // Say both limits are 2 and the sorted pairs are (1,10), (1,11), (1,12), (2,12), (2,10). The
    // first two keep start 1 and destinations 10 and 11. The next two add nothing, as 12 no longer
    // fits and start 2 would come in without a kept destination. The last adds start 2 through 10,
    // and the loop ends.
    for (const EstimatedPair& pair : pairs) {
        // The start has to be handled before the destination, because a destination is accepted
        // only if its start is already kept. In the other order, the nearest pair would add its
        // start but lose its destination.
        if (size(startIds) < maxStarts &&
            (size(destinationIds) < maxDestinations || destinationIds.containsKey(pair.destinationId))) {
            startIds.insert(pair.startId);
        }
        if (size(destinationIds) < maxDestinations && startIds.containsKey(pair.startId)) {
            destinationIds.insert(pair.destinationId);
        }
        // Once both sets are full, no later pair can change them. If a limit is never reached, the
        // loop simply runs out of pairs.
        if (size(startIds) >= maxStarts && size(destinationIds) >= maxDestinations) {
            break;
        }
    }
    return shortlist;
}

void ItineraryOptimization::debugValidNodesAndTransitions(const std::string& label, const Waypoint& waypoint,
                                                          const std::vector<std::shared_ptr<Node>>& nodes,
                                                          float elapsedMs) {
    // Each id is followed by a comma and a space, so nodes 12 and 15 are logged as "[12, 15, ]"
    // and an empty list as "[]".
    std::string nodeIds = "[";
    std::string transitionIds = "[";
    for (const std::shared_ptr<Node>& node : nodes) {
        if (!node) {
            continue;
        }
        nodeIds += std::to_string(node->getNodeId()) + ", ";
        // Transitions are listed node by node, so one that is linked to two of the nodes appears
        // twice.
        for (const int32_t transitionId : node->getLinkedTransitionIds()) {
            transitionIds += std::to_string(transitionId) + ", ";
        }
    }
    nodeIds += "]";
    transitionIds += "]";
    debugLog.v("%s %s(%s) => Waypoint: %s (%d, %d):  => NodeIds: %s => TransitionIds: %s", kLogTag,
               label.c_str(), TimeHelper::toLabel(elapsedMs).c_str(), waypoint.getName().c_str(),
               waypoint.getPropertyId(), waypoint.getBuildingId(), nodeIds.c_str(), transitionIds.c_str());
}

}  // namespace VelnoraCpp
