#include "engine/analytics/MobileAnalyticsManager.h"

#include <utility>

#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

MobileAnalyticsManager::MobileAnalyticsManager() : SerialExecutionQueueProvider(kLogTag) {}

MobileAnalyticsManager::~MobileAnalyticsManager() {
    beingDestroyed_.store(true);
    // Every event reported before destruction is recorded: the queue runs empty before it stops.
    getExecutor()->stopAndFlush();
}

bool MobileAnalyticsManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void MobileAnalyticsManager::setEnabled(bool enabled) {
    getExecutor()->enqueueWork(
        kTaskSetEnabled,
        [this, enabled] {
            if (enabled_.exchange(enabled) == enabled) return;
            debugLog.d(enabled ? "%s enable" : "%s disable", kLogTag);
        },
        SerialExecutionQueue::CRITICAL);
}

void MobileAnalyticsManager::addRoutingRequestEvent(std::shared_ptr<const RouteRequest> request) {
    debugLog.d("%s addRoutingRequestEvent", kLogTag);
    if (request == nullptr) return;
    // The event takes its own copies here, on the caller's thread: the routing manager may change the
    // request's waypoints and options on its queue while this task waits.
    RoutingRequestEvent event;
    event.unixTime_ms = TimeHelper::unixTime_ms();
    if (const std::shared_ptr<Waypoint> start = request->getStartWaypoint())
        event.startLocation = start->clone();
    if (const WaypointListPtr destinations = request->getDestinationWaypoints()) {
        for (const std::shared_ptr<Waypoint>& destination : *destinations) {
            if (destination != nullptr) event.destinations.push_back(destination->clone());
        }
    }
    if (const std::shared_ptr<RouteOptions> options = request->getRouteOptions()) {
        event.routeOptions = std::make_shared<RouteOptions>(*options);
    }
    getExecutor()->enqueueWork(
        kTaskRoutingRequest,
        [this, event = std::move(event)]() mutable {
            if (!enabled_.load()) return;
            MutexLock lock(mutex_);
            routingRequestEvents_.push_back(std::move(event));
        },
        SerialExecutionQueue::CRITICAL);
}

std::vector<MobileAnalyticsManager::RoutingRequestEvent> MobileAnalyticsManager::getRoutingRequestEvents()
    const {
    MutexLock lock(mutex_);
    return routingRequestEvents_;
}

}  // namespace VelnoraCpp
