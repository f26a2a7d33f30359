// The user route status and the route recalculation of RouteRecalculation (the thresholds are inline in
// the header, for the blue dot).
//
// Units: leg and path geometry is in map metres; the off-route distance is in real metres (the map
// distance times Current::map_to_real_scf plus the line-of-sight penalty, itself real metres) and is
// therefore compared with the recalculation threshold in real metres. The reach test compares a map
// distance with the reach threshold in map units. Every estimate handed out is real metres.
//
// No state and no lock: both operations read map data through the provider (and the map-data manager's
// singleton for node entities) and the engine's atomic globals.
#include "engine/map-routing/RouteRecalculation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/interfaces/IMercatorZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPoint.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/ItineraryOptimization.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteErrorType.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"
#include "engine/map-routing/models/RouteUserStatus.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The error type of every failed recalculation.
constexpr RouteErrorType kRecalculationErrorType = static_cast<RouteErrorType>(5);

// The leg of the route nearest to the user: segment `segment`, route nodes `start` to `end`.
struct NearestLeg {
    int32_t segment = -1;
    size_t start = 0;
    size_t end = 0;
    float distance = 0.0F;
};

// The point nearest to `user` on the polyline of the leg's route nodes, with its distance.
struct Projection {
    Mercator point;
    float distance = 0.0F;
};

std::shared_ptr<RouteUserStatus> offRouteStatus() { return std::make_shared<RouteUserStatus>(false, false); }

std::shared_ptr<RouteResponse> recalculationFailure(const char* error) {
    debugLog.e("%s recalculateRouteGeneral: %s", RouteRecalculation::kLogTag, error);
    return std::make_shared<InitRouteResponse>(error, kRecalculationErrorType);
}

// The index of the first segment on the key point's floor that holds a node with its node id; -1 for none.
int32_t segmentIndexOfKeyPoint(const Route& route, const RouteNode& keyPoint) {
    const std::vector<std::shared_ptr<RouteSegment>>& segments = route.getSegments();
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i] == nullptr || segments[i]->getFloorId() != keyPoint.getFloorId()) continue;
        for (const RouteNode& node : segments[i]->getRouteNodes()) {
            if (node.getNodeId() == keyPoint.getNodeId()) return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The route dump of the debug-logging switch.
void debugRoute(const Route& route) {
    RoutingManager::debugRoute(route, std::string(RouteRecalculation::kLogTag) + "determineUserRouteStatus");
}

// The leg (key point or segment end to the next one) of the user's floor nearest to the user; the first
// of equal distances wins. Segment -1 when no segment of that floor has two nodes. With the debug-logging
// switch on, each segment on another floor dumps the route.
NearestLeg findNearestLeg(const Route& route, const IMercatorZone& user) {
    NearestLeg best;
    float bestDistance = Constants::MAX_FLOAT;
    const bool debugLogging = RoutingCommon::debug_logging.load();
    const std::vector<std::shared_ptr<RouteSegment>>& segments = route.getSegments();
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i] == nullptr) continue;
        if (segments[i]->getFloorId() != user.getFloorId()) {
            if (debugLogging) debugRoute(route);
            continue;
        }
        const std::vector<RouteNode>& nodes = segments[i]->getRouteNodes();
        size_t start = 0;
        for (size_t e = 1; e < nodes.size(); ++e) {
            if (!nodes[e].isKeyPoint() && e + 1 != nodes.size()) continue;
            const float distance = MathCalc::distFromPointToLineSegment(user, nodes[start], nodes[e]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {static_cast<int32_t>(i), start, e, distance};
            }
            start = e;
        }
    }
    return best;
}

