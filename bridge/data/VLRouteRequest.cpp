/*
 * Bundles the options, stops and start of a route request and fixes the current-location flag at
 * construction.
 */
#include "bridge/data/VLRouteRequest.h"

#include <utility>

namespace Velnora {

// The flag is read from the member `routeOptions_`, since the parameter has been moved from by
// then. This needs `routeOptions_` to stay declared before `fromCurrentLocation_`, as members are
// initialised in declaration order.
VLRouteRequest::VLRouteRequest(std::shared_ptr<VLRouteOptions> routeOptions,
                               std::vector<std::shared_ptr<Searchable>> destinations,
                               std::shared_ptr<Searchable> startEntity)
    : routeOptions_(std::move(routeOptions)),
      destinations_(std::move(destinations)),
      startEntity_(std::move(startEntity)),
      fromCurrentLocation_(routeOptions_ && routeOptions_->isFromCurrentLocation()) {}

std::shared_ptr<VLRouteRequest> VLRouteRequest::initWithRouteOptions_destinations_startEntity(
    std::shared_ptr<VLRouteOptions> routeOptions, std::vector<std::shared_ptr<Searchable>> destinations,
    std::shared_ptr<Searchable> startEntity) {
    return std::make_shared<VLRouteRequest>(std::move(routeOptions), std::move(destinations),
                                            std::move(startEntity));
}

}  // namespace Velnora
