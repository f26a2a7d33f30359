/*
 * Converts between degrees and spherical Mercator metres, and turns map distances into real ones.
 * Mercator stretches lengths by 1 / cos(latitude), so getDistance measures in the plane and
 * multiplies by the inverse of a factor averaged over both ends.
 */
#include "engine/geometry/models/positioning-models/MapCalc.h"

#include <cmath>
#include <limits>

#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

namespace {

constexpr double kEarthRadius = 6378137.0;
constexpr double kHalfEarthRadius = 3189068.5;
constexpr double kDegToRad = 0.017453292519943295;
// pi/180 rounded to single precision, then used as a double: the scale factor uses this form.
constexpr double kDegToRadScale = 0.01745329238474369;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPiOver2 = 1.5707963267948966;

// Plane distance of two map points in double precision, rounded to single precision at the end.
float planeDistance(const IPoint& a, const IPoint& b) {
    const double dx = b.getX() - a.getX();
    const double dy = b.getY() - a.getY();
    return narrowToFloat(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

Mercator MapCalc::toMercator(const LatLng& latLng) {
    const double lambda = kDegToRad * latLng.getLongitude();
    const double phi = kDegToRad * latLng.getLatitude();
    const double sinPhi = std::sin(phi);
    // Latitude 0 gives log(1) = 0; at 90 sinPhi reaches 1 and y becomes infinite.
    return Mercator(kEarthRadius * lambda, kHalfEarthRadius * std::log((1.0 + sinPhi) / (1.0 - sinPhi)));
}

double MapCalc::getLatitude_deg(const IMercator& point) {
    const double t = std::atan(std::exp(-point.getY() / kEarthRadius));
    // Inverts the y formula: y = 0 gives t = pi/4 and so latitude 0.
    return std::fma(-2.0, t, kPiOver2) * kRadToDeg;
}

double MapCalc::getLongitude_deg(const IMercator& point) {
    const double lambda = point.getX() / kEarthRadius * kRadToDeg;
    // Wraps into -180 up to but not including 180: 190 becomes -170, and 180 becomes -180.
    return lambda - 360.0 * std::floor((lambda + 180.0) / 360.0);
}

LatLng MapCalc::toLatLng(const IMercator& point) {
    return LatLng(getLatitude_deg(point), getLongitude_deg(point));
}

float MapCalc::realToMapScaleFactor(const LatLng& latLng) {
    // At latitude 60 the factor is about 2.
    return narrowToFloat(1.0 / std::cos(latLng.getLatitude() * kDegToRadScale));
}

float MapCalc::realToMapScaleFactor(const LatLng& a, const LatLng& b) {
    const float fa = realToMapScaleFactor(a);
    const float fb = realToMapScaleFactor(b);
    const float mean = (fa + fb) / 2.0F;
    // Weights 1, 4, 1 with the mean in the middle return the mean up to rounding: factors 1 and 2
    // give (6 + 1 + 2) / 6 = 1.5.
    return (std::fma(4.0F, mean, fa) + fb) / 6.0F;
}

float MapCalc::mapToRealScaleFactor(const LatLng& a, const LatLng& b) {
    return 1.0F / realToMapScaleFactor(a, b);
}

float MapCalc::getDistance(const IMercator& a, const IMercator& b) {
    return planeDistance(a, b) * mapToRealScaleFactor(toLatLng(a), toLatLng(b));
}

float MapCalc::getDistance(const LatLng& a, const LatLng& b) {
    return planeDistance(toMercator(a), toMercator(b)) * mapToRealScaleFactor(a, b);
}

}  // namespace VelnoraCpp
