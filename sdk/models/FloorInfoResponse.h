#pragma once

// One floor of a building in the property list.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/models/JsonField.h"

namespace Velnora {

/// Every field optional; readers take the floor id from its key in the building's floor map.
struct FloorInfoResponse {
    std::optional<std::int64_t> floorId;
    std::optional<std::int64_t> floorNumber;
    std::optional<std::int64_t> imdfOrdinal;
    std::optional<std::string> floorNameShort;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("floorId", &FloorInfoResponse::floorId),
                          jsonField("floorNumber", &FloorInfoResponse::floorNumber),
                          jsonField("imdfOrdinal", &FloorInfoResponse::imdfOrdinal),
                          jsonField("floorNameShort", &FloorInfoResponse::floorNameShort)};
    }
    bool operator==(const FloorInfoResponse&) const = default;
};

}  // namespace Velnora
