#pragma once

// The SDK layer's routing entries, which the bridge's routing adapters call with every route answer and
// navigation event. The bridge sits below the SDK and never includes it, so the SDK implements this
// interface and installs it once; until then the adapters convert nothing and drop the events. Entries are
// called on the routing manager's threads and run to their end there: the engine's next routing event
// waits until they return.

#include <memory>
#include <vector>

#include "bridge/data/VLRouteNode.h"
#include "bridge/data/VLRouteResponse.h"
#include "bridge/data/VLRouteSegment.h"
#include "bridge/data/VLRouteUserProgress.h"
#include "bridge/data/VelnoraWaypoint.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiRouting {
  public:
    virtual ~BridgeVelnoraCoreSyncApiRouting() = default;

    // The answer to a route request.
    virtual void onRouteResponse(std::shared_ptr<VLRouteResponse> response) = 0;
    // Navigation started or the route changed, with the route being followed.
    virtual void onRoutingStatus(bool isRoutingModeOn,
                                 std::shared_ptr<VLRouteResponse> latestRouteResponse) = 0;
    // The user reached a new segment; both lists in route order, possibly empty.
    virtual void onRouteSegmentReached(std::shared_ptr<VLRouteSegment> currentSegment,
                                       std::vector<std::shared_ptr<VLRouteSegment>> visitedSegments,
                                       std::vector<std::shared_ptr<VLRouteSegment>> upcomingSegments) = 0;
    // Where the user is along the route.
    virtual void onUserProgressAlongRoute(std::shared_ptr<VLRouteUserProgress> routeUserProgress) = 0;
    // The next key point and the one after it (null when there is none).
    virtual void onRouteInstruction(std::shared_ptr<VLRouteNode> nextKeyPoint,
                                    std::shared_ptr<VLRouteNode> afterNextKeyPoint) = 0;
    // The route was recalculated.
    virtual void onRouteRecalculation(std::shared_ptr<VLRouteResponse> newRouteResponse) = 0;
    // The user reached the destination (null when the engine names none).
    virtual void onDestinationReached(std::shared_ptr<VelnoraWaypoint> waypoint) = 0;

    // Installs `routing` for the whole process (null uninstalls); see VLServiceSlot.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiRouting> routing) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiRouting>::install(std::move(routing));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiRouting> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiRouting>::installed();
    }
};

}  // namespace Velnora
