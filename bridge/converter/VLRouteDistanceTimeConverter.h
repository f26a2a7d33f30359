#pragma once

// Engine distance/time estimates to bridge values. Class-level only and stateless; any thread.

#include <memory>

#include "bridge/data/VLRouteDistanceTime.h"
#include "engine/map-routing/models/DistanceTime.h"

namespace Velnora {

class VLRouteDistanceTimeConverter {
  public:
    VLRouteDistanceTimeConverter() = delete;

    // A new value with the engine's distance (widened) and time.
    static std::shared_ptr<VLRouteDistanceTime> convertFromRouteDistanceTime(
        const VelnoraCpp::DistanceTime& distanceTime);
    // As above; null for a null pointer.
    static std::shared_ptr<VLRouteDistanceTime> convertFromRouteDistanceTimePtr(
        const std::shared_ptr<const VelnoraCpp::DistanceTime>& distanceTime);
};

}  // namespace Velnora
