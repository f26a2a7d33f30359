#include "engine/map-data/models/general/Entity.h"

namespace VelnoraCpp {

Entity::Entity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
               int32_t parentEntityId)
    : mapDataType_(mapDataType),
      propertyId_(propertyId),
      buildingId_(buildingId),
      floorId_(floorId),
      entityId_(entityId),
      parentEntityId_(parentEntityId) {}

}  // namespace VelnoraCpp
