#pragma once

// The content server's reply for one property or one building.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/models/Entity.h"
#include "sdk/models/EntityInfo.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/MapIcons.h"
#include "sdk/models/timeZone.h"

namespace Velnora {

/// The content version (`syncId`), the base address of its images, the information record, the map
/// entities, the application's icon styles and the time zone. A present, empty entity list is distinct
/// from an absent one.
struct EntitiesResponse {
    std::string syncId;
    std::string imageBaseUrl;
    std::optional<EntityInfo> info;
    std::optional<std::vector<Entity>> entities;
    std::optional<std::map<std::string, std::vector<MapIcons>>> appStyle;
    std::optional<timeZone> timezone;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("syncId", &EntitiesResponse::syncId),
                          jsonField("imageBaseUrl", &EntitiesResponse::imageBaseUrl),
                          jsonField("info", &EntitiesResponse::info),
                          jsonField("entities", &EntitiesResponse::entities),
                          jsonField("appStyle", &EntitiesResponse::appStyle),
                          jsonField("timezone", &EntitiesResponse::timezone)};
    }
    bool operator==(const EntitiesResponse&) const = default;
};

}  // namespace Velnora
