/*
 * Converts between degrees and spherical Mercator metres through the engine's MapCalc, and writes
 * and reads points through a keyed archive. Each factory makes a fresh point from numbers,
 * degrees, another point or an archive; nothing here changes an existing one.
 */
#include "bridge/calc/VLMercator.h"

#include <algorithm>

#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace Velnora {

namespace {

// encodeWithCoder and initWithCoder share these keys; after a rename, archives written earlier
// would read that coordinate as 0.
constexpr char kKeyX[] = "X";
constexpr char kKeyY[] = "Y";
constexpr char kKeyZ[] = "Z";

}  // namespace

std::shared_ptr<VLMercator> VLMercator::initWithX_y_z(double x, double y, double z) {
    return std::make_shared<VLMercator>(x, y, z);
}

std::shared_ptr<VLMercator> VLMercator::initWithLat_lng(double lat, double lng) {
    const VelnoraCpp::Mercator projected = VelnoraCpp::MapCalc::toMercator(VelnoraCpp::LatLng(lat, lng));
    // The formula gives an infinite y at the poles; the point is held at the projection's edge instead.
    // std::clamp keeps NaN as it is.
    const double y = std::clamp(projected.getY(), -kMercatorLimit_m, kMercatorLimit_m);
    // Only y is clamped; x passes through as projected. Latitude 90 is stored as y = 20037508.34
    // and so converts back to about 85.05 degrees, not 90.
    return std::make_shared<VLMercator>(projected.getX(), y, 0.0);
}

std::shared_ptr<VLMercator> VLMercator::initWithMercator(const VLMercator& mercator) {
    return std::make_shared<VLMercator>(mercator.x(), mercator.y(), mercator.z());
}

std::shared_ptr<VLMercator> VLMercator::initWithCoder(const KeyedArchive& coder) {
    return initWithX_y_z(coder.decodeDoubleForKey(kKeyX), coder.decodeDoubleForKey(kKeyY),
                         coder.decodeDoubleForKey(kKeyZ));
}

CLLocationCoordinate2D VLMercator::latLongFromMercator(const VLMercator& mercator) {
    // z goes into the engine's point, but the returned coordinate has no place for it.
    const VelnoraCpp::LatLng latLng =
        VelnoraCpp::MapCalc::toLatLng(VelnoraCpp::Mercator(mercator.x(), mercator.y(), mercator.z()));
    return CLLocationCoordinate2D{latLng.getLatitude(), latLng.getLongitude()};
}

void VLMercator::encodeWithCoder(KeyedArchive& coder) const {
    coder.encodeDouble_forKey(x_, kKeyX);
    coder.encodeDouble_forKey(y_, kKeyY);
    coder.encodeDouble_forKey(z_, kKeyZ);
}

}  // namespace Velnora
