// Navigation along a delivered route: navigation mode, the user's progress along the route, the
// recalculation when the user leaves it, and the events the host and the engine listeners hear.
//
// Design. The public entry points only post a task (priority 0) and return; a stop reads the mode in
// its task, after every start posted before it. Every task runs on the manager's queue thread, which alone
// reads and writes statusCallback_, userStatus_, uiResponse_, response_, currentRoute_ and
// navigationRequest_, so they need no lock. navigationModeOn_ and lastRouteEventTime_ are atomics because
// callers' threads read them. The host callback and the engine listeners are called on the queue thread.
//
// Invariant between tasks while a route is followed: currentRoute_ is a copy of the current route of
// uiResponse_ (of response_ when the host got the full response), and uiResponse_ is the display form
// of response_; the three are replaced together. A recalculation that fails at any step leaves them as
// they were, so the route followed before it is kept. Arrival clears currentRoute_ (through a
// recalculation) or the mode flag.

#include "engine/map-routing/RoutingManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/RouteRecalculation.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteUserStatus.h"
#include "engine/map-routing/models/RoutingDataProvider.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/RouteStatusCallback.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

const char* successLabel(bool successful) { return successful ? "Success" : "Failed"; }

bool isSuccessful(const std::shared_ptr<RouteResponse>& response) {
    return response != nullptr && response->isSuccessful();
}

// Whether the response's current route has segments to walk along.
bool hasRouteToFollow(const RouteResponse& response) {
    const std::shared_ptr<Route> route = response.getCurRoute();
    return route != nullptr && !route->getSegments().empty();
}

// A position whose point is not finite cannot be placed on a route.
bool isFinitePosition(const IMercatorZone& position) {
    return std::isfinite(position.getX()) && std::isfinite(position.getY());
}

// Map metres per real metre at the property: its own factor, else the engine's current one.
float realToMapFactor(RoutingDataProvider* provider, int32_t propertyId) {
    const std::shared_ptr<PropertyData> property =
        provider != nullptr ? provider->providePropertyData(propertyId) : nullptr;
    const std::shared_ptr<PropertyInfo> info = property != nullptr ? property->getPropertyInfo() : nullptr;
    if (info != nullptr && std::isfinite(info->getRealToMap()) && info->getRealToMap() > 0.0F) {
        return info->getRealToMap();
    }
    return Current::real_to_map_scf.load();
}

}  // namespace

void RoutingManager::startNavigationMode(RouteStatusCallback* callback) {
    getExecutor()->enqueueWork(
        kTaskStartNavigation, [this, callback] { processStartNavigationMode(callback); },
        SerialExecutionQueue::CRITICAL);
}

void RoutingManager::stopNavigationMode() {
    debugLog.d("%s stopNavigationMode", kLogTag);
    // The mode is read in the task: a start posted just before has not run yet on the caller's thread.
    getExecutor()->enqueueWork(
        kTaskStopNavigation, [this] { processStopNavigationMode(); }, SerialExecutionQueue::CRITICAL);
}

void RoutingManager::updateRouteProgress(std::shared_ptr<const IMercatorZone> position, bool force) {
    // The caller keeps its object: the task works on a copy of the position.
    std::shared_ptr<const IMercatorZone> copy = MercatorZone::clonePtr(position);
    getExecutor()->enqueueWork(
        kTaskUpdateRouteProgress,
        [this, copy = std::move(copy), force] { processUpdateRouteProgress(copy, force); },
        SerialExecutionQueue::CRITICAL);
}

void RoutingManager::requestRouteProgress() {
    getExecutor()->enqueueWork(
        kTaskRequestRouteProgress, [this] { processRequestRouteProgress(); }, SerialExecutionQueue::CRITICAL);
}

void RoutingManager::requestRecalculation(std::shared_ptr<const IMercatorZone> position, float startThreshold,
                                          bool force) {
    std::shared_ptr<const IMercatorZone> copy = MercatorZone::clonePtr(position);
    getExecutor()->enqueueWork(
        kTaskRequestRecalculation,
        [this, copy = std::move(copy), startThreshold, force] {
            processRequestRecalculation(copy, startThreshold, force);
        },
        SerialExecutionQueue::CRITICAL);
}

