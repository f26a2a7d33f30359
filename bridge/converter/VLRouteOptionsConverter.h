#pragma once

// The SDK layer's route options to the engine's. Class-level only and stateless; any thread.

#include "bridge/data/VLRouteOptions.h"
#include "engine/map-routing/models/RouteOptions.h"

namespace Velnora {

class VLRouteOptionsConverter {
  public:
    VLRouteOptionsConverter() = delete;

    // The engine's default options with the stairs, escalators, elevators, from-current-location and
    // optimised-order flags taken from `options`; the engine's other flags keep their defaults.
    static VelnoraCpp::RouteOptions convertToRouteOptions(const VLRouteOptions& options);
};

}  // namespace Velnora
