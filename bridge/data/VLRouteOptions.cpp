/*
 * Keeps the accessibility flag in line with the transition flags when options are built or
 * accessibility is switched on.
 */
#include "bridge/data/VLRouteOptions.h"

namespace Velnora {

VLRouteOptions::VLRouteOptions(bool stairs, bool escalators, bool elevators, bool current, bool optimized)
    : includeStairs_(stairs),
      includeEscalators_(escalators),
      includeElevators_(elevators),
      isFromCurrentLocation_(current),
      isRoutingOptimized_(optimized),
      isAccessibilityEnabled_(elevators && !stairs && !escalators) {}

std::shared_ptr<VLRouteOptions> VLRouteOptions::init_escalators_elevators_current_optimized(
    bool stairs, bool escalators, bool elevators, bool current, bool optimized) {
    return std::make_shared<VLRouteOptions>(stairs, escalators, elevators, current, optimized);
}

void VLRouteOptions::setAccessibility(bool enabled) {
    isAccessibilityEnabled_ = enabled;
    // Switching off does not bring back earlier choices: stairs included before
    // setAccessibility(true) are still left out after setAccessibility(false).
    if (!enabled) return;
    includeElevators_ = true;
    includeEscalators_ = false;
    includeStairs_ = false;
}

}  // namespace Velnora
