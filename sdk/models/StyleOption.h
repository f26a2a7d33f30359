#pragma once

// Display switches of a map entity: show the icon, show the name, rotate freely.

#include <optional>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// Created with `useIcon` false, `useText` true, `freeRotation` and `undefined` false; decoding leaves a
/// missing or null switch empty, not at those values.
struct StyleOption {
    std::optional<bool> useIcon = false;
    std::optional<bool> useText = true;
    std::optional<bool> freeRotation = false;
    std::optional<bool> undefined = false;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("useIcon", &StyleOption::useIcon),
                          jsonField("useText", &StyleOption::useText),
                          jsonField("freeRotation", &StyleOption::freeRotation),
                          jsonField("undefined", &StyleOption::undefined)};
    }
    bool operator==(const StyleOption&) const = default;
};

}  // namespace Velnora
