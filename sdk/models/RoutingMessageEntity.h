#pragma once

// The messages shown when a route starts at or ends at a map entity.

#include <cstdint>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// One entity's routing messages; wire keys "EntityId", "StartMsg" and "EndMsg", all required.
struct RoutingMessageEntity {
    std::int64_t entityId = 0;
    std::string startMsg;
    std::string endMsg;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("EntityId", &RoutingMessageEntity::entityId),
                          jsonField("StartMsg", &RoutingMessageEntity::startMsg),
                          jsonField("EndMsg", &RoutingMessageEntity::endMsg)};
    }
    bool operator==(const RoutingMessageEntity&) const = default;
};

}  // namespace Velnora
