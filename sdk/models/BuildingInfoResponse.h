#pragma once

// One building of a property in the property list.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/models/FloorInfoResponse.h"
#include "sdk/models/JsonField.h"
#include "sdk/models/jsonMercator.h"

namespace Velnora {

/// Every field optional; readers take the building id from its key in the property's building map.
struct BuildingInfoResponse {
    std::optional<std::int64_t> buildingId;
    std::optional<std::string> name;
    std::optional<std::int64_t> defaultFloorId;
    std::optional<std::string> positioningMode;
    std::optional<std::map<std::string, std::int64_t>> maxRootVersions;
    std::optional<jsonMercator> centroid;
    std::optional<std::map<std::int64_t, FloorInfoResponse>> floorInfoMap;

    /// The JSON keys in decoding order.
    static constexpr auto jsonFields() {
        return std::tuple{jsonField("buildingId", &BuildingInfoResponse::buildingId),
                          jsonField("name", &BuildingInfoResponse::name),
                          jsonField("defaultFloorId", &BuildingInfoResponse::defaultFloorId),
                          jsonField("positioningMode", &BuildingInfoResponse::positioningMode),
                          jsonField("maxRootVersions", &BuildingInfoResponse::maxRootVersions),
                          jsonField("centroid", &BuildingInfoResponse::centroid),
                          jsonField("floorInfoMap", &BuildingInfoResponse::floorInfoMap)};
    }
    bool operator==(const BuildingInfoResponse&) const = default;
};

}  // namespace Velnora
