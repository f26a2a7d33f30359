#pragma once

// What the host implements to follow a running navigation. The SDK keeps the callback handed in with the
// latest navigation start (also after navigation stops) and calls it on the engine's routing thread, not
// on the main thread.

#include <memory>
#include <vector>

#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteResponse.h"
#include "bridge/data/VLRouteSegment.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/data/VelnoraWaypoint.h"

namespace Velnora {

class RoutingStatusCallback {
  public:
    virtual ~RoutingStatusCallback() = default;

    // Navigation mode went on or off, with the route response being navigated.
    virtual void onRoutingStatus(bool isRoutingModeOn,
                                 std::shared_ptr<VLRouteResponse> latestRouteResponse) = 0;
    // The next key point of the route and the one after it (null when there is none).
    virtual void onRouteInstructionReceived(std::shared_ptr<VLRouteNode> routeNode,
                                            std::shared_ptr<VLRouteNode> nextRouteNode) = 0;
    // The user reached a new segment; both lists in route order, possibly empty.
    virtual void onRouteSegmentReached(
        std::shared_ptr<VLRouteSegment> currentRouteSegment,
        std::vector<std::shared_ptr<VLRouteSegment>> visitedRouteSegments,
        std::vector<std::shared_ptr<VLRouteSegment>> upcomingRouteSegments) = 0;
    // Where the user is along the route.
    virtual void onUserProgressAlongRoute(std::shared_ptr<VLRouteUserProgress> routeUserProgress) = 0;
    // The engine recalculated the route.
    virtual void onRouteRecalculation(std::shared_ptr<VLRouteResponse> newRouteResponse) = 0;
    // The user reached the destination.
    virtual void onDestinationReached(std::shared_ptr<VelnoraWaypoint> waypoint) = 0;
};

}  // namespace Velnora
