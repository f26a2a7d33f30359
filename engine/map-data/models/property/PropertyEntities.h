#pragma once

#include <cstdint>
#include <memory>

#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class PropertyEntities;
}  // namespace PositioningProto

namespace VelnoraCpp {

class Entity;

// The property-level entities (building outlines, outdoor areas, points of interest) by entity id. Built
// once from its message and only read afterwards; any thread may read it.
class PropertyEntities {
  public:
    // One entity per `entitymap` pair, under the pair's key (a later pair with the same key replaces the
    // earlier one).
    explicit PropertyEntities(const PositioningProto::PropertyEntities& message);
    virtual ~PropertyEntities() = default;

    int32_t getPropertyId() const { return propertyId_; }
    const HashMap<int32_t, Entity>& getEntityMap() const { return entityMap_; }
    // The entity under `id`, null when there is none.
    std::shared_ptr<Entity> getEntity(int32_t id) const { return entityMap_.get(id); }

  protected:
    // An empty collection, for subclasses that fill the map themselves.
    explicit PropertyEntities(int32_t propertyId) : propertyId_(propertyId) {}

    int32_t propertyId_;
    HashMap<int32_t, Entity> entityMap_;
};

}  // namespace VelnoraCpp
