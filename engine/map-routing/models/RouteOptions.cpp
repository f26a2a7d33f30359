/*
 * Takes two choices from the caller; the other options keep their in-class defaults.
 */
#include "engine/map-routing/models/RouteOptions.h"

namespace VelnoraCpp {

RouteOptions::RouteOptions(bool fromCurrentLocation, bool routingOptimized)
    : isFromCurrentLocation(fromCurrentLocation), isRoutingOptimized(routingOptimized) {}

}  // namespace VelnoraCpp
