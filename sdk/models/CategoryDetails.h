#pragma once

// One category of the capitalised form of the global category reply.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/models/VersatileType.h"

namespace Velnora {

/// "Name" (a multi-form value) and "CategoryUID" required, the rest optional. "ChildrenUIDs" and
/// "ParentUIDs" name other categories by their "CategoryUID"; the image fields name images by id.
struct CategoryDetails {
    VersatileType name;
    std::optional<std::string> categoryKey;
    std::string categoryUid;
    std::optional<std::string> imageBaseUrl;
    std::optional<std::string> imageId;
    std::optional<std::string> selectedImageId;
    std::optional<std::string> rootImageId;
    std::optional<std::string> selectedRootImageId;
    std::optional<std::vector<std::string>> childrenUids;
    std::optional<std::vector<std::string>> parentUids;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("Name", &CategoryDetails::name),
                          jsonField("CategoryKey", &CategoryDetails::categoryKey),
                          jsonField("CategoryUID", &CategoryDetails::categoryUid),
                          jsonField("ImageBaseUrl", &CategoryDetails::imageBaseUrl),
                          jsonField("ImageId", &CategoryDetails::imageId),
                          jsonField("SelectedImageId", &CategoryDetails::selectedImageId),
                          jsonField("RootImageId", &CategoryDetails::rootImageId),
                          jsonField("SelectedRootImageId", &CategoryDetails::selectedRootImageId),
                          jsonField("ChildrenUIDs", &CategoryDetails::childrenUids),
                          jsonField("ParentUIDs", &CategoryDetails::parentUids)};
    }
    bool operator==(const CategoryDetails&) const = default;
};

}  // namespace Velnora
