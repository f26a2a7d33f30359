#pragma once

// One hit of the content search, with the keys the search reply uses.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// The hit's four identifiers, its name per language (no null members) and its icon image identifier
/// per language (optional; a null member is a language without an icon).
struct EntitySearchInfo {
    std::int64_t entityId = 0;
    std::int64_t buildingId = 0;
    std::int64_t floorId = 0;
    std::int64_t propertyId = 0;
    std::map<std::string, std::string> longName;
    std::optional<std::map<std::string, std::optional<std::string>>> iconImage;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("entityId", &EntitySearchInfo::entityId),
                          jsonField("buildingId", &EntitySearchInfo::buildingId),
                          jsonField("floorId", &EntitySearchInfo::floorId),
                          jsonField("propertyId", &EntitySearchInfo::propertyId),
                          jsonField("longName", &EntitySearchInfo::longName),
                          jsonField("iconImage", &EntitySearchInfo::iconImage)};
    }
    bool operator==(const EntitySearchInfo&) const = default;
};

}  // namespace Velnora
