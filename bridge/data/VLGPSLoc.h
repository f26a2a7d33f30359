#pragma once

// One satellite fix as the host bridge carries it from the platform (or a replay) to the engine.

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/utils/tools/TimeHelper.h"

namespace Velnora {

struct VLGPSLoc {
    double latitude = 0.0;         // degrees
    double longitude = 0.0;        // degrees
    double accuracy = 0.0;         // horizontal accuracy, metres
    std::optional<int32_t> level;  // the platform's floor level, when the fix has one
    double eventTimeStamp = 0.0;   // nanoseconds since 1970, engine time of creation
    double createdAt = 0.0;        // seconds since 1970, engine time of creation
    double mercatorX = 0.0;        // spherical Mercator metres (earth radius 6378137 m)
    double mercatorY = 0.0;

    // A fix without a floor level, stamped with the engine's current time.
    static VLGPSLoc initWithLatLng(double latitude, double longitude, double accuracy) {
        constexpr double kEarthRadius_m = 6378137.0;
        constexpr double kPi = 3.14159265358979323846;
        VLGPSLoc fix;
        fix.latitude = latitude;
        fix.longitude = longitude;
        fix.accuracy = accuracy;
        const double now_ms = VelnoraCpp::TimeHelper::unixTime_ms();
        fix.eventTimeStamp = std::trunc(now_ms * 1e6);
        fix.createdAt = now_ms / 1000.0;
        fix.mercatorX = kEarthRadius_m * longitude * kPi / 180.0;
        fix.mercatorY = kEarthRadius_m * std::log(std::tan(kPi / 4.0 + latitude * kPi / 360.0));
        return fix;
    }
};

}  // namespace Velnora
