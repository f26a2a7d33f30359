#pragma once

// The content server's global category reply.

#include <string>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/models/PropertyCategory.h"

namespace Velnora {

/// As a property's category reply, but every key is required, "imageBaseUrl" included.
struct GlobalCategoriesResponse2 {
    std::string syncId;
    std::string imageBaseUrl;
    std::vector<PropertyCategory> roots;
    std::vector<PropertyCategory> categories;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("syncId", &GlobalCategoriesResponse2::syncId),
                          jsonField("imageBaseUrl", &GlobalCategoriesResponse2::imageBaseUrl),
                          jsonField("roots", &GlobalCategoriesResponse2::roots),
                          jsonField("categories", &GlobalCategoriesResponse2::categories)};
    }
    bool operator==(const GlobalCategoriesResponse2&) const = default;
};

}  // namespace Velnora
