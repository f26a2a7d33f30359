// RoutingHelper's routes for a whole itinerary, the two candidate pickers that itinerary optimisation and
// recalculation use, and the response the host is shown.
//
// Design. findRoutesGeneral_MultiThread runs one leg item per leg on the engine's shared pool
// (WorkerPool); each leg item cuts its path into building runs and runs their routes there too, at most
// three at a time, returning when they have all been built, and the call reads a result only after every
// leg item has returned. The per-leg results are a ThreadSafe: every write (the empty lists, a sub-route, a
// failed route) runs in its exclusive section. The pickers work out one value per candidate into a slot of
// their own and then keep the first smallest in the candidates' order, so that their answer, ties
// included, is the same at every thread count. Items refer to the caller's arguments, which outlive them.
//
// Paths come from map data: a null node on a path (or a null stop) makes the leg fail and is never
// dereferenced. A value that is not finite never wins a picker: a non-finite estimate counts as missing,
// and a non-finite value (the fallback included) counts as FLT_MAX.

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/ItineraryOptimization.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/ThreadSafe.h"
#include "engine/utils/tools/TimeHelper.h"
#include "engine/utils/tools/WorkerPool.h"

namespace VelnoraCpp {

namespace {

constexpr const char* kTag = RoutingHelper::kLogTag;
// The error text of a response whose property data is missing, and of one with a failed leg.
constexpr const char* kNoPropertyDataError = "Do not have property data deserialized before routing.";
constexpr const char* kFailedLegError = "Couldn't determine one of the routes";
// The most threads a leg spends on the routes of its building runs.
constexpr unsigned kSubRouteThreads = 3;
// Shortlist limits of the destination picker: one start, the five nearest candidates.
constexpr int kShortlistStarts = 1;
constexpr int kShortlistDestinations = 5;

using NodePath = std::vector<std::shared_ptr<Node>>;
// The routes of one leg, by sub-route number; missing sub-routes are null.
using LegRoutes = std::vector<std::shared_ptr<Route>>;
using LegResults = ThreadSafe<std::vector<LegRoutes>>;
using Best = std::pair<std::shared_ptr<Node>, float>;

bool isFromCurrentLocation(const RouteRequest& request) {
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    return options != nullptr && options->isFromCurrentLocation;
}

// Whether leg `leg` (1-based) starts at the user's position: only the first leg can.
bool legStartsAtUser(const RouteRequest& request, size_t leg) {
    return leg == 1 && isFromCurrentLocation(request);
}

// The request's destination waypoint `index`, or null when the list is missing or too short.
std::shared_ptr<Waypoint> destinationWaypoint(const RouteRequest& request, size_t index) {
    const WaypointListPtr destinations = request.getDestinationWaypoints();
    return destinations != nullptr && index < destinations->size() ? (*destinations)[index] : nullptr;
}

// Puts `route` at index `n` of leg `leg`'s list (1-based leg), padding the list with nulls.
void storeSubRoute(LegResults& results, size_t leg, size_t n, std::shared_ptr<Route> route) {
    results.sync([&] {
        LegRoutes& routes = results.getMutable()[leg - 1];
        if (routes.size() <= n) routes.resize(n + 1);
        routes[n] = std::move(route);
    });
}

// What every item of one findRoutesGeneral_MultiThread call reads; it outlives them.
struct ItinerarySearch {
    const NodePath& itinerary;
    const RouteRequest& request;
    ThreadSafeDistanceMaps& maps;
    const RoutingCommon::NodeBlacklistPtr& blacklist;
    LegResults& results;
    size_t legs;

    // The leg's failed route, stored as its sub-route 0.
    void storeFailedLeg(size_t leg, const NodePath& path) const {
        std::vector<int32_t> ids;
        // The building of the path's first node that is there, else the request's.
        int32_t buildingId = request.getBuildingId();
        for (const std::shared_ptr<Node>& node : path) {
            if (node == nullptr) continue;
            if (ids.empty()) buildingId = node->getBuildingId();
            ids.push_back(node->getNodeId());
        }
        storeSubRoute(results, leg, 0,
                      std::make_shared<InitRoute>(ids, false, buildingId, request.getPropertyId(),
                                                  legStartsAtUser(request, leg), false));
    }

