#pragma once

#include <optional>

#include "engine/core/models/MercatorTime.h"

namespace VelnoraCpp {

// One processed platform fix: the map point with its accuracy and time, and the engine floor that the
// intake derived from the platform's reported floor (empty when the platform reported none). Shared with
// the particle filter, the positioning controllers, the floor and building detectors and analytics, which
// read the fields directly. A plain value.
class GpsPosition {
  public:
    GpsPosition(const IMercatorTime& fix, std::optional<int> floor)
        : mercatorTime(fix.getX(), fix.getY(), fix.getZ(), fix.getVarX(), fix.getVarY(), fix.getCovXY(),
                       fix.getTimestamp()),
          floor(floor) {}
    GpsPosition(const GpsPosition&) = default;
    virtual ~GpsPosition() = default;

    // The fix: map point (Web Mercator metres), accuracy as variances and covariance, time (Unix ms).
    MercatorTime mercatorTime;
    // The engine floor id, when the intake derived one.
    std::optional<int> floor;
};

}  // namespace VelnoraCpp
