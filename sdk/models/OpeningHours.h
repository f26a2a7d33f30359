#pragma once

// Points of the week grouped under text keys.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/models/WeekdayAndTime.h"

namespace Velnora {

/// "periods" (required): an object whose members are arrays of points.
struct OpeningHours {
    std::map<std::string, std::vector<WeekdayAndTime>> periods;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() { return std::tuple{jsonField("periods", &OpeningHours::periods)}; }
    bool operator==(const OpeningHours&) const = default;
};

}  // namespace Velnora
