/*
 * Finds the first non-empty name for a list of landmark ids and picks the CMSManager lookup that
 * suits a map data type. A type without a lookup yields an empty getter, which first accepts and
 * answers with "".
 */
#include "sdk/extensions/VLLandmarkNames.h"

#include "bridge/converter/VLEnumConverter.h"
#include "sdk/content/CMSManager.h"

namespace Velnora {

std::string VLLandmarkNames::first(const std::vector<int32_t>& landmarkIds, const VLEntityZone& entityZone,
                                   const NameGetter& nameGetter) {
    // Calling an empty std::function would throw, so it is caught before the loop.
    if (!nameGetter) return {};
    for (const int32_t id : landmarkIds) {
        std::string name = nameGetter(entityZone, id);
        // The search stops here, so the getter is not called for the remaining ids.
        if (!name.empty()) return name;
    }
    return {};
}

std::string VLLandmarkNames::propertyEntityName(const VLEntityZone& entityZone, int64_t entityId) {
    return CMSManager::getPropertyEntityName(entityZone, entityId);
}

std::string VLLandmarkNames::buildingEntityName(const VLEntityZone& entityZone, int64_t entityId) {
    return CMSManager::getBuildingEntityName(entityZone, entityId);
}

VLLandmarkNames::NameGetter VLLandmarkNames::entityNameGetterOf(int64_t mapDataType) {
    switch (mapDataType) {
        case static_cast<int64_t>(VLDataType::property):
            return &propertyEntityName;
        case static_cast<int64_t>(VLDataType::building):
            return &buildingEntityName;
        default:
            return {};
    }
}

}  // namespace Velnora
