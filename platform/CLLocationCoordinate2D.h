#pragma once

// A geographic coordinate pair of the platform: latitude, then longitude, in degrees.

namespace Velnora {

struct CLLocationCoordinate2D {
    double latitude = 0.0;   // degrees
    double longitude = 0.0;  // degrees
};

}  // namespace Velnora