// ---- Tasks, on the queue thread.

void RoutingManager::processStartNavigationMode(RouteStatusCallback* callback) {
    statusCallback_ = callback;
    if (callback == nullptr) {
        debugLog.e("%s RoutingCallback is null", kLogTag);
        return;
    }
    if (navigationModeOn_.load()) {
        debugLog.e("%s start navigation mode received. But navigation mode is already on.", kLogTag);
        return;
    }
    std::shared_ptr<RouteResponse> shown = isSuccessful(uiResponse_) ? uiResponse_ : nullptr;
    if (shown == nullptr && isSuccessful(response_)) shown = response_;
    if (shown != nullptr) {
        navigationModeOn_ = true;
        callback->onRoutingStatus(true, *shown);
        notify_OnRoutingStatusListener(true, shown);
    }
    if (currentRoute_ != nullptr) debugRoute(*currentRoute_, "startNavigationMode");
}

void RoutingManager::processStopNavigationMode() {
    if (!navigationModeOn_.load()) {
        debugLog.e("%s stop navigation mode received. But navigation mode is already off.", kLogTag);
        return;
    }
    userStatus_ = nullptr;
    navigationModeOn_ = false;
    notify_OnRoutingStatusListener(false, nullptr);
}

void RoutingManager::processRequestRouteProgress() {
    if (userStatus_ != nullptr && userStatus_->nextKeyPoint != nullptr) {
        debugLog.d("%s Requested RouteProgress - notify", kLogTag);
        notify_OnRoutingStatusListener(*userStatus_);
    } else {
        debugLog.d("%s Requested RouteProgress - skip", kLogTag);
    }
}

void RoutingManager::processUpdateRouteProgress(const std::shared_ptr<const IMercatorZone>& position,
                                                bool force) {
    if (!navigationModeOn_.load() || statusCallback_ == nullptr || currentRoute_ == nullptr ||
        position == nullptr) {
        return;
    }
    const double dt = TimeHelper::unixTime_ms() - lastRouteEventTime_.load();
    if (!force && dt < static_cast<double>(routeEventCooldown_)) {
        debugLog.v("%s updateRouteProgress -> Skip dt: %s", kLogTag, TimeHelper::toLabel(dt).c_str());
        return;
    }
    if (position->getPropertyId() != currentRoute_->getPropertyId()) return;
    if (!isFinitePosition(*position)) {
        debugLog.v("%s updateRouteProgress -> position is not finite, skipped", kLogTag);
        return;
    }
    const bool handled = position->getBuildingId() == currentRoute_->getBuildingId()
                             ? updateRouteProgressSameBuilding(*position)
                             : updateRouteProgressBuildingToBuilding(*position);
    if (handled) return;

    // Off the route, or no key point ahead inside the route's building: recalculate from the position.
    userStatus_ = nullptr;
    if (response_ != nullptr) uiResponse_ = RoutingHelper::getUIRouteResponse(*response_);
    std::shared_ptr<RouteResponse> recalculated = recalculateRoute(*position);
    if (recalculated == nullptr) return;
    debugRoute(*recalculated->getCurRoute(), "debugRouteUpdateRouteProgress");
    recalculated = checkForAlertsAndUpdateRecalculatedRoute(recalculated, position);
    if (!isSuccessful(recalculated) || !hasRouteToFollow(*recalculated)) {
        // No route avoids the blocked nodes. currentRoute_ still is the route the host was shown, which
        // response_ and uiResponse_ describe: it is replaced only together with them, below. The next
        // update tries again.
        return;
    }
    currentRoute_ = recalculated->getCurRoute();
    storeRecalculatedResponse(recalculated);
    if (isSuccessful(uiResponse_)) {
        statusCallback_->onRouteRecalculation(*uiResponse_);
        notify_OnRoutingStatusListener(navigationModeOn_.load(), response_);
    }
}

