/*
 * Pure virtual handlers follow a route from its answer through instructions, progress and segments
 * to recalculation and arrival. A host class must override them all before it can be instantiated.
 * The objects arrive as shared pointers passed by value, so an implementation may keep one after
 * its handler returns.
 */
#pragma once

// A routing listener interface offered to hosts. Nothing in the SDK calls it: route answers and navigation
// events reach the host only through RoutingRequestCallback and RoutingStatusCallback.

#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteResponse.h"
#include "bridge/data/VLRouteSegment.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/data/VelnoraWaypoint.h"

namespace Velnora {

class VLRoutingDelegate {
  public:
    virtual ~VLRoutingDelegate() = default;

    virtual void onRouteResponse(std::shared_ptr<VLRouteResponse> response) = 0;
    // Overloaded with the next handler on the second parameter: a node here, an index there. A
    // subclass that declares just one hides the other from calls made through the subclass type.
    virtual void onRouteInstruction(std::shared_ptr<VLRouteNode> nextKeyPoint,
                                    std::shared_ptr<VLRouteNode> afterNextKeyPoint) = 0;
    virtual void onRouteInstruction(std::shared_ptr<VLRouteNode> nextKeyPoint, int64_t routeIndex) = 0;
    virtual void onRoutingStatus(bool isRoutingModeOn,
                                 std::shared_ptr<VLRouteResponse> latestRouteResponse) = 0;
    virtual void onRouteRecalculation(std::shared_ptr<VLRouteResponse> newRouteResponse) = 0;
    virtual void onDestinationReached(std::shared_ptr<VelnoraWaypoint> waypoint) = 0;
    virtual void onRouteSegmentReached(
        std::shared_ptr<VLRouteSegment> currentRouteSegment,
        std::vector<std::shared_ptr<VLRouteSegment>> visitedRouteSegments,
        std::vector<std::shared_ptr<VLRouteSegment>> upcomingRouteSegments) = 0;
    virtual void onUserProgressAlongRoute(std::shared_ptr<VLRouteUserProgress> routeUserProgress) = 0;
};

}  // namespace Velnora
