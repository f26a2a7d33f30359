#pragma once

// The routing controller the public entry hands out: every operation passes its arguments unchanged to
// the orchestrator's operation of the same meaning (VelnoraCoreSyncApi) on the caller's thread and
// returns when that returns. It checks nothing and keeps nothing beyond the orchestrator it was made with.

#include <memory>

#include "sdk/api/controllers/RoutingControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class RoutingController : public RoutingControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<RoutingController> shared();
    // Tests only: replaces the shared instance by a new one holding the orchestrator's shared instance of
    // now (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    ~RoutingController() override = default;

    void requestRoute(std::shared_ptr<VLRouteRequest> request,
                      std::shared_ptr<RoutingRequestCallback> routingRequestCallback) override;
    void startNavigation(std::shared_ptr<VLRoute> route,
                         std::shared_ptr<RoutingStatusCallback> routingStatusCallback) override;
    void stopNavigation() override;
    void requestEstimate(std::shared_ptr<VLSearchEntity> start, std::shared_ptr<VLSearchEntity> destination,
                         std::shared_ptr<VLRouteOptions> routeOptions,
                         DistanceTimeCompletion completion) override;
    void requestEstimateFromCurrentLocation(std::shared_ptr<VLSearchEntity> destination,
                                            std::shared_ptr<VLRouteOptions> routeOptions,
                                            DistanceTimeCompletion completion) override;
    void requestEstimateFromCurrentLocation(std::shared_ptr<VLMercatorZone> toMercatorZone,
                                            std::shared_ptr<VLRouteOptions> routeOptions,
                                            DistanceTimeCompletion completion) override;
    void requestEstimateFromCurrentLocation(std::shared_ptr<VLEntityZone> toEntityZone,
                                            std::shared_ptr<VLRouteOptions> routeOptions,
                                            DistanceTimeCompletion completion) override;

  protected:
    // Holds the orchestrator's shared instance.
    RoutingController();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora
