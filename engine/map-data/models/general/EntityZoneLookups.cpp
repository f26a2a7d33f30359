// The members of EntityZone that need the map data: the zone of an entity, and the look-ups of the
// entity, its location and its nearby landmarks through the map-data manager. They are defined here with
// the map data, so that the core links no map-data code.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

EntityZone::EntityZone(const Entity& entity)
    : EntityZone(entity.getPropertyId(), entity.getBuildingId(), entity.getFloorId(), entity.getEntityId()) {}

std::shared_ptr<Entity> EntityZone::getEntity() const {
    MapDataManager* manager = MapDataManager::getInstance();
    if (isBuildingEntity()) {
        debugLog.v("EntityZone getEntity - 1");
        const std::shared_ptr<BuildingDataUI> building = manager->getOrDownloadBuildingDataUi(buildingId_);
        debugLog.v("EntityZone getEntity - 2");
        return building == nullptr ? nullptr : building->getEntity(entityId_);
    }
    const std::shared_ptr<PropertyData> property = manager->getOrDownloadPropertyData(propertyId_);
    return property == nullptr ? nullptr : property->getEntity(entityId_);
}

std::shared_ptr<MercatorZone> EntityZone::getLocation() const {
    const std::shared_ptr<Entity> entity = getEntity();
    return entity == nullptr ? nullptr : entity->getLocation();
}

std::vector<int32_t> EntityZone::getNearbyLandmarkEntityIds() const {
    MapDataManager* manager = MapDataManager::getInstance();
    if (isBuildingEntity()) {
        const std::shared_ptr<BuildingDataUI> building = manager->getOrDownloadBuildingDataUi(buildingId_);
        return building == nullptr ? std::vector<int32_t>() : building->getNearbyLandmarkEntityIds(entityId_);
    }
    const std::shared_ptr<PropertyData> property = manager->getOrDownloadPropertyData(propertyId_);
    return property == nullptr ? std::vector<int32_t>() : property->getNearbyLandmarkEntityIds(entityId_);
}

}  // namespace VelnoraCpp
