#pragma once

// A weekday of an opening period: the raw value is the weekday index, 0 Sunday to 6 Saturday. Any
// integer converts and keeps its value; readers check the range.

#include <cstdint>

namespace Velnora {

enum class VLDayOfWeek : int64_t {
    sunday = 0,
    monday = 1,
    tuesday = 2,
    wednesday = 3,
    thursday = 4,
    friday = 5,
    saturday = 6,
};

}  // namespace Velnora
