#pragma once

// The SDK layer's route request to the engine's. Class-level only and stateless; any thread.

#include "bridge/data/VLRouteRequest.h"
#include "engine/map-routing/models/RouteRequest.h"

namespace Velnora {

class VLRouteRequestConverter {
  public:
    VLRouteRequestConverter() = delete;

    // An engine request with the converted options (the engine's defaults for null options), each
    // destination as a waypoint in order (null destinations left out) and, when the request has a start
    // entity, that as the start waypoint; otherwise no start waypoint.
    static VelnoraCpp::RouteRequest convertToRouteRequest(const VLRouteRequest& request);
};

}  // namespace Velnora
