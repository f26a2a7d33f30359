#pragma once

#include <cstdint>

namespace VelnoraCpp {

// How the user changed floor; STABILIZED means no vertical transition.
enum class FloorChangeType : int32_t {
    STABILIZED = 0,
    STAIRS = 1,
    ESCALATOR = 2,
    ELEVATOR = 3,
    RAMP = 4,
};

}  // namespace VelnoraCpp
