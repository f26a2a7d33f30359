#include "engine/map-routing/RoutingManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/analytics/models/IRoutingAnalyticsManager.h"
#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotRoutingHook.h"
#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-data/modules/RoutingUnloadHook.h"
#include "engine/map-routing/ItineraryOptimization.h"
#include "engine/map-routing/PathFollowing.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/models/DistanceTime.h"
#include "engine/map-routing/models/Itinerary.h"
#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/RouteResponse.h"
#include "engine/map-routing/models/RouteSegment.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/swig-bridge/RouteRequestCallback.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/TimeHelper.h"

// Request side of the routing manager: requests, responses, the alert check, estimates and the debug dumps.
// The navigation side is in RoutingManagerNavigation.cpp. Which thread touches which field is said beside
// the fields in the header: the queue alone touches the stored responses, route, request and callback.

namespace VelnoraCpp {

namespace {

constexpr const char* kTag = RoutingManager::kLogTag;
constexpr const char* kErrorFindingRoute = "Error finding route";
constexpr const char* kErrorBuildingItinerary = "Error while determining building itinerary";
constexpr const char* kErrorItinerary = "Error while determining itinerary";

const char* successLabel(bool successful) { return successful ? "Success" : "Failed"; }

bool isSuccessful(const std::shared_ptr<RouteResponse>& response) {
    return response != nullptr && response->isSuccessful();
}

std::shared_ptr<RouteResponse> errorResponse(const char* text, RouteErrorType type) {
    return std::make_shared<InitRouteResponse>(text, type);
}

// An unset unreliable-data flag counts as reliable; only a flag that holds true is unreliable.
bool receivingUnreliableData() { return Current::isReceivingUnreliableData().value_or(false); }

// The user position when it is known and the data is reliable.
std::optional<Position> reliableUserPosition() {
    std::optional<Position> user = Current::user_position.get();
    if (!user || receivingUnreliableData()) return std::nullopt;
    return user;
}

std::string durationLabel(double startMs, double endMs) { return TimeHelper::toLabel(endMs - startMs); }

// A number with three significant digits, as the route dump writes them.
std::string threeDigits(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3g", value);
    return text;
}

}  // namespace

RoutingManager::RoutingManager(RoutingDataProvider* routingDataProvider)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<OnRoutingStatusListener>(""),
      routingDataProvider_(routingDataProvider) {
    RoutingUnloadHook::install(
        [](RoutingManager& routing, int32_t propertyId) { routing.unloadProperty(propertyId); },
        [](RoutingManager& routing, int32_t buildingId) { routing.unloadBuilding(buildingId); });
    BlueDotRoutingHook::install([](RoutingManager& routing,
                                   OnRoutingStatusListener* listener) { routing.registerObserver(listener); },
                                [](RoutingManager& routing, OnRoutingStatusListener* listener) {
                                    routing.unRegisterObserver(listener);
                                },
                                [](RoutingManager& routing, std::shared_ptr<const IMercatorZone> position,
                                   bool force) { routing.updateRouteProgress(std::move(position), force); });
    BlueDotPathHook::install(&PathFollowing::getInstance());
}

RoutingManager::~RoutingManager() {
    beingDestroyed_.store(true);
    getExecutor()->stopAndEmptyQueue(false);
}

void RoutingManager::setVelnoraManagers(IVelnoraManagers* managers) { velnoraManagers_.store(managers); }

bool RoutingManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void RoutingManager::unloadProperty(int32_t propertyId) { distanceMaps_.removeProperty(propertyId); }

void RoutingManager::unloadBuilding(int32_t buildingId) { distanceMaps_.removeBuilding(buildingId); }

// ---- Requests.

void RoutingManager::requestRoute(std::shared_ptr<const RouteRequest> request,
                                  RouteRequestCallback* callback) {
    if (request == nullptr) return;
    IVelnoraManagers* managers = velnoraManagers_.load();
    if (managers != nullptr) {
        if (IRoutingAnalyticsManager* analytics = managers->getRoutingAnalyticsManager()) {
            analytics->addRoutingRequestEvent(request);
        }
    }
    // A request without a callback could never be answered. It is rejected here and leaves navigation
    // alone: navigation state belongs to the queue, and a host mistake must not end a running navigation.
    if (callback == nullptr) {
        debugLog.e("%s did not setup routing call back before calling request route!", kTag);
        return;
    }
    // Navigation must be stopped before a new route is requested.
    if (navigationModeOn_.load()) return;
    debugRouteRequest(*request, "requestRoute:");
    getExecutor()->enqueueWork(
        kTaskRequestRoute, [this, request, callback]() { processRouteRequest(request, callback); },
        SerialExecutionQueue::CRITICAL);
}

void RoutingManager::processRouteRequest(const std::shared_ptr<const RouteRequest>& request,
                                         RouteRequestCallback* callback) {
    if (request == nullptr || callback == nullptr) return;
    const double t0 = TimeHelper::unixTime_ms();
    const std::shared_ptr<RouteResponseState> state = getRouteSync(request);
    debugLog.v("%s processRouteRequest -> getRouteSync: %s", kTag,
               durationLabel(t0, TimeHelper::unixTime_ms()).c_str());
    if (state->route != nullptr) debugRoute(*state->route, "processRouteRequest-state");

    response_ = state->response;
    uiResponse_ = state->uiResponse;
    navigationRequest_ = state->navigationRequest;

    const char* outcome = successLabel(isSuccessful(state->response));
    if (state->uiResponse != nullptr) {
        currentRoute_ = state->uiResponse->getCurRoute();
        debugLog.d("RouteTesting -> Responding -> Ammalgamated %s", outcome);
        callback->onRouteResponse(*state->uiResponse);
    } else if (state->response != nullptr) {
        currentRoute_ = state->response->getCurRoute();
        debugLog.d("RouteTesting -> Responding -> Regular -> %s", outcome);
        callback->onRouteResponse(*state->response);
    }
    notify_OnRoutingStatusListener(navigationModeOn_.load(), response_);
    lastRouteEventTime_.store(TimeHelper::unixTime_ms());
}

std::shared_ptr<RoutingManager::RouteResponseState> RoutingManager::getRouteSync(
    const std::shared_ptr<const RouteRequest>& request) {
    auto state = std::make_shared<RouteResponseState>();
    const auto fail = [&state](RouteErrorType type) {
        state->response = errorResponse(kErrorFindingRoute, type);
        state->uiResponse = state->response;
        return state;
    };
    if (request == nullptr) return fail(RouteErrorType::MISCELLANEOUS);
    MapDataManager* mapData = MapDataManager::getInstance();
    const std::shared_ptr<PropertyInfo> propertyInfo = mapData->getPropertyInfo(request->getPropertyId());
    if (propertyInfo == nullptr) return fail(RouteErrorType::MISCELLANEOUS);

    state->request = request->deepCopy();
    const std::shared_ptr<RouteOptions> options = state->request->getRouteOptions();
    const bool fromCurrentLocation = options != nullptr && options->isFromCurrentLocation;

    switch (propertyInfo->getPositioningMode()) {
        case MODE_POSITIONING:
        case MODE_RD_TESTING: {
            if (const std::optional<Position> user = reliableUserPosition()) {
                state->startPosition = Position::clonePtr(*user);
            } else if (fromCurrentLocation) {
                return fail(RouteErrorType::UNKNOWN_USER_POSITION_POSITIONING);
            }
            break;
        }
        case MODE_WAYFINDING: {
            if (!fromCurrentLocation) break;
            const std::shared_ptr<Waypoint> start = state->request->getStartWaypoint();
            const auto locations = start ? start->getLocations() : nullptr;
            if (locations != nullptr && !locations->empty()) {
                state->startPosition =
                    std::make_shared<Position>(locations->front(), 10.0f, TimeHelper::unixTime_ms());
                break;
            }
            const std::optional<Position> user = Current::user_position.get();
            const std::shared_ptr<PropertyData> propertyData =
                mapData->getCachedPropertyData(request->getPropertyId());
            const bool usable = Current::position_visibility.load() && propertyData != nullptr &&
                                !receivingUnreliableData() && user.has_value() &&
                                propertyData->isPointInsidePropertyAndOutsideOfBuildings(*user);
            if (!usable) return fail(RouteErrorType::UNKNOWN_USER_POSITION_WAYFINDING);
            const std::optional<Position> reliable = reliableUserPosition();
            if (!reliable) return fail(RouteErrorType::MISCELLANEOUS);
            state->startPosition = Position::clonePtr(*reliable);
            break;
        }
        default:
            return fail(RouteErrorType::MISCELLANEOUS);
    }

    RoutingHelper::initDistanceMaps(request->getPropertyId(), distanceMaps_);
    processRouteResponse_General(state);
    return state;
}

void RoutingManager::processRouteResponse_General(const std::shared_ptr<RouteResponseState>& state) {
    if (state == nullptr || state->request == nullptr) return;
    debugLog.v("%s processRouteResponse_General", kTag);
    const double t0 = TimeHelper::unixTime_ms();
    RouteRequest& request = *state->request;
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    const bool optimise = options != nullptr && options->isRoutingOptimized;
    IRoutingAlertManager* alertManager = getRoutingAlertManager();

    if (options != nullptr && options->isFromCurrentLocation && state->startPosition != nullptr &&
        state->startPosition->getPropertyId() != request.getPropertyId()) {
        request.setStartFromEntrance();
    }

    ItineraryOptimization optimization(routingDataProvider_);
    ItineraryOptimization::Result itinerary =
        optimise
            ? optimization.getOptimizedNodeItineraryGeneral(
                  request, state->startPosition, distanceMaps_,
                  alertManager
                      ? alertManager->getInstantaneousNodeBlacklistByBuilding(request.getPropertyId())
                      : nullptr)
            : optimization.getNodeItineraryGeneral(request, state->startPosition, distanceMaps_, nullptr);
    RouteErrorType errorType = itinerary.second;
    if (errorType == RouteErrorType::NO_FAILURE)
        errorType = request.applyDestinationOptimization(itinerary.first);
    const double t1 = TimeHelper::unixTime_ms();

    if (errorType == RouteErrorType::NO_FAILURE) {
        debugRouteRequest(request, std::string(kTag) + " processRouteResponse_General -> initItinerary (" +
                                       RouteResponse::getErrorTypeLabel(errorType) +
                                       " -> (dT: " + durationLabel(t0, t1) + ")");
        const std::vector<std::shared_ptr<Node>> nodes = itinerary.first.getNodesInOrder();
        std::string text =
            std::string(kTag) +
            " processRouteResponse_General -> Num Possible Itineraries: 1\nPossibleItinerary[0]: ";
        for (const std::shared_ptr<Node>& node : nodes) {
            if (node == nullptr) continue;
            text += " -> (" + std::to_string(node->getPropertyId()) + ", " +
                    std::to_string(node->getBuildingId()) + ", " + std::to_string(node->getFloorId()) + ", " +
                    std::to_string(node->getNodeId()) + ")\n";
        }
        debugLog.v("%s", text.c_str());
        state->response =
            RoutingHelper::findRoutesGeneral_MultiThread(nodes, request, distanceMaps_, nullptr);
        const double t2 = TimeHelper::unixTime_ms();
        const std::string found = std::string(kTag) + " processRouteResponse_General -> Found Routes (" +
                                  successLabel(isSuccessful(state->response)) +
                                  " -> (dT: " + durationLabel(t1, t2) + ")";
        debugRouteRequest(request, found);
        checkForAlertsAndUpdateRoutes(state);
        debugLog.d("%s processRouteResponse_General (pId: %d) -> Found Routes (%s) - (dT: %s)", kTag,
                   request.getPropertyId(), successLabel(isSuccessful(state->response)),
                   durationLabel(t1, t2).c_str());
    } else {
        state->response = errorResponse(kErrorBuildingItinerary, errorType);
    }

    state->route = isSuccessful(state->response) ? state->response->getCurRoute() : nullptr;
    if (state->route != nullptr) {
        state->uiResponse = RoutingHelper::getUIRouteResponse(*state->response);
        state->navigationRequest = state->request;
        return;
    }
    // A successful search without any route is no answer the host can follow.
    if (state->response == nullptr || state->response->isSuccessful()) {
        state->response = errorResponse(kErrorFindingRoute, RouteErrorType::MISCELLANEOUS);
    }
    state->uiResponse = state->response;
}

// ---- Alerts.

void RoutingManager::checkForAlertsAndUpdateRoutes(const std::shared_ptr<RouteResponseState>& state) {
    if (state == nullptr || state->response == nullptr || state->request == nullptr) return;
    debugLog.v("%s checkForAlertsAndUpdateRoutes", kTag);
    const std::vector<Route>& routes = state->response->getRoutes();
    std::vector<std::shared_ptr<RouteAlerts>> alerts;
    alerts.reserve(routes.size());
    bool anyAlert = false;
    for (const Route& route : routes) {
        alerts.push_back(checkRouteForAlerts(route));
        anyAlert = anyAlert || alerts.back() != nullptr;
    }
    if (!anyAlert) return;
    IRoutingAlertManager* alertManager = getRoutingAlertManager();
    if (alertManager == nullptr) return;

    RouteRequest& request = *state->request;
    const RoutingCommon::NodeBlacklistPtr blacklist =
        alertManager->getInstantaneousNodeBlacklistByBuilding(request.getPropertyId());
    const double t0 = TimeHelper::unixTime_ms();
    ItineraryOptimization optimization(routingDataProvider_);
    ItineraryOptimization::Result itinerary =
        optimization.getNodeItineraryGeneral(request, state->startPosition, distanceMaps_, blacklist);
    RouteErrorType errorType = itinerary.second;
    if (errorType == RouteErrorType::NO_FAILURE)
        errorType = request.applyDestinationOptimization(itinerary.first);

    if (errorType == RouteErrorType::NO_FAILURE) {
        debugLog.v("%s UpdateRouteDueToAlerts -> ReInitItinerary (%s -> (dT: %s)", kTag,
                   RouteResponse::getErrorTypeLabel(errorType).c_str(),
                   TimeHelper::toLabel(std::round(TimeHelper::unixTime_ms() - t0)).c_str());
        const size_t previousRouteCount = routes.size();
        std::shared_ptr<RouteResponse> rerouted = RoutingHelper::findRoutesGeneral_MultiThread(
            itinerary.first.getNodesInOrder(), request, distanceMaps_, blacklist);
        debugLog.v("%s UpdateRouteDueToAlerts -> Found New Routes (%s -> (dT: %s)", kTag,
                   successLabel(isSuccessful(rerouted)),
                   durationLabel(t0, TimeHelper::unixTime_ms()).c_str());
        if (!isSuccessful(rerouted) || rerouted->getRoutes().size() != previousRouteCount) {
            rerouted = errorResponse(kErrorItinerary, RouteErrorType::ALERT_BLOCKING_ROUTE);
        }
        state->response = rerouted;
    } else {
        state->response = errorResponse(kErrorItinerary, RouteErrorType::ALERT_BLOCKING_ROUTE);
    }
    const bool added = state->response->addRouteAlerts(alerts);
    debugLog.v("%s UpdateRouteDueToAlerts -> Added Alerts to Response (%s)", kTag, successLabel(added));
}

std::shared_ptr<RouteAlerts> RoutingManager::checkRouteForAlerts(const Route& route) {
    IRoutingAlertManager* alertManager = getRoutingAlertManager();
    if (alertManager == nullptr) return nullptr;
    std::vector<std::string> ids;
    for (const std::shared_ptr<RouteSegment>& segment : route.getSegments()) {
        if (segment == nullptr) continue;
        for (const RouteNode& node : segment->getRouteNodes()) {
            const std::shared_ptr<std::vector<std::string>> blocking =
                alertManager->checkRoutingNodeBlacklist(node.getPropertyId(), node.getBuildingId(),
                                                        node.getNodeId());
            if (blocking == nullptr) continue;
            for (const std::string& id : *blocking) {
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
            }
        }
    }
    if (ids.empty()) return nullptr;
    return std::make_shared<RouteAlerts>(std::move(ids), route.requestEstimate());
}

IRoutingAlertManager* RoutingManager::getRoutingAlertManager() const {
    IVelnoraManagers* managers = velnoraManagers_.load();
    return managers != nullptr ? managers->getRoutingAlertManager() : nullptr;
}

void RoutingManager::notify_OnRoutingStatusListener(bool isRouting,
                                                    const std::shared_ptr<const RouteResponse>& response) {
    const std::shared_ptr<Route> route = response ? response->getCurRoute() : nullptr;
    debugLog.d("%s Sent RouteStatus (Routing: %s), NumSegments: %d", kTag, isRouting ? "ON" : "OFF",
               route ? static_cast<int>(route->getSegments().size()) : -1);
    broadcast([isRouting, &response](OnRoutingStatusListener& listener) {
        listener.onRoutingStatus(isRouting, response);
    });
}

// ---- Estimates.

namespace {

// The estimate between two zones of one property: along the routes within one building, else the two equal
// legs of a right angle over their map distance. Null across properties or for a point that is not finite.
std::shared_ptr<DistanceTime> estimateBetween(const IMercatorZone& from, const IMercatorZone& to,
                                              const RouteOptions& options, ThreadSafeDistanceMaps& maps) {
    if (from.getPropertyId() != to.getPropertyId()) return nullptr;
    if (!std::isfinite(from.getX()) || !std::isfinite(from.getY()) || !std::isfinite(to.getX()) ||
        !std::isfinite(to.getY())) {
        debugLog.e("%s requestEstimate skipped: a place is not finite", kTag);
        return nullptr;
    }
    if (from.getBuildingId() == to.getBuildingId()) {
        RoutingHelper::initDistanceMaps(from.getPropertyId(), maps);
        return RoutingHelper::requestEstimate(from, to, options, maps);
    }
    const float d = MathCalc::distance(from, to);
    return RoutingHelper::requestEstimate(2.0f * std::sqrt(d * d / 2.0f), true);
}

}  // namespace

std::shared_ptr<DistanceTime> RoutingManager::requestEstimate(const IMercatorZone& destination,
                                                              const RouteOptions& options) {
    const std::optional<Position> user = Current::user_position.get();
    if (!user) return nullptr;
    return estimateBetween(*user, destination, options, distanceMaps_);
}

std::shared_ptr<DistanceTime> RoutingManager::requestEstimate(const IMercatorZone& from,
                                                              const IMercatorZone& to,
                                                              const RouteOptions& options) {
    return estimateBetween(from, to, options, distanceMaps_);
}

std::shared_ptr<DistanceTime> RoutingManager::requestEstimate(const Waypoint& waypoint,
                                                              const RouteOptions& /*options*/) {
    const std::optional<Position> user = Current::user_position.get();
    if (!user || waypoint.getPropertyId() != user->getPropertyId()) return nullptr;
    const std::shared_ptr<std::vector<MercatorZone>> locations = waypoint.getLocations();
    if (locations == nullptr || locations->empty()) return nullptr;
    std::shared_ptr<DistanceTime> best;
    for (const MercatorZone& location : *locations) {
        std::shared_ptr<DistanceTime> estimate = RoutingHelper::requestSimplifiedEstimate(*user, location);
        if (estimate == nullptr || !std::isfinite(estimate->getDistanceInMeters())) continue;
        // Strictly smaller: the first of equally near locations stays.
        if (best == nullptr || estimate->getDistanceInMeters() < best->getDistanceInMeters()) {
            best = std::move(estimate);
        }
    }
    return best;
}

// ---- Debug dumps.

void RoutingManager::debugRouteRequest(const RouteRequest& request, const std::string& label) {
    const WaypointListPtr destinations = request.getDestinationWaypoints();
    const std::shared_ptr<RouteOptions> options = request.getRouteOptions();
    const std::shared_ptr<Waypoint> start = request.getStartWaypoint();
    std::string startName;
    if (start != nullptr) {
        startName = start->getName();
    } else {
        startName = options != nullptr && options->isFromCurrentLocation ? "Current Location" : "Unknown";
    }
    std::string text =
        std::string(kTag) + label + " (pId: " + std::to_string(request.getPropertyId()) +
        ", NumDestinations: " + std::to_string(destinations ? static_cast<int>(destinations->size()) : -1) +
        ") -> " + (options != nullptr && options->isRoutingOptimized ? "Optimize" : "In Order") + "\n" +
        "    " + startName + "\n";
    if (destinations != nullptr) {
        MapDataManager* mapData = MapDataManager::getInstance();
        for (const std::shared_ptr<Waypoint>& destination : *destinations) {
            if (destination == nullptr) continue;
            const std::shared_ptr<BuildingInfo> building =
                mapData->getBuildingInfo(destination->getBuildingId());
            text += "      -> " + destination->getName() +
                    "(b: " + std::to_string(destination->getBuildingId()) + ": " +
                    (building ? building->getName() : std::string()) + ")\n";
        }
    }
    debugLog.v("%s", text.c_str());
}

void RoutingManager::debugRoute(const Route& route, const std::string& label) {
    const std::vector<std::shared_ptr<RouteSegment>>& segments = route.getSegments();
    std::string text = std::string(kTag) + label + ": (numSeg: " + std::to_string(segments.size()) + "): ";
    for (const std::shared_ptr<RouteSegment>& segment : segments) {
        if (segment == nullptr) continue;
        text += "\n(" + std::to_string(segment->getPropertyId()) + ", " +
                std::to_string(segment->getBuildingId()) + ", " + std::to_string(segment->getFloorId()) + ")";
        if (const std::shared_ptr<DistanceTime> estimate = segment->getSegmentDistanceTime()) {
            text += " -> (" + threeDigits(estimate->getDistanceInMeters()) + " m, " +
                    TimeHelper::toLabel(estimate->getTimeInMinutes() * 60000.0) + ")";
        }
    }
    debugLog.d("%s", text.c_str());
}

}  // namespace VelnoraCpp
