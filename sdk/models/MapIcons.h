#pragma once

// One default map icon of a property, from the content reply's "appStyle".

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// A map icon; every field optional and held as sent.
struct MapIcons {
    std::optional<std::string> iconId;
    std::optional<std::string> childIconId;
    std::optional<std::string> type;
    std::optional<std::int64_t> entityType;
    std::optional<std::int64_t> subEntityType;
    std::optional<float> size;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("iconId", &MapIcons::iconId),
                          jsonField("childIconId", &MapIcons::childIconId),
                          jsonField("type", &MapIcons::type),
                          jsonField("entityType", &MapIcons::entityType),
                          jsonField("subEntityType", &MapIcons::subEntityType),
                          jsonField("size", &MapIcons::size)};
    }
    bool operator==(const MapIcons&) const = default;
};

}  // namespace Velnora
