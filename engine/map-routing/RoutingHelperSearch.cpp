// RoutingHelper's one entry point for a route between two graph nodes, which picks the building search or
// the property search as the nodes require, and the clean-up passes that tidy every path it returns.
//
// Paths are outside data at one remove (node lists built from map data): a null node is never
// dereferenced. A building route whose ids the building data cannot resolve is refused (logged) rather
// than returned with a hole; the clean-up passes never match a null node and treat it as the end of a
// run of one building.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/MapDataLevel.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/BuildingRouting.h"
#include "engine/map-routing/PropertyRouting.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

using NodePath = std::vector<std::shared_ptr<Node>>;

// The building search between two building nodes of one building, with the whole route's length stored
// in the building's cache. Empty without the building's data, when the search does not join the two
// nodes, or when the building data lacks one of the route's nodes.
NodePath buildingRoute(const Node& start, const Node& end, const RouteRequest& request,
                       ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist) {
    const int32_t buildingId = start.getBuildingId();
    MapDataManager* manager = MapDataManager::getInstance();
    const std::shared_ptr<BuildingDataUI> building = manager->getOrDownloadBuildingDataUi(buildingId);
    if (building == nullptr) return {};

    const BuildingRouting routing(manager);
    // The search and the stored length use a request of the nodes' own building.
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    const InitRouteRequest ownBuilding(request.getPropertyId(), buildingId,
                                       options != nullptr ? *options : RouteOptions());
    const RouteRequest& used = request.getBuildingId() == buildingId ? request : ownBuilding;
    const std::vector<int32_t> ids =
        routing.getAStarRouteBuilding(start.getNodeId(), end.getNodeId(), used, maps, blacklist);
    if (ids.empty() || ids.front() != start.getNodeId() || ids.back() != end.getNodeId()) return {};

    NodePath path;
    path.reserve(ids.size());
    for (const int32_t id : ids) {
        std::shared_ptr<Node> node = building->getNode(id);
        if (node == nullptr) {
            debugLog.e("%s getAStarRoute - building %d has no node %d of its route; no route",
                       RoutingHelper::kLogTag, buildingId, id);
            return {};
        }
        path.push_back(std::move(node));
    }
    if (!maps.hasBuilding(buildingId)) maps.initBuilding(buildingId);
    if (!maps.getBuildingLink(buildingId, start.getNodeId(), end.getNodeId()).has_value()) {
        maps.addToBuilding(buildingId, start.getNodeId(), end.getNodeId(),
                           routing.routeDistanceBuilding(ids, used, maps));
    }
    return path;
}

// Whether a path entry is a node of the building; a null entry belongs to no building, so it ends every
// run.
bool inBuilding(const std::shared_ptr<Node>& node, int32_t buildingId) {
    return node != nullptr && node->getBuildingId() == buildingId;
}

}  // namespace

std::vector<std::shared_ptr<Node>> RoutingHelper::getAStarRoute(
    const Node& start, const Node& end, const RouteRequest& request, ThreadSafeDistanceMaps& maps,
    const RoutingCommon::NodeBlacklistPtr& blacklist) {
    debugLog.v("%s getAStarRoute - Start (%d, %d, %d, n: %d) -> (%d, %d, %d, n: %d)", kLogTag,
               start.getPropertyId(), start.getBuildingId(), start.getFloorId(), start.getNodeId(),
               end.getPropertyId(), end.getBuildingId(), end.getFloorId(), end.getNodeId());
    NodePath result;
    if (start.getMapDataType() == MapDataLevel::kProperty ||
        end.getMapDataType() == MapDataLevel::kProperty || start.getBuildingId() != end.getBuildingId()) {
        const PropertyRouting routing(MapDataManager::getInstance());
        result = routing.findBestRoutePropertyMultiThread(request, start, end, maps, blacklist);
    } else {
        result = buildingRoute(start, end, request, maps, blacklist);
        if (result.empty()) return result;
    }
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    removeUnnecessaryNodes(result, options != nullptr ? *options : RouteOptions());
    return result;
}