void RoutingManager::processRequestRecalculation(const std::shared_ptr<const IMercatorZone>& position,
                                                 float startThreshold, bool force) {
    if (!navigationModeOn_.load() || statusCallback_ == nullptr || currentRoute_ == nullptr ||
        !(currentRoute_->isIntermediateRoute() || currentRoute_->isStartAtUserLocation()) ||
        position == nullptr || !isFinitePosition(*position)) {
        debugLog.v("%s requestRecalculation skipped due to invalid route", kLogTag);
        return;
    }
    if (!force &&
        TimeHelper::unixTime_ms() - lastRouteEventTime_.load() < static_cast<double>(routeEventCooldown_)) {
        debugLog.v("%s requestRecalculation skipped due to cooldown", kLogTag);
        return;
    }
    if (position->getPropertyId() != currentRoute_->getPropertyId()) {
        debugLog.v("%s requestRecalculation skipped due to wrong property", kLogTag);
        return;
    }
    debugLog.v("%s requestRecalculation (valid)", kLogTag);
    const std::shared_ptr<RouteResponse> recalculated = recalculateRoute(*position);
    if (recalculated == nullptr) return;
    const std::shared_ptr<Route> route = recalculated->getCurRoute();
    debugRoute(*route, "requestRecalculation");
    fitRecalculatedStart(*route, *position, startThreshold);
    currentRoute_ = route;
    storeRecalculatedResponse(recalculated);
    if (isSuccessful(uiResponse_)) {
        statusCallback_->onRouteRecalculation(*uiResponse_);
        notify_OnRoutingStatusListener(navigationModeOn_.load(), uiResponse_);
    }
    userStatus_ = nullptr;
}

// ---- Steps shared by the tasks.

bool RoutingManager::updateRouteProgressSameBuilding(const IMercatorZone& position) {
    const int32_t buildingId = position.getBuildingId();
    debugLog.v("%s updateRouteProgressSameBuilding (%d)", kLogTag, buildingId);
    debugRoute(*currentRoute_, "RoutingManager::updateRouteProgressSameBuilding-1");
    userStatus_ = userRouteStatus(position);
    if (userStatus_ == nullptr || !userStatus_->isOnRoute) {
        debugLog.v("%s updateRouteProgressSameBuilding (%d) -> cur_route_user_status: null or off-route",
                   kLogTag, buildingId);
        return false;
    }
    if (const std::shared_ptr<Route> route = userStatus_->progress.getCurrentRoute()) {
        debugRoute(*route, "RoutingManager::updateRouteProgressSameBuilding-2");
    }
    if (userStatus_->hasReachedDestination && !currentRoute_->isIntermediateRoute()) {
        debugLog.v("%s updateRouteProgressSameBuilding (%d) -> Reached destination", kLogTag, buildingId);
        reachDestination(currentRoute_->getDestinationRouteNode(), true);
        return true;
    }
    if (userStatus_->nextKeyPoint == nullptr) {
        debugLog.v("%s updateRouteProgressSameBuilding (%d) -> End (not handled)", kLogTag, buildingId);
        return false;
    }
    debugLog.v("%s updateRouteProgressSameBuilding (%d) -> Reached next key node (to new segment!)", kLogTag,
               buildingId);
    sendProgressEvents(*userStatus_, true);
    return true;
}

