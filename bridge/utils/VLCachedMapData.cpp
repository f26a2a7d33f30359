/*
 * Finds property and building data that the map-data manager already has in its cache. Each
 * look-up narrows the 64-bit id first and asks the manager only when it fits, so a null result
 * means either an id out of range or data not cached. The variants that log call the plain
 * look-ups and add an error line in the name of the calling function when nothing was found.
 */
#include "bridge/utils/VLCachedMapData.h"

#include <optional>

#include "bridge/support/VLBridgeServices.h"
#include "bridge/utils/VLIdentifierRange.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace Velnora {

std::shared_ptr<VelnoraCpp::PropertyData> VLCachedMapData::property(int64_t propertyId) {
    // Cutting the id instead would find the wrong property: 4294967301 would be looked up as 5.
    const std::optional<int32_t> id = VLIdentifierRange::narrow(propertyId);
    return id ? VelnoraCpp::MapDataManager::getInstance()->getCachedPropertyData(*id) : nullptr;
}

std::shared_ptr<VelnoraCpp::BuildingDataUI> VLCachedMapData::buildingUi(int64_t buildingId) {
    const std::optional<int32_t> id = VLIdentifierRange::narrow(buildingId);
    return id ? VelnoraCpp::MapDataManager::getInstance()->getCachedBuildingDataUi(*id) : nullptr;
}

std::shared_ptr<VelnoraCpp::PropertyData> VLCachedMapData::propertyOrLog(int64_t propertyId,
                                                                         const char* function) {
    auto data = property(propertyId);
    if (!data) logNoPropertyData(propertyId, function);
    return data;
}

std::shared_ptr<VelnoraCpp::BuildingDataUI> VLCachedMapData::buildingUiOrLog(int64_t buildingId,
                                                                             const char* function) {
    auto data = buildingUi(buildingId);
    if (!data) logNoBuildingData(buildingId, function);
    return data;
}

void VLCachedMapData::logNoPropertyData(int64_t propertyId, const char* function) {
    VLBridgeServices::objcP(
        3, function, "propertyId: %ld, do not have propertyData. Have you deserialized property data first?",
        static_cast<long>(propertyId));
}

void VLCachedMapData::logNoBuildingData(int64_t buildingId, const char* function) {
    VLBridgeServices::objcP(
        3, function, "buildingId: %ld, do not have buildingData. Have you deserialized building data first?",
        static_cast<long>(buildingId));
}

}  // namespace Velnora
