#pragma once

// A location fix as the platform's location service reports it.

#include <cstdint>
#include <optional>

namespace Velnora {

// A latitude and longitude in degrees.
struct PlatformCoordinate {
    double latitude = 0.0;
    double longitude = 0.0;
};

// One fix: where, how precisely (the radius in metres of the horizontal uncertainty) and, inside
// buildings that tell it, the floor level.
struct PlatformLocation {
    PlatformCoordinate coordinate;
    double horizontalAccuracy = 0.0;
    std::optional<int64_t> floorLevel;
};

}  // namespace Velnora
