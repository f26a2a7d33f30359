#pragma once

// A colour of the platform: red, green, blue and alpha components from 0 to 1. Shared as
// `std::shared_ptr<const PlatformColor>`, so that two names can denote the very same colour object.

namespace Velnora {

struct PlatformColor {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 1.0;
};

}  // namespace Velnora
