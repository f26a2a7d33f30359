/*
 * Copies an engine routing answer into bridge objects from the top down: a response converts its
 * routes, a route its segments and end nodes, and a segment its nodes and path. A failed response
 * stops at the error and the alert ids, so its routes are not looked at. The segment step is
 * passed in as a function, which lets a caller put its own in place of the default. Distance/time
 * values follow two rules: at route level a missing one becomes zero, at node level it stays null.
 */
#include "bridge/converter/VLRouteResponseConverter.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/converter/VLRouteDistanceTimeConverter.h"

namespace Velnora {

namespace {

// The angle truncated toward zero; 0 for an angle that is not finite or does not fit.
int64_t wholeDegrees(float angle) {
    // Works in double, which holds every float exactly. Truncation drops the fraction on either
    // side of zero: 359.9 gives 359 and -12.7 gives -12.
    const double truncated = std::trunc(static_cast<double>(angle));
    // NaN and infinity pass through trunc unchanged, so one test after it catches both. The bound
    // lies a little below 2^63 (about 9.22e18), because casting a double that int64_t cannot hold
    // is undefined behaviour.
    if (!std::isfinite(truncated) || std::fabs(truncated) > 9.0e18) return 0;
    return static_cast<int64_t>(truncated);
}

// Puts a (0, 0) object in place of a missing value, so a reader of the route cannot tell a missing
// estimate from one that is really zero.
std::shared_ptr<VLRouteDistanceTime> distanceTimeOrZero(
    const std::shared_ptr<VelnoraCpp::DistanceTime>& value) {
    return value ? VLRouteDistanceTimeConverter::convertFromRouteDistanceTime(*value)
                 : VLRouteDistanceTime::initWithDistance_time(0.0, 0.0);
}

}  // namespace

std::shared_ptr<VLRouteResponse> VLRouteResponseConverter::convertFromRouteResponse(
    const VelnoraCpp::RouteResponse& response) {
    // Read before the success test because both outcomes carry the ids. Each branch moves the
    // vector away, which is fine as only one of them runs.
    std::vector<std::string> alertIds = response.getAlertIds();
    if (!response.isSuccessful()) {
        // The error type is mapped by VLEnumConverter from the engine's number to the bridge's and
        // only then widened, so the two enums need not share their numbering.
        return VLRouteResponse::initWithError_type_alertIds(
            response.getError(),
            static_cast<int64_t>(
                VLEnumConverter::convertFromRouteErrorType(static_cast<int32_t>(response.getErrorType()))),
            std::move(alertIds));
    }
    std::vector<std::shared_ptr<VLRoute>> routes;
    routes.reserve(response.getRoutes().size());
    for (const auto& route : response.getRoutes()) routes.push_back(convertFromCppRoute(route));
    return VLRouteResponse::initWithPropertyId_routes_alertIds(response.getPropertyId(), std::move(routes),
                                                               std::move(alertIds));
}

std::shared_ptr<VLRoute> VLRouteResponseConverter::convertFromCppRoute(const VelnoraCpp::Route& route) {
    // The default path, without reuse: a segment shared by two routes is converted once for each
    // of them, giving separate bridge objects.
    return convertFromCppRoute(route, &convertFromCppRouteSegment);
}

std::shared_ptr<VLRoute> VLRouteResponseConverter::convertFromCppRoute(
    const VelnoraCpp::Route& route, const SegmentConverter& convertSegment) {
    std::vector<std::shared_ptr<VLRouteSegment>> segments;
    segments.reserve(route.getSegments().size());
    // Whatever the converter returns is appended, null included, so the bridge list has the same
    // length and indexes as the engine's.
    for (const auto& segment : route.getSegments()) segments.push_back(convertSegment(segment));
    // The detour is computed from the route's alerts; its const form does not exist, so ask a copy, which
    // shares the segments and changes nothing of `route`.
    VelnoraCpp::Route detourSource(route);
    return VLRoute::
        initWithRoute_startNode_destinationNode_distTimeEstimate_alertIds_detourDistanceTime_isStartAtUserLocation(
            std::move(segments), convertFromRouteNodeSharedPtr(route.getStartRouteNode(), nullptr),
            convertFromRouteNodeSharedPtr(route.getDestinationRouteNode(), nullptr),
            distanceTimeOrZero(route.requestEstimate()), route.getAlertIds(),
            distanceTimeOrZero(detourSource.getDetourDistanceTime()), route.isStartAtUserLocation());
}

std::shared_ptr<VLRouteSegment> VLRouteResponseConverter::convertFromCppRouteSegment(
    const std::shared_ptr<VelnoraCpp::RouteSegment>& segment) {
    // With this converter a null engine segment becomes a null entry in the route's list, so code
    // that walks the list must allow for it.
    if (!segment) return nullptr;
    std::vector<std::shared_ptr<VLRouteNode>> nodes;
    nodes.reserve(segment->getRouteNodes().size());
    for (const auto& node : segment->getRouteNodes()) {
        std::shared_ptr<VLRouteDistanceTime> distanceTime;
        // Only key points are looked up in the segment. For other nodes, and for key points the
        // segment has no value for, the pointer stays null and the node is built without a
        // distance/time.
        if (node.isKeyPoint()) {
            distanceTime = VLRouteDistanceTimeConverter::convertFromRouteDistanceTimePtr(
                segment->getDistanceTimeByKeyPointNodeId(node.getNodeId()));
        }
        nodes.push_back(convertFromRouteNode(node, std::move(distanceTime)));
    }
    std::vector<std::shared_ptr<VLMercator>> path;
    path.reserve(segment->getPath().size());
    for (const auto& point : segment->getPath()) {
        path.push_back(VLMercator::initWithX_y_z(point.getX(), point.getY(), point.getZ()));
    }
    // Segment and transition types cross as the engine's own numbers, unlike error and map data
    // types, which go through VLEnumConverter. Renumbering either engine enum would therefore
    // change what bridge readers see.
    return VLRouteSegment::
        initWithRouteNodes_smoothedRouteNodes_segmentType_transitionType_propertyId_buildingId_floorId(
            std::move(nodes), std::move(path), static_cast<int32_t>(segment->getSegmentType()),
            static_cast<int32_t>(segment->getSegmentEndTransitionType()), segment->getPropertyId(),
            segment->getBuildingId(), segment->getFloorId());
}

std::shared_ptr<VLRouteNode> VLRouteResponseConverter::convertFromRouteNode(
    const VelnoraCpp::RouteNode& node, std::shared_ptr<VLRouteDistanceTime> routeDistanceTime) {
    auto entityZone = std::make_shared<VLEntityZone>(node.getPropertyId(), node.getBuildingId(),
                                                     node.getFloorId(), node.getEntityId());
    // Arguments are matched by position alone and several are integers, so a swapped pair would
    // still compile. Check any change against the order spelled out in the name.
    return VLRouteNode::
        initWithX_y_entityZone_nodeId_mapDataType_landmarkEntityIds_mapRotationAngle_isKeyPoint_instructionType_transitionDestinationFloorId_distanceTime_cppLandmarkName(
            node.getX(), node.getY(), std::move(entityZone), node.getNodeId(),
            static_cast<int64_t>(VLEnumConverter::convertFromMapDataType(node.getMapDataType())),
            node.getLandmarkEntityIds(), wholeDegrees(node.getMapRotationAngle()), node.isKeyPoint(),
            static_cast<int32_t>(node.getInstructionType()), node.getTransitionDestinationFloorId(),
            std::move(routeDistanceTime), node.getLandmarkName());
}

// Null-tolerant form used for a route's start and destination. With a null node the distance/time
// passed in is dropped.
std::shared_ptr<VLRouteNode> VLRouteResponseConverter::convertFromRouteNodeSharedPtr(
    const std::shared_ptr<VelnoraCpp::RouteNode>& node,
    std::shared_ptr<VLRouteDistanceTime> routeDistanceTime) {
    return node ? convertFromRouteNode(*node, std::move(routeDistanceTime)) : nullptr;
}

}  // namespace Velnora
