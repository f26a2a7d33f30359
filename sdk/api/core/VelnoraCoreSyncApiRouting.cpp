// The orchestrator's routing and navigation: the host's two routing callbacks are stored here and the
// engine's answers and events are handed to them on the thread that delivers them.

#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

// Copies the shared pointer under the lock, and the handlers call the host through that copy once
// the lock is released. The callback object therefore outlives a concurrent replacement of the
// member, and a host that calls requestRoute from inside its callback does not meet mutex_ still
// held.
std::shared_ptr<RoutingRequestCallback> VelnoraCoreSyncApi::storedRequestCallback() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return routingRequestCallback;
}

std::shared_ptr<RoutingStatusCallback> VelnoraCoreSyncApi::storedStatusCallback() const {
    VelnoraCpp::MutexLock lock(mutex_);
    return routingStatusCallback;
}

// The callback is stored before the engine is asked, so an answer that arrives during the bridge
// call already finds it. There is one slot: a new request replaces the previous callback. A null
// request still replaces both members, but the engine is not asked.
void VelnoraCoreSyncApi::requestRoute(std::shared_ptr<VLRouteRequest> request,
                                      std::shared_ptr<RoutingRequestCallback> callback) {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        routingRequestCallback = std::move(callback);
        // Copied rather than moved, because the pointer is dereferenced again after the block.
        currentRoutingRequest = request;
    }
    if (request) VLVelnoraLib::sharedInstance()->requestRoute(*request);
}

void VelnoraCoreSyncApi::startNavigation(std::shared_ptr<VLRoute> route,
                                         std::shared_ptr<RoutingStatusCallback> callback) {
    {
        VelnoraCpp::MutexLock lock(mutex_);
        routingStatusCallback = std::move(callback);
        currentRoute = std::move(route);
    }
    // Called after the block so that the engine is entered without mutex_. The route itself is not
    // passed on; it is just kept in currentRoute.
    startNavigation();
}

void VelnoraCoreSyncApi::startNavigation() {
    const auto bridge = VLVelnoraLib::sharedInstance();
    bridge->enableBackgroundIndicator(true);
    bridge->startNavigation();
}

// Leaves the stored status callback and route in place, so an event delivered after the stop still
// reaches the host.
void VelnoraCoreSyncApi::stopNavigation() {
    const auto bridge = VLVelnoraLib::sharedInstance();
    bridge->enableBackgroundIndicator(false);
    bridge->stopNavigation();
}

// A null response is dropped without onSuccess or onError. The callback stays stored after an
// answer, ready for a further one.
void VelnoraCoreSyncApi::onRouteResponseInternal(std::shared_ptr<VLRouteResponse> response) {
    const auto callback = storedRequestCallback();
    if (!callback || !response) return;
    if (response->isSuccessful()) {
        // The response can be moved here because the other branch, which reads it three times, is
        // not taken.
        callback->onSuccess(std::move(response));
    } else {
        callback->onError(response->errorType(), response->error(), response->alertIds());
    }
}

void VelnoraCoreSyncApi::onRouteInstructionInternal(std::shared_ptr<VLRouteNode> nextKeyPoint,
                                                    std::shared_ptr<VLRouteNode> afterNextKeyPoint) {
    if (const auto callback = storedStatusCallback())
        callback->onRouteInstructionReceived(std::move(nextKeyPoint), std::move(afterNextKeyPoint));
}

void VelnoraCoreSyncApi::onUserProgressAlongRouteInternal(
    std::shared_ptr<VLRouteUserProgress> routeUserProgress) {
    if (const auto callback = storedStatusCallback())
        callback->onUserProgressAlongRoute(std::move(routeUserProgress));
}

void VelnoraCoreSyncApi::onRouteSegmentReachedInternal(
    std::shared_ptr<VLRouteSegment> currentSegment,
    std::vector<std::shared_ptr<VLRouteSegment>> visitedSegments,
    std::vector<std::shared_ptr<VLRouteSegment>> upcomingSegments) {
    if (const auto callback = storedStatusCallback())
        callback->onRouteSegmentReached(std::move(currentSegment), std::move(visitedSegments),
                                        std::move(upcomingSegments));
}

void VelnoraCoreSyncApi::onRoutingStatusInternal(bool isRoutingModeOn,
                                                 std::shared_ptr<VLRouteResponse> latestRouteResponse) {
    if (const auto callback = storedStatusCallback())
        callback->onRoutingStatus(isRoutingModeOn, std::move(latestRouteResponse));
}

void VelnoraCoreSyncApi::onRouteRecalculationInternal(std::shared_ptr<VLRouteResponse> newRouteResponse) {
    if (const auto callback = storedStatusCallback())
        callback->onRouteRecalculation(std::move(newRouteResponse));
}

void VelnoraCoreSyncApi::onDestinationReachedInternal(std::shared_ptr<VelnoraWaypoint> waypoint) {
    if (const auto callback = storedStatusCallback()) callback->onDestinationReached(std::move(waypoint));
}

}  // namespace Velnora
