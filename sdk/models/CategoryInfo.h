#pragma once

// The short category reference that a map entity carries for its category and its sub-categories.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A category's identifier ("_id" on the wire), its name per language code and its time of change, as
/// text exactly as the server sends it.
struct CategoryInfo {
    std::string id;
    std::map<std::string, std::string> name;
    std::optional<std::string> updatedAt;

    /// The public key list, in decoding order.
    enum class CodingKeys { name, updatedAt, id };
    /// The wire text of each key, by the key's value: "name", "updatedAt", "_id".
    static constexpr std::array<std::string_view, 3> kCodingKeyTexts{"name", "updatedAt", "_id"};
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
        return std::tuple{jsonField("name", &CategoryInfo::name),
                          jsonField("updatedAt", &CategoryInfo::updatedAt),
                          jsonField("_id", &CategoryInfo::id)};
    }
    bool operator==(const CategoryInfo&) const = default;
};

}  // namespace Velnora
