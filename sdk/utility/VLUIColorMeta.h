#pragma once

// Named colours of the host's screens. A public colour that names a base colour is that very colour
// object, so two public colours can be the same object (`text_dark_gray` and `button_normal_gray`).

#include <memory>

#include "platform/PlatformColor.h"

namespace Velnora {

class VLUIColorMeta {
    using Color = std::shared_ptr<const PlatformColor>;
    static Color make(double red, double green, double blue, double alpha) {
        return std::make_shared<const PlatformColor>(PlatformColor{red, green, blue, alpha});
    }

    // The base colours, made first.
    const Color global_red = make(1.0, 0.353, 0.376, 1.0);
    const Color global_dark_red = make(0.984, 0.345, 0.286, 1.0);
    const Color global_light_red = make(1.0, 0.533, 0.494, 1.0);
    const Color global_background_gray = make(0.941, 0.945, 0.949, 1.0);
    const Color gray_200 = make(0.933, 0.933, 0.933, 1.0);
    const Color red_50_alpha_20 = make(1.0, 0.922, 0.933, 0.2);
    const Color red_100 = make(1.0, 0.803, 0.822, 1.0);
    const Color design_darkGray = make(0.29, 0.29, 0.29, 1.0);
    const Color design_lightGray = make(0.608, 0.608, 0.608, 1.0);

  public:
    const Color red_main = global_light_red;
    const Color gray_background = global_background_gray;
    const Color dark_gray_main = make(0.29, 0.29, 0.29, 1.0);
    const Color text_dark_gray = design_darkGray;
    const Color button_normal_red = global_dark_red;
    const Color button_selected = gray_200;
    const Color button_selected_red = red_100;
    const Color button_normal_gray = design_darkGray;
    const Color button_selected_gray = design_lightGray;
    const Color icons_red = global_red;
    const Color promotion_popup_background_red = red_50_alpha_20;
    const Color cell_seperation_line = make(0.753, 0.749, 0.769, 1.0);
    const Color loading_red = make(1.0, 0.353, 0.376, 1.0);
    const Color loading_blue = make(0.129, 0.588, 0.953, 1.0);
    const Color loading_green = make(0.0, 1.0, 0.498, 1.0);
};

}  // namespace Velnora
