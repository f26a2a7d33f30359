#include "engine/map-data/models/general/MapDataLevel.h"

#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"

namespace VelnoraCpp::MapDataLevel {

std::shared_ptr<Entity> findHeldEntity(int32_t mapDataType, int32_t propertyId, int32_t buildingId,
                                       int32_t entityId) {
    MapDataManager* manager = MapDataManager::getInstance();
    if (mapDataType == kProperty) {
        const std::shared_ptr<PropertyData> property = manager->getCachedPropertyData(propertyId);
        return property == nullptr ? nullptr : property->getEntity(entityId);
    }
    if (mapDataType == kBuilding) {
        const std::shared_ptr<BuildingDataUI> building = manager->getCachedBuildingDataUi(buildingId);
        return building == nullptr ? nullptr : building->getEntity(entityId);
    }
    return nullptr;
}

}  // namespace VelnoraCpp::MapDataLevel
