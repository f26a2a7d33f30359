#pragma once

// Engine route answers to bridge values: responses, routes, segments and nodes. Class-level only and
// stateless; any thread. The converters take the engine's values as consistent and never fail; a null
// engine pointer gives a null bridge value.

#include <functional>
#include <memory>

#include "bridge/data/VLRoute.h"
#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteResponse.h"
#include "bridge/data/VLRouteSegment.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"

namespace Velnora {

class VLRouteResponseConverter {
  public:
    VLRouteResponseConverter() = delete;

    // Converts one engine segment; lets a caller reuse segments it has converted before.
    using SegmentConverter =
        std::function<std::shared_ptr<VLRouteSegment>(const std::shared_ptr<VelnoraCpp::RouteSegment>&)>;

    // A successful response with the property id, every route in order and the alert ids; a failed one
    // with the error text, the bridge's error type and the alert ids.
    static std::shared_ptr<VLRouteResponse> convertFromRouteResponse(
        const VelnoraCpp::RouteResponse& response);
    // The route's segments in order, its start and destination nodes (without distance/time), its
    // estimate, its alert ids, its detour estimate ((0, 0) without a detour) and its start flag.
    static std::shared_ptr<VLRoute> convertFromCppRoute(const VelnoraCpp::Route& route);
    // As above, each segment converted by `convertSegment`.
    static std::shared_ptr<VLRoute> convertFromCppRoute(const VelnoraCpp::Route& route,
                                                        const SegmentConverter& convertSegment);
    // The segment's nodes (key points with the segment's distance/time of the key point, when it has one),
    // its smoothed path as points, its segment and end-transition types and its ids.
    static std::shared_ptr<VLRouteSegment> convertFromCppRouteSegment(
        const std::shared_ptr<VelnoraCpp::RouteSegment>& segment);
    // The node with `routeDistanceTime` (may be null); its map rotation angle truncated toward zero.
    static std::shared_ptr<VLRouteNode> convertFromRouteNode(
        const VelnoraCpp::RouteNode& node, std::shared_ptr<VLRouteDistanceTime> routeDistanceTime);
    static std::shared_ptr<VLRouteNode> convertFromRouteNodeSharedPtr(
        const std::shared_ptr<VelnoraCpp::RouteNode>& node,
        std::shared_ptr<VLRouteDistanceTime> routeDistanceTime);
};

}  // namespace Velnora
