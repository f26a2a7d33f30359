#pragma once

// Look-ups of the map data that the process-wide map-data manager holds in memory, by the bridge's
// 64-bit ids: nothing is loaded, and an id outside the engine's 32-bit range finds nothing. Any thread.

#include <cstdint>
#include <memory>
#include <optional>

#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace Velnora {

class VLCachedMapData {
  public:
    VLCachedMapData() = delete;

    // The property's data, or null.
    static std::shared_ptr<VelnoraCpp::PropertyData> propertyData(int64_t propertyId) {
        const std::optional<int32_t> id = VLIdentifierRange::narrow(propertyId);
        return id ? VelnoraCpp::MapDataManager::getInstance()->getCachedPropertyData(*id) : nullptr;
    }
    // The building's display data, or null.
    static std::shared_ptr<VelnoraCpp::BuildingDataUI> buildingDataUi(int64_t buildingId) {
        const std::optional<int32_t> id = VLIdentifierRange::narrow(buildingId);
        return id ? VelnoraCpp::MapDataManager::getInstance()->getCachedBuildingDataUi(*id) : nullptr;
    }
};

}  // namespace Velnora
