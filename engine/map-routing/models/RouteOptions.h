#pragma once

namespace VelnoraCpp {

// The constraints of a route request: which vertical transitions may be used, whether the route starts at
// the user's current position and whether the stops may be visited in an optimised order. A plain value;
// requests share one options object through a shared pointer (see RouteRequest for who shares it).
class RouteOptions {
  public:
    // The defaults of the fields below.
    RouteOptions() = default;
    // The defaults, with isFromCurrentLocation and isRoutingOptimized from the arguments.
    RouteOptions(bool fromCurrentLocation, bool routingOptimized);
    RouteOptions(const RouteOptions&) = default;
    RouteOptions& operator=(const RouteOptions&) = default;
    virtual ~RouteOptions() = default;

    // Stair transitions (transition type 20) may be used.
    bool includeStairs = true;
    // Escalator transitions (type 30) may be used.
    bool includeEscalators = true;
    // Elevator transitions (type 40) may be used.
    bool includeElevators = true;
    // Only transitions marked accessible may be used.
    bool isAccessibleOnly = false;
    // The route starts at the user's current position rather than at the start waypoint.
    bool isFromCurrentLocation = false;
    // The stops may be visited in an optimised order; false keeps the given order.
    bool isRoutingOptimized = false;
    // Restricted transitions, and emergency exits as building connectors, may be used.
    bool includeRestricted = false;
    // Carried to the routing-request analytics event.
    bool revisitBuildings = false;
};

}  // namespace VelnoraCpp
