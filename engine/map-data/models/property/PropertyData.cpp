#include "engine/map-data/models/property/PropertyData.h"

namespace VelnoraCpp {

PropertyData::PropertyData(int32_t propertyId, int32_t version)
    : propertyId_(propertyId), version_(version) {}

std::shared_ptr<Entity> PropertyData::getEntity(int32_t entityId) const {
    return entityMap_ == nullptr ? nullptr : entityMap_->get(entityId);
}

std::vector<int32_t> PropertyData::getNearbyLandmarkEntityIds(int32_t entityId) const {
    std::vector<int32_t> result;
    const std::shared_ptr<Entity> entity = getEntity(entityId);
    if (entity == nullptr) return result;
    if (getEntity(entity->getParentEntityId()) != nullptr) result.push_back(entity->getParentEntityId());
    return result;
}

}  // namespace VelnoraCpp
