#pragma once

// The options of a route request as the SDK layer sets them: which vertical transitions the route may
// use, whether it starts at the user's position and whether several stops are visited in the optimised
// order. Accessible routing means elevators only. No lock: changed only by the thread that owns it,
// before the request is handed on.

#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteOptions : public PlatformObject {
  public:
    // Every flag false.
    VLRouteOptions() = default;
    // The five flags in this order; accessibility is on exactly when elevators are included and neither
    // stairs nor escalators are.
    VLRouteOptions(bool stairs, bool escalators, bool elevators, bool current, bool optimized);
    ~VLRouteOptions() override = default;

    // New options, as the constructor above.
    static std::shared_ptr<VLRouteOptions> init_escalators_elevators_current_optimized(
        bool stairs, bool escalators, bool elevators, bool current, bool optimized);

    // Sets the accessibility flag; true also includes elevators and leaves out stairs and escalators,
    // false changes nothing else.
    void setAccessibility(bool enabled);

    bool includeStairs() const { return includeStairs_; }
    bool includeEscalators() const { return includeEscalators_; }
    bool includeElevators() const { return includeElevators_; }
    bool isFromCurrentLocation() const { return isFromCurrentLocation_; }
    bool isRoutingOptimized() const { return isRoutingOptimized_; }
    bool isAccessibilityEnabled() const { return isAccessibilityEnabled_; }

  private:
    bool includeStairs_ = false;
    bool includeEscalators_ = false;
    bool includeElevators_ = false;
    bool isFromCurrentLocation_ = false;
    bool isRoutingOptimized_ = false;
    bool isAccessibilityEnabled_ = false;
};

}  // namespace Velnora
