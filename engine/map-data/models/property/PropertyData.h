#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// The map data of one property outside its buildings. Complete when built and only read afterwards, so
// any number of threads may read it without a lock; the map-data manager and its callers share it through
// shared pointers.
//
// This form carries the property's identifiers, its description and its property-level entities; the
// construction from the host store's messages, with the routing nodes, geometries and transitions, joins
// it with the map-data loading.
class PropertyData {
  public:
    virtual ~PropertyData() = default;

    int32_t getPropertyId() const { return propertyId_; }
    // The data version the store reported.
    int32_t getVersion() const { return version_; }
    // The property's description, or null when it could not be had.
    std::shared_ptr<PropertyInfo> getPropertyInfo() const { return propertyInfo_; }

    // The property-level entity with that id; null when the property has no entity list or no such entity.
    std::shared_ptr<Entity> getEntity(int32_t entityId) const;
    // Ids of landmarks near the entity: its parent first when the parent is an entity of the property,
    // then the entities reached through the entity's routing nodes, nearest first, each once. Routing
    // nodes are not held yet, so the list holds at most the parent. An unknown entity gives an empty list.
    std::vector<int32_t> getNearbyLandmarkEntityIds(int32_t entityId) const;

  protected:
    PropertyData(int32_t propertyId, int32_t version);

    int32_t propertyId_;
    int32_t version_;
    std::shared_ptr<PropertyInfo> propertyInfo_;
    // The property-level entities by entity id; null when the data has no entity list.
    std::shared_ptr<HashMap<int32_t, Entity>> entityMap_;
};

}  // namespace VelnoraCpp