bool RoutingManager::updateRouteProgressBuildingToBuilding(const IMercatorZone& position) {
    if (currentRoute_ == nullptr) return false;
    const int32_t routeBuildingId = currentRoute_->getBuildingId();
    const int32_t buildingId = position.getBuildingId();
    debugLog.v("%s updateRouteProgressBuildingToBuilding (%d -> %d)", kLogTag, routeBuildingId, buildingId);
    debugRoute(*currentRoute_, "RoutingManager::updateRouteProgressBuildingToBuilding-1");
    userStatus_ = userRouteStatus(position);
    if (userStatus_ == nullptr) return false;
    if (const std::shared_ptr<Route> route = userStatus_->progress.getCurrentRoute()) {
        debugRoute(*route, "RoutingManager::updateRouteProgressBuildingToBuilding-2");
    }
    if (!userStatus_->isOnRoute) {
        debugLog.v("%s updateRouteProgressBuildingToBuilding (%d -> %d) - 3 - cur_route_status is off-route",
                   kLogTag, routeBuildingId, buildingId);
        return false;
    }
    if (userStatus_->hasReachedDestination && !currentRoute_->isIntermediateRoute()) {
        debugLog.v("%s updateRouteProgressBuildingToBuilding (%d -> %d) - 4 - reached destination", kLogTag,
                   routeBuildingId, buildingId);
        reachDestination(currentRoute_->getDestinationRouteNode(), true);
        return true;
    }
    debugLog.v("%s updateRouteProgressBuildingToBuilding (%d -> %d) - 5", kLogTag, routeBuildingId,
               buildingId);
    lastRouteEventTime_ = TimeHelper::unixTime_ms();
    notify_OnRoutingStatusListener(navigationModeOn_.load(), response_);
    if (userStatus_->nextKeyPoint != nullptr) {
        debugLog.v("%s updateRouteProgressBuildingToBuilding (%d -> %d) - 6 - Next key point", kLogTag,
                   routeBuildingId, buildingId);
        sendProgressEvents(*userStatus_, false);
    }
    return true;
}

std::shared_ptr<RouteResponse> RoutingManager::checkForAlertsAndUpdateRecalculatedRoute(
    const std::shared_ptr<RouteResponse>& response, const std::shared_ptr<const IMercatorZone>& position) {
    if (response == nullptr || position == nullptr || navigationRequest_ == nullptr || response_ == nullptr) {
        return response;
    }
    const std::shared_ptr<Route> route = response->getCurRoute();
    if (route == nullptr) return response;
    const std::shared_ptr<RouteAlerts> alerts = checkRouteForAlerts(*route);
    if (alerts == nullptr) {
        debugLog.v("%s checkForAlertsAndUpdateRecalculatedRoute -> No Route Alerts", kLogTag);
        return response;
    }
    IRoutingAlertManager* alertManager = getRoutingAlertManager();
    if (alertManager == nullptr) return response;
    const RoutingCommon::NodeBlacklistPtr blacklist =
        alertManager->getInstantaneousNodeBlacklistByBuilding(response->getPropertyId());
    const double t0 = TimeHelper::unixTime_ms();
    std::shared_ptr<RouteResponse> result =
        RouteRecalculation(routingDataProvider_)
            .recalculateRouteGeneral(*position, *navigationRequest_, *response_, distanceMaps_, blacklist);
    debugLog.v("%s UpdateRecalculatedRouteDueToAlerts -> Found New Route (%s -> (dT: %s)", kLogTag,
               successLabel(isSuccessful(result)),
               TimeHelper::toLabel(TimeHelper::unixTime_ms() - t0).c_str());
    if (!isSuccessful(result)) {
        return std::make_shared<InitRouteResponse>("Error while determining itinerary",
                                                   RouteErrorType::ALERT_BLOCKING_ROUTE);
    }
    bool alertsAdded = false;
    if (!result->getRoutes().empty()) {
        result->getRoutes().front().setRouteAlerts(alerts);
        alertsAdded = true;
    }
    debugLog.v("%s UpdateRecalculatedRouteDueToAlerts -> Added Alerts to Response (%s)", kLogTag,
               successLabel(alertsAdded));
    return result;
}

std::shared_ptr<RouteUserStatus> RoutingManager::userRouteStatus(const IMercatorZone& position) const {
    return RouteRecalculation(routingDataProvider_)
        .determineUserRouteStatus(currentRoute_, position,
                                  userStatus_ != nullptr ? userStatus_->nextKeyPoint : nullptr);
}