void RoutingHelper::removeUnnecessaryNodes(std::vector<std::shared_ptr<Node>>& path,
                                           const RouteOptions& options) {
    if (path.empty()) return;
    // Every pass that changes the path shortens it, so the loop ends.
    size_t before = 0;
    do {
        before = path.size();
        removeNodesBetweenDuplicateNodesAndLinkedNodes(path, options);
    } while (path.size() != before);
    removeRedundantNodesWhenRoutingBetweenBuildings(path);
}

void RoutingHelper::removeNodesBetweenDuplicateNodesAndLinkedNodes(std::vector<std::shared_ptr<Node>>& path,
                                                                   const RouteOptions& options) {
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == nullptr) continue;
        const Node& from = *path[i];
        const auto& linked = from.getLinkedNodes();
        for (size_t j = path.size() - 1; j >= i + 2; --j) {
            if (path[j] == nullptr || path[j]->getFloorId() != from.getFloorId()) continue;
            const Node& to = *path[j];
            if (to.getNodeId() == from.getNodeId()) {
                // The later copy of the node takes position i.
                path.erase(path.begin() + static_cast<std::ptrdiff_t>(i),
                           path.begin() + static_cast<std::ptrdiff_t>(j));
                return;
            }
            // A straight link is taken only where the search itself could have used it under the
            // request's options (a restricted or inaccessible link stays out of the route).
            if (linked.count(to.getNodeId()) != 0 && validConnection(from, to, options, nullptr, nullptr)) {
                path.erase(path.begin() + static_cast<std::ptrdiff_t>(i + 1),
                           path.begin() + static_cast<std::ptrdiff_t>(j));
                return;
            }
        }
    }
}

void RoutingHelper::removeRedundantNodesWhenRoutingBetweenBuildings(
    std::vector<std::shared_ptr<Node>>& path) {
    if (path.size() < 2 || path.front() == nullptr || path.back() == nullptr) return;
    const int32_t firstBuilding = path.front()->getBuildingId();
    const int32_t lastBuilding = path.back()->getBuildingId();
    if (firstBuilding < 1 || lastBuilding < 1 || firstBuilding == lastBuilding) return;
    // Both end tests are made on the path as it came in.
    const bool trimFront = path.front()->isValidWayPointBuildingEntranceNode();
    const bool trimBack = path.back()->isValidWayPointBuildingEntranceNode();

    if (trimBack) {
        const int startSize = static_cast<int>(path.size());
        size_t runStart = path.size();
        while (runStart > 0 && inBuilding(path[runStart - 1], lastBuilding)) --runStart;
        int removed = 0;
        // The route then ends at the last node outside the destination's building.
        if (runStart >= 2) {
            removed = static_cast<int>(path.size() - runStart);
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(runStart), path.end());
        }
        debugLog.v(
            "%s removeRedundantNodesWhenRoutingBetweenBuildings. RemoveFromEnd. StartSize: %d, EndSize: %d, "
            "num_back_removed: %d",
            kLogTag, startSize, static_cast<int>(path.size()), removed);
    }
    if (trimFront) {
        const int startSize = static_cast<int>(path.size());
        size_t runLength = 0;
        while (runLength < path.size() && inBuilding(path[runLength], firstBuilding)) ++runLength;
        int removed = 0;
        // The route then starts at the last node inside the start's building.
        if (runLength < path.size() && runLength > 1) {
            removed = static_cast<int>(runLength - 1);
            path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(runLength - 1));
        }
        debugLog.v(
            "%s removeRedundantNodesWhenRoutingBetweenBuildings. StartSize: %d, EndSize: %d, "
            "num_front_removed: %d",
            kLogTag, startSize, static_cast<int>(path.size()), removed);
    }
}

}  // namespace VelnoraCpp
