#pragma once

// The content server's destination-instruction document of a property.

#include <cstdint>
#include <vector>

#include "sdk/models/BuildingRoutingMessages.h"
#include "sdk/models/JsonField.h"

namespace Velnora {

/// A property's routing messages per building; wire keys "PropertyId" and "BuildingRoutingMessages",
/// both required.
struct DestinationInstructionsEntity {
    std::int64_t propertyId = 0;
    std::vector<BuildingRoutingMessages> buildingRoutingMessages;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{
            jsonField("PropertyId", &DestinationInstructionsEntity::propertyId),
            jsonField("BuildingRoutingMessages", &DestinationInstructionsEntity::buildingRoutingMessages)};
    }
    bool operator==(const DestinationInstructionsEntity&) const = default;
};

}  // namespace Velnora