    // The start waypoint of the leg's first sub-route: the request's start (or, from the current location
    // without one, the user's position when it is known) for leg 1, the previous stop for a later leg.
    std::shared_ptr<Waypoint> legStartWaypoint(size_t leg) const {
        if (leg > 1) {
            const WaypointListPtr destinations = request.getDestinationWaypoints();
            return destinations != nullptr && destinations->size() > leg - 1 ? (*destinations)[leg - 2]
                                                                             : nullptr;
        }
        if (std::shared_ptr<Waypoint> start = request.getStartWaypoint()) return start;
        if (!isFromCurrentLocation(request)) return nullptr;
        const std::optional<Position> user = Current::user_position.get();
        if (!user.has_value()) return nullptr;
        return Waypoint::Builder().addLocation(&*user, "").build();
    }

    // The route of one building run of the leg's path: `ids` end at path index `end` (exclusive), so the
    // run's last node is path[end - 1]; it is intermediate unless it ends the leg or one node follows it.
    void subRouteTask(size_t leg, const NodePath& path, const std::vector<int32_t>& ids, size_t n, size_t end,
                      const std::shared_ptr<Waypoint>& start,
                      const std::shared_ptr<Waypoint>& destination) const {
        const Node& last = *path[end - 1];
        const bool intermediate = end < path.size() && end + 1 != path.size();
        auto route = std::make_shared<InitRoute>(ids, true, last.getBuildingId(), last.getPropertyId(),
                                                 legStartsAtUser(request, leg), intermediate);
        if (destination != nullptr && !intermediate) route->setDestinationWaypoint(destination);
        if (n == 0 && start != nullptr) route->setStartWaypoint(start);
        storeSubRoute(results, leg, n, std::move(route));
    }

    void legTask(size_t leg) const {
        const int32_t propertyId = request.getPropertyId();
        debugLog.v("%s itinerary_idx: %d / %d", kTag, static_cast<int>(leg), static_cast<int>(legs));
        const double searchStart = TimeHelper::unixTime_ms();
        const std::shared_ptr<Node>& from = itinerary[leg - 1];
        const std::shared_ptr<Node>& to = itinerary[leg];
        NodePath path;
        if (from != nullptr && to != nullptr)
            path = RoutingHelper::getAStarRoute(*from, *to, request, maps, blacklist);
        const double searchEnd = TimeHelper::unixTime_ms();
        debugLog.d(
            "RoutingManager: RoutingHelper::findRoutesGeneral (pId: %d) -> Found AStar (%d -> %d, "
            "startId: %d, endId: %d, pathLength: %d) - (dT: %s)",
            propertyId, static_cast<int>(leg - 1), static_cast<int>(leg), from ? from->getNodeId() : -1,
            to ? to->getNodeId() : -1, static_cast<int>(path.size()),
            TimeHelper::toLabel(searchEnd - searchStart).c_str());

        bool hasNullNode = false;
        for (const std::shared_ptr<Node>& node : path) hasNullNode = hasNullNode || node == nullptr;
        if (path.empty() || hasNullNode) {
            storeFailedLeg(leg, path);
        } else {
            cutIntoSubRoutes(leg, path);
        }
        debugLog.d(
            "RoutingManager: RoutingHelper::findRoutesGeneral (pId: %d) -> Total Created Route Obj "
            "(%d -> %d) - (dT: %.2f s)",
            propertyId, static_cast<int>(leg - 1), static_cast<int>(leg),
            (TimeHelper::unixTime_ms() - searchEnd) / 1000.0);
    }

