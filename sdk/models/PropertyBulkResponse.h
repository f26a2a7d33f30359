#pragma once

// A whole property in one reply: its content version, image base address, information record,
// categories and, per building, the building's content.

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/models/BuildingInfoJson.h"
#include "sdk/models/EntityInfo.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/PropertyCategory.h"

namespace Velnora {

/// "syncId" and "imageBaseUrl" required, the rest optional; the keys of `buildings` are kept as the texts
/// the server sends, not read as numbers. Never changed after decoding.
struct PropertyBulkResponse {
    std::string syncId;
    std::string imageBaseUrl;
    std::optional<EntityInfo> info;
    std::optional<std::vector<PropertyCategory>> categories;
    std::optional<std::map<std::string, BuildingInfoJson>> buildings;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("syncId", &PropertyBulkResponse::syncId),
                          jsonField("imageBaseUrl", &PropertyBulkResponse::imageBaseUrl),
                          jsonField("info", &PropertyBulkResponse::info),
                          jsonField("categories", &PropertyBulkResponse::categories),
                          jsonField("buildings", &PropertyBulkResponse::buildings)};
    }
    bool operator==(const PropertyBulkResponse&) const = default;
};

}  // namespace Velnora
