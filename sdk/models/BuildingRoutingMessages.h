#pragma once

// The routing messages of the entities of one building.

#include <cstdint>
#include <vector>

#include "sdk/models/JsonField.h"
#include "sdk/models/RoutingMessageEntity.h"

namespace Velnora {

/// A building's messages; wire keys "BuildingId" and "RoutingMessages", both required.
struct BuildingRoutingMessages {
    std::int64_t buildingId = 0;
    std::vector<RoutingMessageEntity> routingMessages;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("BuildingId", &BuildingRoutingMessages::buildingId),
                          jsonField("RoutingMessages", &BuildingRoutingMessages::routingMessages)};
    }
    bool operator==(const BuildingRoutingMessages&) const = default;
};

}  // namespace Velnora
