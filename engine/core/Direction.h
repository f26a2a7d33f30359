#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Vertical direction of travel between floors. Display names come from Common::getDirectionName.
enum Direction : int32_t {
    DIRECTION_DOWN = -1,
    DIRECTION_HORIZONTAL = 0,
    DIRECTION_UP = 1,
};

}  // namespace VelnoraCpp
