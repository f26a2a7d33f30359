#pragma once

// A map point in spherical Mercator metres (earth radius 6378137 m): x, y and a third coordinate z in
// the same units. Immutable once made, so it may be shared between threads. Latitudes beyond the
// projection's square world (about +-85.05 degrees, the poles included) project to its edge,
// y = +-pi * 6378137, rather than to an infinite y.

#include <memory>

#include "platform/CLLocationCoordinate2D.h"
#include "platform/KeyedArchive.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLMercator : public PlatformObject {
  public:
    // The point (0, 0, 0).
    VLMercator() = default;
    VLMercator(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    ~VLMercator() override = default;

    // The largest |y| the projection gives: pi * 6378137 m, the edge of the square world.
    static constexpr double kMercatorLimit_m = 20037508.342789244;

    // A new point (x, y, z).
    static std::shared_ptr<VLMercator> initWithX_y_z(double x, double y, double z);
    // A new point projected from latitude and longitude in degrees, z 0.
    static std::shared_ptr<VLMercator> initWithLat_lng(double lat, double lng);
    // A new point with the x, y and z of `mercator`.
    static std::shared_ptr<VLMercator> initWithMercator(const VLMercator& mercator);
    // A new point read from the keys "X", "Y" and "Z" of `coder`; a missing key reads as 0.
    static std::shared_ptr<VLMercator> initWithCoder(const KeyedArchive& coder);

    // Latitude and longitude in degrees of `mercator`, the longitude wrapped into [-180, 180).
    static CLLocationCoordinate2D latLongFromMercator(const VLMercator& mercator);

    // Writes x, y and z under the keys "X", "Y" and "Z".
    void encodeWithCoder(KeyedArchive& coder) const;

    double x() const { return x_; }
    double y() const { return y_; }
    double z() const { return z_; }

  private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};

}  // namespace Velnora
