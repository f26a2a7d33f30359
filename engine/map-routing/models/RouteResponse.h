#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/map-routing/models/Route.h"
#include "engine/map-routing/models/RouteErrorType.h"

namespace VelnoraCpp {

class RouteAlerts;
class RouteRequest;

// The answer to a route request: one route per leg in itinerary order (the first is the current route),
// success, an error text and type, and the ids of the alerts the routes avoid. A value; the routes it
// holds share their segments with their copies (Route). No lock: filled on one thread, then passed on by
// value or shared pointer and only read.
class RouteResponse {
  public:
    // No routes, not successful, empty error, type NO_FAILURE, property and building ids -1.
    RouteResponse() = default;
    // The same with the request's property and building ids.
    explicit RouteResponse(const RouteRequest& request);
    // A failure with that text and type.
    RouteResponse(std::string error, RouteErrorType errorType);
    RouteResponse(const RouteResponse&) = default;
    RouteResponse& operator=(const RouteResponse&) = default;
    virtual ~RouteResponse() = default;

    int32_t getPropertyId() const { return propertyId_; }
    void setPropertyId(int32_t propertyId) { propertyId_ = propertyId; }
    int32_t getBuildingId() const { return buildingId_; }
    void setBuildingId(int32_t buildingId) { buildingId_ = buildingId; }

    std::vector<Route>& getRoutes() { return routes_; }
    const std::vector<Route>& getRoutes() const { return routes_; }
    void setRoutes(std::vector<Route> routes) { routes_ = std::move(routes); }
    // Appends a copy; an unsuccessful route or one without segments makes the response unsuccessful
    // (adding never makes it successful), with the error type MISCELLANEOUS unless one is set already, so
    // that no unsuccessful response says NO_FAILURE.
    void addRoute(const Route& route);
    // A new copy of the first route, or null without routes.
    std::shared_ptr<Route> getCurRoute() const {
        return routes_.empty() ? nullptr : std::make_shared<Route>(routes_.front());
    }
    // Appends the route when there are none, else replaces the first.
    void setCurRoute(const Route& route);
    // With more than one route: removes the first by moving the last into its place and returns a new
    // copy of the new first route. Otherwise null and nothing changes.
    std::shared_ptr<Route> continueToNextRoute();

    const std::string& getError() const { return error_; }
    RouteErrorType getErrorType() const { return errorType_; }
    // Sets the text and the type and makes the response unsuccessful.
    void setError(const std::string& error, RouteErrorType errorType);
    bool isSuccessful() const { return successful_; }
    // Sets the flag, with error type NO_FAILURE for true and MISCELLANEOUS for false.
    void setSuccessful(bool successful);
    // "NO_FAILURE", "OUTSIDE_PROPERTY", ... ; "UNKNOWN_ERROR_TYPE" for any other value (6 included).
    static std::string getErrorTypeLabel(RouteErrorType errorType);

    const std::vector<std::string>& getAlertIds() const { return alertIds_; }
    void setAlertIds(std::vector<std::string> alertIds) { alertIds_ = std::move(alertIds); }
    // Gives route i the i-th alerts when the list has one entry per route, and appends the ids of every
    // non-null entry not yet seen in this call. Returns whether the sizes match.
    bool addRouteAlerts(const std::vector<std::shared_ptr<RouteAlerts>>& routeAlerts);

  private:
    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    std::vector<Route> routes_;
    bool successful_ = false;
    std::string error_;
    RouteErrorType errorType_ = RouteErrorType::NO_FAILURE;
    std::vector<std::string> alertIds_;
};

// A RouteResponse made as a shared object in one allocation; adds nothing.
class InitRouteResponse : public RouteResponse {
  public:
    using RouteResponse::RouteResponse;
};

}  // namespace VelnoraCpp
