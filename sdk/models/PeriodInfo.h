#pragma once

// One opening period, from an opening point of the week to a closing one.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"
#include "sdk/models/WeekdayAndTime.h"

namespace Velnora {

/// An opening period with the server's identifier ("_id", optional).
struct PeriodInfo {
    WeekdayAndTime open;
    WeekdayAndTime close;
    std::optional<std::string> id;

    /// The opening minute of the day; 0 when the opening point has no time.
    std::int64_t openTime() const { return open.time.value_or(0); }
    /// The closing minute of the day; 0 when the closing point has no time.
    std::int64_t closeTime() const { return close.time.value_or(0); }

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("open", &PeriodInfo::open), jsonField("close", &PeriodInfo::close),
                          jsonField("_id", &PeriodInfo::id)};
    }
    bool operator==(const PeriodInfo&) const = default;
};

}  // namespace Velnora
