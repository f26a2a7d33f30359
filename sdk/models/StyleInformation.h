#pragma once

// Where a map entity's name label or icon stands, how far it is turned, which icon it shows and how
// large.

#include <optional>
#include <string>
#include <vector>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// Every field optional and writable. `location` is longitude then latitude in degrees (readers take the
/// first and the last number); `rotation` in degrees; `extent` is held and re-encoded only.
struct StyleInformation {
    std::optional<std::vector<double>> location;
    std::optional<float> rotation;
    std::optional<std::string> iconId;
    std::optional<float> size;
    std::optional<std::vector<double>> extent;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("location", &StyleInformation::location),
                          jsonField("rotation", &StyleInformation::rotation),
                          jsonField("iconId", &StyleInformation::iconId),
                          jsonField("size", &StyleInformation::size),
                          jsonField("extent", &StyleInformation::extent)};
    }
    bool operator==(const StyleInformation&) const = default;
};

}  // namespace Velnora
