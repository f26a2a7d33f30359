/*
 * Feeds an engine builder from a bridge request: options first, then the destinations, then the
 * start. VLRouteOptionsConverter handles the flags and WaypointHelper turns each place into an
 * engine waypoint.
 */
#include "bridge/converter/VLRouteRequestConverter.h"

#include <memory>

#include "bridge/converter/VLRouteOptionsConverter.h"
#include "bridge/converter/WaypointHelper.h"

namespace Velnora {

VelnoraCpp::RouteRequest VLRouteRequestConverter::convertToRouteRequest(const VLRouteRequest& request) {
    VelnoraCpp::RouteRequest::Builder builder;
    builder.setRouteOptions(std::make_shared<VelnoraCpp::RouteOptions>(
        request.routeOptions() ? VLRouteOptionsConverter::convertToRouteOptions(*request.routeOptions())
                               : VelnoraCpp::RouteOptions()));
    for (const auto& destination : request.destinations()) {
        if (!destination) continue;
        // The shared pointer is kept in a local so that the waypoint stays alive during the call
        // that is given only its raw address.
        const auto waypoint = WaypointHelper::convertFrom(*destination);
        builder.addDestinationWaypoint(waypoint.get());
    }
    if (request.startEntity()) {
        const auto start = WaypointHelper::convertFrom(*request.startEntity());
        builder.setStartWaypoint(start.get());
    }
    return *builder.build();
}

}  // namespace Velnora
