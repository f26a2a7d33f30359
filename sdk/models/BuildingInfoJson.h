#pragma once

// The content of one building inside a bulk property reply: its information record and map entities.

#include <optional>
#include <tuple>
#include <vector>

#include "sdk/models/Entity.h"
#include "sdk/models/EntityInfo.h"
#include "sdk/models/JsonField.h"

namespace Velnora {

/// "info" optional, "entities" required (an empty list is valid). Never changed after decoding.
struct BuildingInfoJson {
    std::optional<EntityInfo> info;
    std::vector<Entity> entities;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("info", &BuildingInfoJson::info),
                          jsonField("entities", &BuildingInfoJson::entities)};
    }
    bool operator==(const BuildingInfoJson&) const = default;
};

}  // namespace Velnora
