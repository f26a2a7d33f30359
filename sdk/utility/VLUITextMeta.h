#pragma once

// Route-planning texts of the host's screens, in English (not localised).

#include <string>

namespace Velnora {

class VLUITextMeta {
  public:
    const std::string planMyRouteCurrentPosition = "Current Position";
    const std::string planMyRouteStartingPointPlaceholder = "Choose Starting Point";
    const std::string planMyRouteDestinationPlaceholder = "Choose Destination";
    const std::string planMyRouteViewControllerTitle = "Plan My Route";
};

}  // namespace Velnora
