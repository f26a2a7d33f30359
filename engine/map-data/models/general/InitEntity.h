#pragma once

#include "engine/map-data/models/general/Entity.h"

namespace VelnoraCpp {

// The builder form of Entity that the entity collections create; same constructor, nothing added.
class InitEntity : public Entity {
  public:
    InitEntity(const PositioningProto::Entity& message, int32_t propertyId, int32_t entityId)
        : Entity(message, propertyId, entityId) {}
};

}  // namespace VelnoraCpp