// The projection of the user onto the leg's node-to-node pieces nearest to the user (strictly nearer
// wins).
Projection projectOntoLeg(const std::vector<RouteNode>& nodes, const NearestLeg& leg,
                          const IMercatorZone& user) {
    Projection best{Mercator(nodes[leg.start].getX(), nodes[leg.start].getY()), Constants::MAX_FLOAT};
    for (size_t i = leg.start + 1; i <= leg.end; ++i) {
        const Mercator projected = user.projectOntoLineSegmentOrEndPoints(Line(nodes[i - 1], nodes[i]));
        const float distance = user.distance(projected);
        if (distance < best.distance) best = {projected, distance};
    }
    return best;
}

// The line-of-sight penalty (real metres) between the user and the projected point: the building's
// recalculation penalties by hex occupancy type through its grid; 0 without building data, parameters or
// penalties.
float lineOfSightPenalty(RoutingDataProvider* provider, const IMercatorZone& user,
                         const MercatorZone& projected) {
    if (provider == nullptr || user.getBuildingId() <= 0) return 0.0F;
    const std::shared_ptr<BuildingDataUI> building = provider->provideBuildingData(user.getBuildingId());
    const std::shared_ptr<BuildingParams> params = building ? building->getBuildingParams() : nullptr;
    if (params == nullptr) return 0.0F;
    const RoutingParams::HexPenalties& penalties = params->getRoutingParams().getRecalcPenalties();
    if (penalties.empty()) return 0.0F;
    return building->getDistancePenaltyWeightByLOSBuffered(user, projected, penalties);
}

// Whether the user at the destination node has reached it: within `reachTh` (map metres) of the node, or
// of the outline of the node's place when that does not block line of sight, or of the node's point
// entity. A walkway is no such place: a destination node on a corridor belongs to the corridor's
// polygon, whose walls a user walking the last leg is always near.
bool hasReached(const IMercatorZone& user, const RouteNode& destination, float reachTh) {
    if (user.distance(destination) < reachTh) return true;
    const std::shared_ptr<Entity> entity = destination.getEntity();
    if (entity == nullptr) return false;
    if (entity->getGeometryType() == Entity::kGeometryPolygon) {
        const std::shared_ptr<MapPolygon> polygon = entity->getPolygon();
        return polygon != nullptr && !entity->isBlocksLineOfSight() && !entity->isPathway() &&
               MathCalc::distFromPointToPolygon(user, polygon->getBoundary()) < reachTh;
    }
    if (entity->getGeometryType() == Entity::kGeometryPoint) {
        const std::shared_ptr<MapPoint> point = entity->getPoint();
        return point != nullptr && user.distance(*point) < reachTh;
    }
    return false;
}

// The first key point of the nodes after index `after`, as a copy; null when there is none.
std::shared_ptr<RouteNode> firstKeyPointAfter(const std::vector<RouteNode>& nodes, size_t after) {
    for (size_t i = after + 1; i < nodes.size(); ++i) {
        if (nodes[i].isKeyPoint()) return std::make_shared<RouteNode>(nodes[i]);
    }
    return nullptr;
}

// The index of the path point nearest to `point` (strictly nearer wins), with that distance.
size_t nearestPathIndex(const std::vector<Mercator>& path, const IPoint& point, float& distance) {
    size_t index = 0;
    distance = Constants::MAX_FLOAT;
    for (size_t i = 0; i < path.size(); ++i) {
        const float d = point.distance(path[i]);
        if (d < distance) {
            distance = d;
            index = i;
        }
    }
    return index;
}

// The length of the path's legs (j - 1, j) for j from `from` + 1 to `to`, map metres.
float pathLength(const std::vector<Mercator>& path, size_t from, size_t to) {
    float length = 0.0F;
    for (size_t j = from + 1; j <= to && j < path.size(); ++j) length += path[j - 1].distance(path[j]);
    return length;
}

}  // namespace