    // Cuts the path (no null node) into runs of one building; every run of more than one node becomes a
    // sub-route, built on the shared pool.
    void cutIntoSubRoutes(size_t leg, const NodePath& path) const {
        const std::shared_ptr<Waypoint> destination = destinationWaypoint(request, leg - 1);
        const std::shared_ptr<Waypoint> start = legStartWaypoint(leg);
        const double cutStart = TimeHelper::unixTime_ms();
        // The runs by sub-route number: their node ids and the path index their run ends at (exclusive).
        std::vector<std::pair<std::vector<int32_t>, size_t>> runs;
        std::vector<int32_t> ids{path.front()->getNodeId()};
        for (size_t k = 1; k < path.size(); ++k) {
            if (path[k]->getBuildingId() != path[k - 1]->getBuildingId()) {
                if (ids.size() > 1) runs.emplace_back(std::move(ids), k);
                ids.clear();
            }
            ids.push_back(path[k]->getNodeId());
        }
        debugLog.d(
            "RoutingManager: RoutingHelper::findRoutesGeneral (pId: %d) -> Created Seg List (%d -> %d) - "
            "(dT: %.2f ms)",
            request.getPropertyId(), static_cast<int>(leg - 1), static_cast<int>(leg),
            TimeHelper::unixTime_ms() - cutStart);
        if (ids.size() > 1) runs.emplace_back(std::move(ids), path.size());
        WorkerPool::run(runs.size(), RoutingCommon::getNumThreads(kSubRouteThreads), [&](size_t n) {
            subRouteTask(leg, path, runs[n].first, n, runs[n].second, start, destination);
        });
    }
};

// The debug text of a successful leg: its counter, segment count and the ids of every segment.
std::string describeLeg(int counter, const std::vector<std::shared_ptr<RouteSegment>>& segments) {
    std::ostringstream text;
    text << "RoutingManager: RoutingHelper destination_route_list[" << counter
         << "] is successful -> Segment_size: " << segments.size() << "\n";
    for (size_t k = 0; k < segments.size(); ++k) {
        const RouteSegment& segment = *segments[k];
        text << "[" << k << "] -> (" << segment.getPropertyId() << ", " << segment.getBuildingId() << ", "
             << segment.getFloorId() << ")\n";
    }
    return text.str();
}

// A picker's value of the straight-line estimate between two nodes (real metres): `fallback` when no
// finite estimate exists, and FLT_MAX for a value that is not finite, which can never win.
float estimateValue(const Node& from, const Node& to, float fallback) {
    const std::shared_ptr<DistanceTime> estimate = RoutingHelper::requestSimplifiedEstimate(from, to);
    const bool usable = estimate != nullptr && std::isfinite(estimate->getDistanceInMeters());
    const float value = usable ? estimate->getDistanceInMeters() : fallback;
    return std::isfinite(value) ? value : Constants::MAX_FLOAT;
}

// Whether a picker may consider the candidate: present, not blacklisted and, at property level, a valid
// start (`asStart`) or end of a route.
bool isUsableCandidate(const PropertyData& data, const std::shared_ptr<Node>& node,
                       const RoutingCommon::NodeBlacklistPtr& blacklist, bool asStart) {
    if (node == nullptr || RoutingCommon::isBlacklisted(*node, blacklist)) return false;
    if (node->getMapDataType() != MapDataLevel::kProperty) return true;
    return asStart ? PropertyRouting::isPropertyNodeValidStart(data, node->getNodeId())
                   : PropertyRouting::isPropertyNodeValidEnd(data, node->getNodeId());
}

// The candidate of the smallest value, the first of equal ones, from candidates and values side by side;
// a value must be strictly smaller than FLT_MAX to win (NaN never does). (null, FLT_MAX) when none does.
Best firstSmallest(const NodePath& candidates, const std::vector<float>& values) {
    Best best{nullptr, Constants::MAX_FLOAT};
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (values[i] < best.second) best = {candidates[i], values[i]};
    }
    return best;
}

}  // namespace

std::shared_ptr<RouteResponse> RoutingHelper::findRoutesGeneral_MultiThread(
    const std::vector<std::shared_ptr<Node>>& itinerary, const RouteRequest& request,
    ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    debugLog.v("%s findRoutesGeneral_MultiThread - start", kTag);
    const double start = TimeHelper::unixTime_ms();
    if (MapDataManager::getInstance()->getOrDownloadPropertyData(request.getPropertyId()) == nullptr) {
        return std::make_shared<InitRouteResponse>(kNoPropertyDataError, RouteErrorType::MISCELLANEOUS);
    }
    auto response = std::make_shared<InitRouteResponse>(request);
    const size_t legs = itinerary.size() < 2 ? 0 : itinerary.size() - 1;

    LegResults results;
    results.sync([&] { results.getMutable().resize(legs); });
    {
        const ItinerarySearch search{itinerary, request, maps, blacklist, results, legs};
        WorkerPool::run(legs, RoutingCommon::getNumThreads(static_cast<unsigned>(legs)),
                        [&search](size_t i) { search.legTask(i + 1); });
    }

    const bool fromCurrent = isFromCurrentLocation(request);
    std::vector<Route> legRoutes;
    bool failed = false;
    results.read([&](const std::vector<LegRoutes>& perLeg) {
        int counter = 0;
        for (const LegRoutes& routes : perLeg) {
            std::vector<std::shared_ptr<RouteSegment>> segments;
            for (const std::shared_ptr<Route>& route : routes) {
                if (route == nullptr) continue;
                const auto& own = route->getSegments();
                segments.insert(segments.end(), own.begin(), own.end());
                if (!route->isSuccessful()) {
                    response->addRoute(InitRoute(std::move(segments), false, fromCurrent));
                    response->setError(kFailedLegError, RouteErrorType::MISCELLANEOUS);
                    failed = true;
                    return;
                }
            }
            debugLog.d("%s", describeLeg(counter, segments).c_str());
            legRoutes.push_back(InitRoute(std::move(segments), true, fromCurrent));
            ++counter;
        }
    });
    if (failed) return response;

    response->setRoutes(std::move(legRoutes));
    response->setSuccessful(true);
    debugLog.d(
        "RoutingManager: RoutingHelper::findRoutesGeneral (pId: %d) -> Finished (NumItinerary: %d) - "
        "(dT: %s)",
        request.getPropertyId(), static_cast<int>(itinerary.size()),
        TimeHelper::toLabel(TimeHelper::unixTime_ms() - start).c_str());
    return response;
}

