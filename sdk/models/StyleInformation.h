#pragma once

// Where a map entity's name label or icon stands, how far it is turned, which icon it shows and how
// large.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

    /// The public key list, in decoding order; each key's wire text is its own name.
    enum class CodingKeys { location, rotation, iconId, size, extent };
    /// The wire text of each key, by the key's value.
    static constexpr std::array<std::string_view, 5> kCodingKeyTexts{"location", "rotation", "iconId", "size",
                                                                     "extent"};
    /// The key whose wire text is `text`; nothing for any other text.
    static constexpr std::optional<CodingKeys> codingKey(std::string_view text) {
        return codingKeyNamed<CodingKeys>(text, kCodingKeyTexts);
    }
    /// The wire text of `key`.
    static constexpr std::string_view stringValue(CodingKeys key) {
        return kCodingKeyTexts[static_cast<std::size_t>(key)];
    }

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
