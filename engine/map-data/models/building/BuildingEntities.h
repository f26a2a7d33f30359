#pragma once

#include <cstdint>
#include <memory>

#include "engine/map-data/models/general/Entity.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingEntities;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The entities of one building by entity id. Built once from the building's entity message and
// read-only afterwards, so any thread may read it.
class BuildingEntities {
  public:
    // Builds an entity for every `entitymap` pair in message order (the pair's key as entity id, the
    // message's property id); a repeated key replaces the earlier entity.
    explicit BuildingEntities(const PositioningProto::BuildingEntities& message);
    virtual ~BuildingEntities() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The entities by entity id.
    const HashMap<int32_t, Entity>& getEntityMap() const { return entityMap_; }
    // The entity with that id, or null.
    std::shared_ptr<Entity> getEntity(int32_t entityId) const { return entityMap_.get(entityId); }

  protected:
    // An empty collection of the building, for subclasses that fill the map themselves.
    BuildingEntities(int32_t propertyId, int32_t buildingId)
        : propertyId_(propertyId), buildingId_(buildingId) {}

    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, Entity> entityMap_;
};

}  // namespace VelnoraCpp
