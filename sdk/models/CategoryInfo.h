#pragma once

// The short category reference that a map entity carries for its category and its sub-categories.

#include <map>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A category's identifier ("_id" on the wire), its name per language code and its time of change, as
/// text exactly as the server sends it.
struct CategoryInfo {
    std::string id;
    std::map<std::string, std::string> name;
    std::optional<std::string> updatedAt;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("name", &CategoryInfo::name),
                          jsonField("updatedAt", &CategoryInfo::updatedAt),
                          jsonField("_id", &CategoryInfo::id)};
    }
    bool operator==(const CategoryInfo&) const = default;
};

}  // namespace Velnora
