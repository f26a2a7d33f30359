#pragma once

// One named holiday with its date and its own opening periods.

#include <string>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/models/PeriodInfo.h"

namespace Velnora {

/// A holiday; `date` and `createdAt` are held as the texts the server sends.
struct HolidayHours {
    std::vector<PeriodInfo> periods;
    std::string date;
    std::string name;
    std::string createdAt;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("periods", &HolidayHours::periods),
                          jsonField("date", &HolidayHours::date), jsonField("name", &HolidayHours::name),
                          jsonField("createdAt", &HolidayHours::createdAt)};
    }
    bool operator==(const HolidayHours&) const = default;
};

}  // namespace Velnora
