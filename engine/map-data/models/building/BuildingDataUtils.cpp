#include "engine/map-data/models/building/BuildingDataUtils.h"

namespace VelnoraCpp {

std::shared_ptr<Entity> BuildingDataUtils::getEntity(int32_t entityId) const {
    const std::shared_ptr<const HashMap<int32_t, Entity>> entities = getBuildingEntityMap();
    return entities == nullptr ? nullptr : entities->get(entityId);
}

std::vector<int32_t> BuildingDataUtils::getNearbyLandmarkEntityIds(int32_t entityId) const {
    std::vector<int32_t> result;
    const std::shared_ptr<Entity> entity = getEntity(entityId);
    if (entity == nullptr) return result;
    if (getEntity(entity->getParentEntityId()) != nullptr) result.push_back(entity->getParentEntityId());
    return result;
}

}  // namespace VelnoraCpp
