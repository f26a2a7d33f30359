#pragma once

// A geographic point: latitude and longitude in degrees. Immutable once made.

#include <memory>

#include "platform/PlatformObject.h"

namespace Velnora {

class VLLatLng : public PlatformObject {
  public:
    // The point (0, 0).
    VLLatLng() = default;
    VLLatLng(double lat, double lng) : lat_(lat), lng_(lng) {}
    ~VLLatLng() override = default;

    // A new point.
    static std::shared_ptr<VLLatLng> initWithLat_lng(double lat, double lng) {
        return std::make_shared<VLLatLng>(lat, lng);
    }

    double lat() const { return lat_; }
    double lng() const { return lng_; }

  private:
    double lat_ = 0.0;
    double lng_ = 0.0;
};

}  // namespace Velnora
