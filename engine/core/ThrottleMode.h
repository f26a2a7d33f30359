#pragma once

#include <cstdint>

namespace VelnoraCpp {

// How the platform throttles Wi-Fi scans. Display names come from Common::getThrottleModeName.
enum ThrottleMode : int32_t {
    SCANNING_UNAVAILABLE = 0,
    UNKNOWN_THROTTLE = 1,
    THROTTLED = 2,
    UNTHROTTLED_SCANS = 3,
    UNTHROTTLED_SYSTEM = 4,
};

}  // namespace VelnoraCpp