std::pair<std::shared_ptr<Node>, float> RoutingHelper::findNearestStartNodeToAllDestinationsMultiThread(
    const RouteRequest& request, const std::vector<std::shared_ptr<Node>>& startNodes,
    const std::vector<std::vector<std::shared_ptr<Node>>>& destinationGroups,
    ThreadSafeDistanceMaps& /*maps*/, float fallback, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    debugLog.v("%s findNearestStartNodeToAllDestinationsMultiThread", kTag);
    const std::shared_ptr<PropertyData> data =
        MapDataManager::getInstance()->getOrDownloadPropertyData(request.getPropertyId());
    if (data == nullptr) return {nullptr, 0.0f};

    NodePath usable;
    for (const std::shared_ptr<Node>& start : startNodes) {
        if (isUsableCandidate(*data, start, blacklist, true)) usable.push_back(start);
    }
    std::vector<float> sums(usable.size());
    WorkerPool::run(usable.size(), RoutingCommon::getNumThreads(static_cast<unsigned>(startNodes.size())),
                    [&](size_t i) {
                        float sum = 0.0f;
                        for (const std::vector<std::shared_ptr<Node>>& group : destinationGroups) {
                            std::vector<float> values;
                            for (const std::shared_ptr<Node>& candidate : group) {
                                if (isUsableCandidate(*data, candidate, blacklist, false))
                                    values.push_back(estimateValue(*usable[i], *candidate, fallback));
                            }
                            sum += MathCalc::min(values);
                        }
                        sums[i] = sum;
                    });
    return firstSmallest(usable, sums);
}

std::pair<std::shared_ptr<Node>, float> RoutingHelper::findNearestDestinationNodeMultiThread(
    const RouteRequest& request, std::shared_ptr<Node> start,
    const std::vector<std::shared_ptr<Node>>& candidates, ThreadSafeDistanceMaps& /*maps*/, float fallback,
    const RoutingCommon::NodeBlacklistPtr& blacklist) {
    const std::shared_ptr<PropertyData> data =
        MapDataManager::getInstance()->getOrDownloadPropertyData(request.getPropertyId());
    if (data == nullptr || start == nullptr || RoutingCommon::isBlacklisted(*start, blacklist))
        return {nullptr, 0.0f};

    const HashSet<int> shortlist =
        ItineraryOptimization::reduceNumberOfPermutationsWithSimplifiedDistanceEstimates(
            {start}, candidates, kShortlistStarts, kShortlistDestinations)
            .second;
    NodePath usable;
    for (const std::shared_ptr<Node>& candidate : candidates) {
        if (candidate == nullptr || !shortlist.containsKey(candidate->getNodeId())) continue;
        if (isUsableCandidate(*data, candidate, blacklist, false)) usable.push_back(candidate);
    }
    std::vector<float> values(usable.size());
    WorkerPool::run(usable.size(), RoutingCommon::getNumThreads(static_cast<unsigned>(shortlist.size())),
                    [&](size_t i) { values[i] = estimateValue(*start, *usable[i], fallback); });
    return firstSmallest(usable, values);
}

std::shared_ptr<RouteResponse> RoutingHelper::getUIRouteResponse(const RouteResponse& response) {
    auto shown = std::make_shared<InitRouteResponse>();
    shown->setPropertyId(response.getPropertyId());
    shown->setBuildingId(response.getBuildingId());
    shown->setAlertIds(response.getAlertIds());
    if (response.isSuccessful()) {
        shown->setSuccessful(true);
    } else {
        shown->setError(response.getError(), response.getErrorType());
    }

    std::optional<Route> pending;
    for (const Route& route : response.getRoutes()) {
        if (pending.has_value()) {
            pending->appendRoute(route);
            if (!pending->isIntermediateRoute()) {
                shown->addRoute(*pending);
                pending.reset();
            }
        } else if (route.isIntermediateRoute()) {
            pending = route;
        } else {
            shown->addRoute(route);
        }
    }
    return shown;
}

}  // namespace VelnoraCpp
