#pragma once

// One point of the week: a day number and a minute of the day.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// `time` is the minute of the day from midnight (0 to 1439), empty when the server sent none;
/// `dayOfWeek` is the day number as sent (0 Sunday to 6 Saturday; not range-checked).
struct WeekdayAndTime {
    std::optional<std::int64_t> time;
    std::int64_t dayOfWeek = 0;

    /// Always the empty text.
    std::string formattedTime() const { return {}; }

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("time", &WeekdayAndTime::time),
                          jsonField("day", &WeekdayAndTime::dayOfWeek)};
    }
    bool operator==(const WeekdayAndTime&) const = default;
};

}  // namespace Velnora
