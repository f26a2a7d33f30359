/*
 * Forwards route requests, navigation and estimates to one orchestrator object, taken when the
 * controller is built and never exchanged afterwards. Pointer and completion arguments are moved
 * onward, so the controller holds no reference to a request, route or callback once a call
 * returns. The estimate methods all end in the overloaded requestDistanceTimeEstimate, where the
 * argument list alone selects the kind of estimate.
 */
#include "sdk/api/controllers/RoutingController.h"

#include <utility>

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedRoutingController final : public RoutingController {};

}  // namespace

// The member is const, so a later reset of the orchestrator does not reach a controller that
// already exists; its shared pointer keeps the earlier orchestrator alive.
RoutingController::RoutingController() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<RoutingController> RoutingController::shared() {
    // Must name the same type as resetSharedForTesting: each template argument makes a separate
    // VLSharedInstance class, so a mismatch would reset something other than what is handed out
    // here.
    return VLSharedInstance<SharedRoutingController>::get();
}

void RoutingController::resetSharedForTesting() { VLSharedInstance<SharedRoutingController>::reset(); }

void RoutingController::requestRoute(std::shared_ptr<VLRouteRequest> request,
                                     std::shared_ptr<RoutingRequestCallback> routingRequestCallback) {
    // The by-value parameters are empty after these moves, so any code that needs them has to come
    // before this call.
    positioningSyncApi->requestRoute(std::move(request), std::move(routingRequestCallback));
}

void RoutingController::startNavigation(std::shared_ptr<VLRoute> route,
                                        std::shared_ptr<RoutingStatusCallback> routingStatusCallback) {
    positioningSyncApi->startNavigation(std::move(route), std::move(routingStatusCallback));
}

void RoutingController::stopNavigation() { positioningSyncApi->stopNavigation(); }

void RoutingController::requestEstimate(std::shared_ptr<VLSearchEntity> start,
                                        std::shared_ptr<VLSearchEntity> destination,
                                        std::shared_ptr<VLRouteOptions> routeOptions,
                                        DistanceTimeCompletion completion) {
    // Four arguments select the overload with an explicit start; the overloads without one measure
    // from the user's position.
    positioningSyncApi->requestDistanceTimeEstimate(std::move(start), std::move(destination),
                                                    std::move(routeOptions), std::move(completion));
}

void RoutingController::requestEstimateFromCurrentLocation(std::shared_ptr<VLSearchEntity> destination,
                                                           std::shared_ptr<VLRouteOptions> routeOptions,
                                                           DistanceTimeCompletion completion) {
    positioningSyncApi->requestDistanceTimeEstimate(std::move(destination), std::move(routeOptions),
                                                    std::move(completion));
}

// A bare nullptr as target does not compile, since it converts equally well to the pointer types
// of all the overloads; a caller needs a typed pointer.
void RoutingController::requestEstimateFromCurrentLocation(std::shared_ptr<VLMercatorZone> toMercatorZone,
                                                           std::shared_ptr<VLRouteOptions> routeOptions,
                                                           DistanceTimeCompletion completion) {
    positioningSyncApi->requestDistanceTimeEstimate(std::move(toMercatorZone), std::move(routeOptions),
                                                    std::move(completion));
}

void RoutingController::requestEstimateFromCurrentLocation(std::shared_ptr<VLEntityZone> toEntityZone,
                                                           std::shared_ptr<VLRouteOptions> routeOptions,
                                                           DistanceTimeCompletion completion) {
    positioningSyncApi->requestDistanceTimeEstimate(std::move(toEntityZone), std::move(routeOptions),
                                                    std::move(completion));
}

}  // namespace Velnora
