/*
 * A flag-by-flag copy with no other link between the two option types: a flag added to the
 * bridge's options reaches the engine only once it is assigned here.
 */
#include "bridge/converter/VLRouteOptionsConverter.h"

namespace Velnora {

VelnoraCpp::RouteOptions VLRouteOptionsConverter::convertToRouteOptions(const VLRouteOptions& options) {
    VelnoraCpp::RouteOptions engineOptions;
    engineOptions.includeStairs = options.includeStairs();
    engineOptions.includeEscalators = options.includeEscalators();
    engineOptions.includeElevators = options.includeElevators();
    engineOptions.isFromCurrentLocation = options.isFromCurrentLocation();
    engineOptions.isRoutingOptimized = options.isRoutingOptimized();
    return engineOptions;
}

}  // namespace Velnora
