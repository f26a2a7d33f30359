#pragma once

#include <memory>
#include <vector>

#include "engine/map-routing/models/RouteNode.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/RouteUserProgress.h"

namespace VelnoraCpp {

class Waypoint;

// Hears the events of navigation along a route. Implemented by the host bridge; the engine keeps a plain
// pointer, never deletes it, and keeps it stored after navigation ends. The routing manager calls every
// operation on its queue thread.
class RouteStatusCallback {
  public:
    virtual ~RouteStatusCallback() = default;

    // Navigation started, or a route changed, with the route being followed.
    virtual void onRoutingStatus(bool isRouting, RouteResponse response) = 0;
    // The user reached a new segment; the visited and upcoming segments are in route order.
    virtual void onRouteSegmentReached(std::shared_ptr<RouteSegment> currentSegment,
                                       std::vector<std::shared_ptr<RouteSegment>> visitedSegments,
                                       std::vector<std::shared_ptr<RouteSegment>> upcomingSegments) = 0;
    // Where the user is along the route.
    virtual void onUserProgressAlongRoute(RouteUserProgress progress) = 0;
    // The instruction of the key point the user reached, and the next key point (may be null).
    virtual void onRouteInstruction(RouteNode node, std::shared_ptr<RouteNode> nextNode) = 0;
    // The route was recalculated from the user's position.
    virtual void onRouteRecalculation(RouteResponse response) = 0;
    // The user reached the destination.
    virtual void onDestinationReached(std::shared_ptr<Waypoint> destination) = 0;
};

}  // namespace VelnoraCpp
