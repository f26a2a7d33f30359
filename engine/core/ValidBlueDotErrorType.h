#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Whether the blue dot may be shown, and if not, why. Display names come from
// Common::getValidBlueDotErrorType.
enum ValidBlueDotErrorType : int32_t {
    BLUE_DOT_NO_ERROR = 0,
    BLUE_DOT_ALWAYS_DISABLE = 10,
    BLUE_DOT_MISSING_INERTIAL_SENSORS = 20,
    BLUE_DOT_MISSING_BAROMETER = 30,
    BLUE_DOT_UNRELIABLE_DATA = 40,
};

}  // namespace VelnoraCpp
