#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/IZone.h"

namespace VelnoraCpp {

// One mapped thing of a venue (a store, a room, a landmark, a building outline), at property level or
// inside one building on one floor. Entities are built once by the map data's entity collections, held
// there through shared pointers and only read afterwards, so any number of threads may read them.
//
// This form carries the entity's zone, identifier and parent. The map-data messages that fill every field,
// and the look-ups of its geometry (and so its location) and routing nodes, join it with the map-data
// parsers and geometry models.
class Entity : public IZone {
  public:
    ~Entity() override = default;

    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }

    // 1 for a property-level entity, 2 for a building entity, 0 otherwise.
    int32_t getMapDataType() const { return mapDataType_; }
    // The key under which the entity's collection holds it.
    int32_t getEntityId() const { return entityId_; }
    // The entity that contains this one; -1 stands for none (0 is an identifier like any other).
    int32_t getParentEntityId() const { return parentEntityId_; }
    // True when the parent entity id is not -1.
    bool hasParent() const { return parentEntityId_ != -1; }

  protected:
    Entity(int32_t mapDataType, int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t entityId,
           int32_t parentEntityId);

  private:
    int32_t mapDataType_;
    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t entityId_;
    int32_t parentEntityId_;
};

}  // namespace VelnoraCpp
