#pragma once

// One category of a property's category reply, naming its child categories by identifier.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A category: its name per language code, identifier, icon image identifier (optional) and the
/// identifiers of its children (optional; absent means no children).
struct PropertyCategory {
    std::map<std::string, std::string> name;
    std::string categoryId;
    std::optional<std::string> iconImage;
    std::optional<std::vector<std::string>> subCategories;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("name", &PropertyCategory::name),
                          jsonField("categoryId", &PropertyCategory::categoryId),
                          jsonField("iconImage", &PropertyCategory::iconImage),
                          jsonField("subCategories", &PropertyCategory::subCategories)};
    }
    bool operator==(const PropertyCategory&) const = default;
};

}  // namespace Velnora
