#pragma once

// The content server's reply carrying a property's category tree.

#include <optional>
#include <string>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/models/PropertyCategory.h"

namespace Velnora {

/// The tree's content version, the base address of its images (optional), its root categories (only
/// their identifiers matter) and the flat list of all its categories.
struct PropertyCategoriesResponse {
    std::string syncId;
    std::optional<std::string> imageBaseUrl;
    std::vector<PropertyCategory> roots;
    std::vector<PropertyCategory> categories;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("syncId", &PropertyCategoriesResponse::syncId),
                          jsonField("imageBaseUrl", &PropertyCategoriesResponse::imageBaseUrl),
                          jsonField("roots", &PropertyCategoriesResponse::roots),
                          jsonField("categories", &PropertyCategoriesResponse::categories)};
    }
    bool operator==(const PropertyCategoriesResponse&) const = default;
};

}  // namespace Velnora
