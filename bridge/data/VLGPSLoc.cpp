/*
 * Makes fixes that carry both degrees and Mercator metres: each factory takes one form, derives
 * the other and then stamps the creation time.
 */
#include "bridge/data/VLGPSLoc.h"

#include <cmath>

#include "bridge/calc/VLMercator.h"
#include "engine/utils/tools/TimeHelper.h"

namespace Velnora {

namespace {

// Seconds from 1970-01-01 to the platform's reference date, 2001-01-01 00:00 UTC.
constexpr double kReferenceDateSince1970_s = 978307200.0;
constexpr double kMercatorFixAccuracy_m = 16.0;

}  // namespace

void VLGPSLoc::stampNow() {
    const double now_ms = VelnoraCpp::TimeHelper::unixTime_ms();
    // Milliseconds times 1e6 gives nanoseconds. Present-day values are near 1.7e18, where
    // neighbouring doubles lie 256 apart, so single nanoseconds are not resolved.
    eventTimeStamp = std::trunc(now_ms * 1e6);
    // For example, 978307201500 ms becomes 1.5 s.
    createdAt = now_ms / 1000.0 - kReferenceDateSince1970_s;
}

std::shared_ptr<VLGPSLoc> VLGPSLoc::initWithLocation(const CLLocation& location) {
    auto fix = initWithLatLng_lng_acc(location.coordinate.latitude, location.coordinate.longitude,
                                      location.horizontalAccuracy);
    // The shared factory leaves the level absent, so it is added afterwards. Both time stamps come
    // from the engine's clock, not from the location.
    fix->level = location.floorLevel;
    return fix;
}

std::shared_ptr<VLGPSLoc> VLGPSLoc::initWithMercator_y(double mercatorX, double mercatorY) {
    auto fix = std::make_shared<VLGPSLoc>();
    fix->mercatorX = mercatorX;
    fix->mercatorY = mercatorY;
    const CLLocationCoordinate2D coordinate =
        VLMercator::latLongFromMercator(VLMercator(mercatorX, mercatorY, 0.0));
    fix->latitude = coordinate.latitude;
    fix->longitude = coordinate.longitude;
    fix->accuracy = kMercatorFixAccuracy_m;
    fix->stampNow();
    return fix;
}

std::shared_ptr<VLGPSLoc> VLGPSLoc::initWithLatLng_lng_acc(double lat, double lng, double acc) {
    auto fix = std::make_shared<VLGPSLoc>();
    fix->latitude = lat;
    fix->longitude = lng;
    fix->accuracy = acc;
    const std::shared_ptr<VLMercator> projected = VLMercator::initWithLat_lng(lat, lng);
    fix->mercatorX = projected->x();
    fix->mercatorY = projected->y();
    fix->stampNow();
    return fix;
}

}  // namespace Velnora