std::shared_ptr<RouteUserStatus> RouteRecalculation::determineUserRouteStatus(
    const std::shared_ptr<Route>& route, const IMercatorZone& userPosition,
    const std::shared_ptr<RouteNode>& previousKeyPoint) const {
    if (route == nullptr) return nullptr;
    if (!std::isfinite(userPosition.getX()) || !std::isfinite(userPosition.getY())) {
        debugLog.e("%s determineUserRouteStatus: the user position is not finite", kLogTag);
        return offRouteStatus();
    }
    const float recalculateThReal = getRecalculateRouteThReal(userPosition);
    const float reachTh = getReachedDestinationTh(userPosition, true);
    const int32_t previousSegment = previousKeyPoint ? segmentIndexOfKeyPoint(*route, *previousKeyPoint) : -1;
    if (RoutingCommon::debug_logging.load()) debugRoute(*route);

    const NearestLeg leg = findNearestLeg(*route, userPosition);
    if (leg.segment < 0) return offRouteStatus();
    const RouteSegment& segment = *route->getSegments()[static_cast<size_t>(leg.segment)];
    const std::vector<RouteNode>& nodes = segment.getRouteNodes();

    const Projection projection = projectOntoLeg(nodes, leg, userPosition);
    const MercatorZone projected(userPosition, projection.point);
    const float penalty = lineOfSightPenalty(routingDataProvider_, userPosition, projected);
    const float mapToReal = Current::map_to_real_scf.load();
    const float offRouteReal = projection.distance * mapToReal + penalty;
    debugLog.d("%s no route recalculation distance %.3f [real dist %.3f, penalty %.3f]", kLogTag,
               static_cast<double>(offRouteReal), static_cast<double>(projection.distance),
               static_cast<double>(penalty));
    // Real metres against real metres; a distance that is not a number counts as off the route.
    if (!(offRouteReal <= recalculateThReal)) {
        debugLog.d("%s recalculateThRealDist %.3f", kLogTag, static_cast<double>(recalculateThReal));
        debugLog.d("%s route recalculation distance %.3f [real dist %.3f, penalty %.3f]", kLogTag,
                   static_cast<double>(offRouteReal), static_cast<double>(projection.distance),
                   static_cast<double>(penalty));
        return offRouteStatus();
    }

    auto nextKeyPoint = std::make_shared<RouteNode>(nodes[leg.end]);
    const bool onFinalLeg =
        static_cast<size_t>(leg.segment) + 1 == route->getSegments().size() && leg.end + 1 == nodes.size();
    const bool reached = onFinalLeg && hasReached(userPosition, *nextKeyPoint, reachTh);
    std::shared_ptr<RouteNode> afterNextKeyPoint = onFinalLeg ? nullptr : firstKeyPointAfter(nodes, leg.end);

    // Along the smoothed path; the node polyline stands in when the segment has no smoothed path.
    std::vector<Mercator> nodePath;
    if (segment.getPath().empty()) {
        for (const RouteNode& node : nodes) nodePath.emplace_back(node.getX(), node.getY());
    }
    const std::vector<Mercator>& path = segment.getPath().empty() ? nodePath : segment.getPath();
    float toPath = 0.0F;
    const size_t smoothIndex = nearestPathIndex(path, userPosition, toPath);
    float keyPointToPath = 0.0F;
    const size_t keyIndex = nearestPathIndex(path, *nextKeyPoint, keyPointToPath);
    float toEnd = toPath + pathLength(path, smoothIndex, path.size() - 1);
    const float toKeyPoint = toPath + pathLength(path, smoothIndex, keyIndex);
    const float realToMap = Current::real_to_map_scf.load();
    const std::vector<std::shared_ptr<RouteSegment>>& segments = route->getSegments();
    for (size_t i = static_cast<size_t>(leg.segment) + 1; i < segments.size(); ++i) {
        if (segments[i] == nullptr) continue;
        toEnd += segments[i]->getSegmentDistanceTime()->getDistanceInMeters() * realToMap;
    }

    const bool isNewSegment = previousSegment != leg.segment;
    const bool isNewKeyPoint = isNewSegment || previousKeyPoint == nullptr ||
                               previousKeyPoint->getNodeId() != nextKeyPoint->getNodeId();
    RouteUserProgress progress(leg.segment, static_cast<int32_t>(smoothIndex), static_cast<int32_t>(leg.end),
                               RoutingCommon::estimateDistanceTime(toPath * mapToReal),
                               RoutingCommon::estimateDistanceTime(toKeyPoint * mapToReal),
                               RoutingCommon::estimateDistanceTime(toEnd * mapToReal), route);
    return std::make_shared<RouteUserStatus>(true, reached, isNewSegment, isNewKeyPoint,
                                             std::move(nextKeyPoint), std::move(afterNextKeyPoint),
                                             std::move(progress));
}

