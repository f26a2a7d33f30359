#pragma once

// A point of the week with an identifier text, for hosts that keep one beside the point.

#include <string>

#include "sdk/models/WeekdayAndTime.h"

namespace Velnora {

/// Decodes and encodes exactly as `WeekdayAndTime` ("time" and "day"); `id` starts as the empty text and
/// is not read from or written to JSON.
struct WeekdayAndTimeWithId : WeekdayAndTime {
    std::string id;

    bool operator==(const WeekdayAndTimeWithId&) const = default;
};

}  // namespace Velnora
