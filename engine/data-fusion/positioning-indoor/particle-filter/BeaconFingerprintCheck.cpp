/*
 * Keeps the last finite Wi-Fi fingerprint and tests BLE ones against it; until observeWifi() has
 * stored one, contradicts() answers false.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/BeaconFingerprintCheck.h"

#include <cmath>

namespace VelnoraCpp {

void BeaconFingerprintCheck::observeWifi(int32_t floorId, double x, double y, double time_ms) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(time_ms)) return;
    held_ = true;
    floorId_ = floorId;
    x_ = x;
    y_ = y;
    time_ms_ = time_ms;
}

bool BeaconFingerprintCheck::contradicts(int32_t floorId, double x, double y, double time_ms,
                                         double mapToMetres) const {
    if (!held_ || floorId != floorId_) return false;
    const double age_ms = std::abs(time_ms - time_ms_);
    // Written so that a NaN time or position proves nothing against the beacon fingerprint.
    if (!(age_ms <= kMaxAge_ms)) return false;
    const double apart_m = std::hypot(x - x_, y - y_) * mapToMetres;
    // Scans 4 s apart allow 40 + 1.5 * 4 = 46 m; a NaN distance compares false.
    return apart_m > kMaxApart_m + kWalkingSpeed_mps * age_ms / 1000.0;
}

}  // namespace VelnoraCpp
