/*
 * Builds the two kinds of route answer, each from a fresh object whose untouched fields keep their
 * defaults.
 */
#include "bridge/data/VLRouteResponse.h"

#include <utility>

namespace Velnora {

std::shared_ptr<VLRouteResponse> VLRouteResponse::initWithPropertyId_routes_alertIds(
    int64_t propertyId, std::vector<std::shared_ptr<VLRoute>> routes, std::vector<std::string> alertIds) {
    std::shared_ptr<VLRouteResponse> response(new VLRouteResponse());
    response->isSuccessful_ = true;
    response->errorType_ = 1;
    response->propertyId_ = propertyId;
    // The assignment gives the optional a value even for an empty vector, so a success without
    // routes still differs from a failure.
    response->routes_ = std::move(routes);
    response->alertIds_ = std::move(alertIds);
    return response;
}

std::shared_ptr<VLRouteResponse> VLRouteResponse::initWithError_type_alertIds(
    std::string error, int64_t type, std::vector<std::string> alertIds) {
    // Success flag, property id and routes are not set here and stay false, 0 and absent.
    std::shared_ptr<VLRouteResponse> response(new VLRouteResponse());
    response->error_ = std::move(error);
    response->errorType_ = type;
    response->alertIds_ = std::move(alertIds);
    return response;
}

}  // namespace Velnora
