/*
 * Collects the routes of an answer together with a success flag, an error type and alert ids.
 * addRoute can only turn the verdict to failure, while setError and setSuccessful overwrite it, so
 * the order of these calls decides the result. The front of the route list is the current route,
 * which continueToNextRoute moves on from.
 */
#include "engine/map-routing/models/RouteResponse.h"

#include <unordered_set>

#include "engine/map-routing/models/RouteAlerts.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/utils/helpers/ObjHelper.h"

namespace VelnoraCpp {

RouteResponse::RouteResponse(const RouteRequest& request)
    : propertyId_(request.getPropertyId()), buildingId_(request.getBuildingId()) {}

RouteResponse::RouteResponse(std::string error, RouteErrorType errorType)
    : error_(std::move(error)), errorType_(errorType) {}

void RouteResponse::addRoute(const Route& route) {
    routes_.push_back(route);
    // A good route leaves the flag alone, so a new response stays unsuccessful until
    // setSuccessful(true) is called.
    if (route.isSuccessful() && !route.getSegments().empty()) return;
    successful_ = false;
    if (errorType_ == RouteErrorType::NO_FAILURE) errorType_ = RouteErrorType::MISCELLANEOUS;
}

void RouteResponse::setCurRoute(const Route& route) {
    if (routes_.empty()) {
        routes_.push_back(route);
    } else {
        routes_.front() = route;
    }
}

std::shared_ptr<Route> RouteResponse::continueToNextRoute() {
    // The last route is never removed, so getCurRoute still returns it after this method has
    // answered null.
    if (routes_.size() <= 1) return nullptr;
    ObjHelper::removeBySwap(routes_, 0);
    return std::make_shared<Route>(routes_.front());
}

void RouteResponse::setError(const std::string& error, RouteErrorType errorType) {
    error_ = error;
    errorType_ = errorType;
    successful_ = false;
}

// The error text stays. Passing false after setError with OUTSIDE_PROPERTY turns the type into
// MISCELLANEOUS; passing true wipes a failure that addRoute recorded.
void RouteResponse::setSuccessful(bool successful) {
    successful_ = successful;
    errorType_ = successful ? RouteErrorType::NO_FAILURE : RouteErrorType::MISCELLANEOUS;
}

std::string RouteResponse::getErrorTypeLabel(RouteErrorType errorType) {
    switch (errorType) {
        case RouteErrorType::NO_FAILURE:
            return "NO_FAILURE";
        case RouteErrorType::OUTSIDE_PROPERTY:
            return "OUTSIDE_PROPERTY";
        case RouteErrorType::INVALID_START_PT:
            return "INVALID_START_PT";
        case RouteErrorType::INVALID_DESTINATION:
            return "INVALID_DESTINATION";
        case RouteErrorType::ALERT_BLOCKING_ROUTE:
            return "ALERT_BLOCKING_ROUTE";
        case RouteErrorType::MISCELLANEOUS:
            return "MISCELLANEOUS";
        case RouteErrorType::UNKNOWN_USER_POSITION_WAYFINDING:
            return "UNKNOWN_USER_POSITION_WAYFINDING";
        case RouteErrorType::UNKNOWN_USER_POSITION_POSITIONING:
            return "UNKNOWN_USER_POSITION_POSITIONING";
    }
    return "UNKNOWN_ERROR_TYPE";
}

bool RouteResponse::addRouteAlerts(const std::vector<std::shared_ptr<RouteAlerts>>& routeAlerts) {
    // The match also keeps routes_[i] in range; ids are gathered even without it. Lists {a, b} and
    // {b, c} append a, b, c.
    const bool sizesMatch = routeAlerts.size() == routes_.size();
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < routeAlerts.size(); ++i) {
        const auto& alerts = routeAlerts[i];
        if (!alerts) continue;
        if (sizesMatch) routes_[i].setRouteAlerts(alerts);
        for (const std::string& id : alerts->getAlertIds()) {
            if (seen.insert(id).second) alertIds_.push_back(id);
        }
    }
    return sizesMatch;
}

}  // namespace VelnoraCpp
