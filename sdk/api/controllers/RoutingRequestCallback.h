#pragma once

// What the host implements to receive the answer to a route request. The SDK keeps the callback of the
// latest request and calls it on the engine's routing thread, not on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLRouteResponse.h"

namespace Velnora {

class RoutingRequestCallback {
  public:
    virtual ~RoutingRequestCallback() = default;

    // The engine found a route: the response as the engine gave it.
    virtual void onSuccess(std::shared_ptr<VLRouteResponse> routeResponse) = 0;
    // The engine found none: the response's error type as `errorCode`, its error text, and the alerts
    // (identifiers) that block the way.
    virtual void onError(int64_t errorCode, std::string errorMessage, std::vector<std::string> alertIds) = 0;
};

}  // namespace Velnora
