#pragma once

// A declared category record with its own keys; no reply of the system decodes into it.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A category's name per language code, its icon image identifier and its sub-categories; all keys
/// required. Built from its fields in this order, or by decoding.
struct RootCategory {
    std::map<std::string, std::string> name;
    std::string iconImage;
    std::vector<std::string> subCategories;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("name", &RootCategory::name),
                          jsonField("iconImage", &RootCategory::iconImage),
                          jsonField("subCategories", &RootCategory::subCategories)};
    }
    bool operator==(const RootCategory&) const = default;
};

}  // namespace Velnora
