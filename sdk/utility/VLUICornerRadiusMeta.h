#pragma once

// Corner radii of the host's screens, in points.

namespace Velnora {

class VLUICornerRadiusMeta {
  public:
    const double button_less_radius = 3.0;
    const double button_default = 5.0;
    const double button_half_round = 15.0;
    const double view_default = 5.0;
};

}  // namespace Velnora
