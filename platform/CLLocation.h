#pragma once

// A location fix of the platform: where it is, how accurate, and the building floor level the platform
// reported with it, when it reported one.

#include <cstdint>
#include <optional>

#include "platform/CLLocationCoordinate2D.h"

namespace Velnora {

struct CLLocation {
    CLLocationCoordinate2D coordinate;
    double horizontalAccuracy = 0.0;  // radius in metres
    std::optional<int32_t> floorLevel;
};

}  // namespace Velnora