std::shared_ptr<RouteResponse> RouteRecalculation::recalculateRouteGeneral(
    const IMercatorZone& userPosition, const RouteRequest& request, const RouteResponse& currentResponse,
    ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist) const {
    debugLog.v("%s recalculateRouteGeneral", kLogTag);
    const std::shared_ptr<PropertyData> property =
        routingDataProvider_ ? routingDataProvider_->providePropertyData(request.getPropertyId()) : nullptr;
    if (property == nullptr)
        return recalculationFailure("Do not have property data deserialized before routing.");

    // The legs that follow the first leg to a final stop are kept where they lead into another building.
    const std::vector<Route>& currentRoutes = currentResponse.getRoutes();
    size_t firstFinal = currentRoutes.size();
    for (size_t i = 0; i < currentRoutes.size(); ++i) {
        if (!currentRoutes[i].isIntermediateRoute()) {
            firstFinal = i;
            break;
        }
    }

    const std::shared_ptr<Node> start = RoutingHelper::getNearestNode(userPosition, true);
    if (start == nullptr || RoutingCommon::isBlacklisted(*start, blacklist)) {
        return recalculationFailure("Error finding nearest node to user");
    }

    const WaypointListPtr destinations = request.getDestinationWaypoints();
    if (destinations == nullptr || destinations->empty() || destinations->front() == nullptr) {
        return recalculationFailure("Error accessing destination");
    }

    ItineraryOptimization optimization(routingDataProvider_);
    std::vector<std::shared_ptr<Node>> candidates;
    for (std::shared_ptr<Node>& node :
         optimization.getValidDestinationWaypointNodes(*destinations->front())) {
        if (node != nullptr && !RoutingCommon::isBlacklisted(*node, blacklist))
            candidates.push_back(std::move(node));
    }
    std::shared_ptr<Node> destination;
    if (candidates.size() == 1) {
        destination = candidates.front();
    } else if (candidates.size() > 1) {
        const std::shared_ptr<PropertyInfo> info = property->getPropertyInfo();
        const float noPathPenalty =
            info ? info->getNoAStarPathPenalty() : PropertyInfo().getNoAStarPathPenalty();
        destination = RoutingHelper::findNearestDestinationNodeMultiThread(request, start, candidates, maps,
                                                                           noPathPenalty, blacklist)
                          .first;
    }
    // Without a destination node a search would return a successful response without routes, which
    // navigation takes for arrival.
    if (destination == nullptr) return recalculationFailure("Error finding nearest node to destination");

    std::shared_ptr<RouteResponse> response =
        RoutingHelper::findRoutesGeneral_MultiThread({start, destination}, request, maps, blacklist);
    if (response->isSuccessful() && firstFinal < currentRoutes.size()) {
        const int32_t finalBuilding = currentRoutes[firstFinal].getBuildingId();
        for (size_t i = firstFinal + 1; i < currentRoutes.size(); ++i) {
            if (currentRoutes[i].getBuildingId() != finalBuilding) response->addRoute(currentRoutes[i]);
        }
        response->setSuccessful(true);
    }
    return response;
}

}  // namespace VelnoraCpp
