#pragma once

// Hears the engine's answers to route requests and hands each up, converted, to the SDK layer's
// onRouteResponse. Runs on the routing manager's thread and holds nothing.

#include "engine/map-routing/models/RouteResponse.h"
#include "engine/swig-bridge/RouteRequestCallback.h"

namespace Velnora {

class VLVelnoraRoutingRequest : public VelnoraCpp::RouteRequestCallback {
  public:
    VLVelnoraRoutingRequest() = default;
    ~VLVelnoraRoutingRequest() override = default;

    void onRouteResponse(VelnoraCpp::RouteResponse response) override;
};

}  // namespace Velnora