void RoutingManager::sendProgressEvents(const RouteUserStatus& status, bool renewsEventTime) {
    if (status.isNewSegment) {
        statusCallback_->onRouteSegmentReached(status.progress.getCurrentSegment(),
                                               status.progress.getVisitedSegments(),
                                               status.progress.getUpcomingSegments());
        if (renewsEventTime) lastRouteEventTime_ = TimeHelper::unixTime_ms();
    }
    if (status.isNewKeyPoint) {
        statusCallback_->onRouteInstruction(*status.nextKeyPoint, status.afterNextKeyPoint);
        if (renewsEventTime) lastRouteEventTime_ = TimeHelper::unixTime_ms();
    }
    statusCallback_->onUserProgressAlongRoute(status.progress);
    notify_OnRoutingStatusListener(status);
}

void RoutingManager::reachDestination(const std::shared_ptr<RouteNode>& destinationNode, bool modeOffFirst) {
    if (modeOffFirst) navigationModeOn_ = false;
    const WaypointListPtr destinations =
        navigationRequest_ != nullptr ? navigationRequest_->getDestinationWaypoints() : nullptr;
    const std::shared_ptr<Waypoint> destination =
        destinations != nullptr && !destinations->empty() ? destinations->front() : nullptr;
    if (destination != nullptr && destinationNode != nullptr && statusCallback_ != nullptr) {
        statusCallback_->onDestinationReached(destination->getSingleLocationWaypoint(*destinationNode));
    }
    navigationModeOn_ = false;
    notify_OnRoutingStatusListener(false, nullptr);
}

std::shared_ptr<RouteResponse> RoutingManager::recalculateRoute(const IMercatorZone& position) {
    if (navigationRequest_ == nullptr || response_ == nullptr) return nullptr;
    const std::shared_ptr<Route> shownRoute = uiResponse_ != nullptr ? uiResponse_->getCurRoute() : nullptr;
    const std::shared_ptr<RouteNode> destinationNode =
        shownRoute != nullptr ? shownRoute->getDestinationRouteNode() : nullptr;
    if (navigationRequest_->getRouteOptions()->isRoutingOptimized) {
        navigationRequest_->reorderDestinations(*response_);
    }
    navigationRequest_->prepForRecalculation(position);
    std::shared_ptr<RouteResponse> recalculated =
        RouteRecalculation(routingDataProvider_)
            .recalculateRouteGeneral(position, *navigationRequest_, *response_, distanceMaps_, nullptr);
    // A failed recalculation changes nothing more; the next update tries again.
    if (!isSuccessful(recalculated)) return nullptr;
    if (!hasRouteToFollow(*recalculated)) {
        // Nothing is left to walk: no route, or a route without segments, which a recalculation from the
        // destination's own graph node gives.
        currentRoute_ = nullptr;
        reachDestination(destinationNode, false);
        userStatus_ = nullptr;
        return nullptr;
    }
    return recalculated;
}

void RoutingManager::storeRecalculatedResponse(const std::shared_ptr<RouteResponse>& recalculated) {
    response_ = recalculated;
    uiResponse_ = RoutingHelper::getUIRouteResponse(*recalculated);
    // Later recalculations start from the user; the new request has options of its own.
    RouteOptions options = *navigationRequest_->getRouteOptions();
    options.isFromCurrentLocation = true;
    navigationRequest_ =
        std::make_shared<InitRouteRequest>(navigationRequest_->getDestinationWaypoints(), options);
    lastRouteEventTime_ = TimeHelper::unixTime_ms();
}

bool RoutingManager::fitRecalculatedStart(Route& route, const IMercatorZone& position,
                                          float startThreshold) const {
    const std::shared_ptr<RouteNode> start = route.getStartRouteNode();
    if (start == nullptr) return false;
    // Like with like: the threshold in map metres at the position's property against the map distance.
    const float threshold = startThreshold * realToMapFactor(routingDataProvider_, position.getPropertyId());
    if (!(MathCalc::distance(position, *start) > threshold)) return false;
    route.setStartWaypoint(Waypoint::Builder().addLocation(&position, "").build());
    return true;
}

void RoutingManager::notify_OnRoutingStatusListener(const RouteUserStatus& status) {
    const RouteUserStatus copy = status;
    broadcast([&copy](OnRoutingStatusListener& listener) { listener.onRoutingProgress(copy); });
}

}  // namespace VelnoraCpp
