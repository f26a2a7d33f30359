#pragma once

// A declared category record with its own keys; no reply of the system decodes into it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A category's name per language code, its sub-categories, the property it belongs to (optional) and
/// its identifier. Built from its fields in this order, or by decoding.
struct ProductCategory {
    std::map<std::string, std::string> name;
    std::vector<std::string> subCategories;
    std::optional<std::int64_t> propertyId;
    std::string categoryId;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("name", &ProductCategory::name),
                          jsonField("subCategories", &ProductCategory::subCategories),
                          jsonField("propertyId", &ProductCategory::propertyId),
                          jsonField("categoryId", &ProductCategory::categoryId)};
    }
    bool operator==(const ProductCategory&) const = default;
};

}  // namespace Velnora
