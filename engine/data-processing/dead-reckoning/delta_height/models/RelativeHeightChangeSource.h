#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Which height tracker measured a change.
enum class RelativeHeightChangeSource : int32_t {
    BAROMETER = 100,
    ACCELEROMETER = 200,
};

}  // namespace VelnoraCpp
