#pragma once

// The names of the day numbers that opening periods use.

#include <cstdint>
#include <optional>

namespace Velnora {

/// Day numbers 0 (Sunday) to 6 (Saturday).
enum class DayOfWeek : std::int64_t {
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6,
};

/// The day of `rawValue`; nothing outside 0 to 6.
constexpr std::optional<DayOfWeek> dayOfWeekFromRawValue(std::int64_t rawValue) {
    if (rawValue < 0 || rawValue > 6) return std::nullopt;
    return static_cast<DayOfWeek>(rawValue);
}

/// The day number of `day`.
constexpr std::int64_t rawValue(DayOfWeek day) { return static_cast<std::int64_t>(day); }

}  // namespace Velnora
