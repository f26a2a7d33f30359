#pragma once

// The host's door to routing: route requests, turn-by-turn navigation and distance-time estimates.
// Route answers and navigation events come back through the callbacks handed in, on the engine's routing
// thread; estimates complete on the main thread, with the estimate or null.

#include <functional>
#include <memory>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLEntityZone.h"
#include "bridge/data/VLRoute.h"
#include "bridge/data/VLRouteDistanceTime.h"
#include "bridge/data/VLRouteOptions.h"
#include "bridge/data/VLRouteRequest.h"
#include "bridge/data/VLSearchEntity.h"
#include "sdk/api/controllers/RoutingRequestCallback.h"
#include "sdk/api/controllers/RoutingStatusCallback.h"

namespace Velnora {

class RoutingControllerInterface {
  public:
    // Called once, on the main thread, with the estimate or null when the engine finds none.
    using DistanceTimeCompletion = std::function<void(std::shared_ptr<VLRouteDistanceTime>)>;

    virtual ~RoutingControllerInterface() = default;

    // Asks for a route; every later answer goes to the callback of the latest request. Returns at once.
    virtual void requestRoute(std::shared_ptr<VLRouteRequest> request,
                              std::shared_ptr<RoutingRequestCallback> routingRequestCallback) = 0;
    // Starts navigating the engine's latest successful route; events go to `routingStatusCallback` until
    // a later start replaces it. Returns at once.
    virtual void startNavigation(std::shared_ptr<VLRoute> route,
                                 std::shared_ptr<RoutingStatusCallback> routingStatusCallback) = 0;
    // Stops navigation (also when none runs); the status callback stays in place.
    virtual void stopNavigation() = 0;
    // The distance and walking time between two search entities.
    virtual void requestEstimate(std::shared_ptr<VLSearchEntity> start,
                                 std::shared_ptr<VLSearchEntity> destination,
                                 std::shared_ptr<VLRouteOptions> routeOptions,
                                 DistanceTimeCompletion completion) = 0;
    // The distance and walking time from the user's position to a search entity, a map point or an entity.
    virtual void requestEstimateFromCurrentLocation(std::shared_ptr<VLSearchEntity> destination,
                                                    std::shared_ptr<VLRouteOptions> routeOptions,
                                                    DistanceTimeCompletion completion) = 0;
    virtual void requestEstimateFromCurrentLocation(std::shared_ptr<VLMercatorZone> toMercatorZone,
                                                    std::shared_ptr<VLRouteOptions> routeOptions,
                                                    DistanceTimeCompletion completion) = 0;
    virtual void requestEstimateFromCurrentLocation(std::shared_ptr<VLEntityZone> toEntityZone,
                                                    std::shared_ptr<VLRouteOptions> routeOptions,
                                                    DistanceTimeCompletion completion) = 0;
};

}  // namespace Velnora
