#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/map-data/models/building/BuildingInfo.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

// The query surface that every loaded part of a building's map data offers. It holds no map data itself
// and reaches the building's collections through the accessors that each part implements; every query
// is read-only and answers null or empty when the part it needs is not loaded.
class BuildingDataUtils {
  public:
    virtual ~BuildingDataUtils() = default;

    // The building's description, or null.
    virtual std::shared_ptr<BuildingInfo> getBuildingInfo() const = 0;

    // The building's entity with that id; null when the entity list or the entity is missing.
    std::shared_ptr<Entity> getEntity(int32_t entityId) const;
    // Ids of landmarks near the entity: its parent first when the parent is an entity of the building,
    // then the entities reached through the entity's routing nodes, nearest first, each once. Routing
    // nodes are not held yet, so the list holds at most the parent. An unknown entity gives an empty list.
    std::vector<int32_t> getNearbyLandmarkEntityIds(int32_t entityId) const;

  protected:
    BuildingDataUtils() = default;

    // The building's entities by entity id, or null when the part holds no entity list.
    virtual std::shared_ptr<const HashMap<int32_t, Entity>> getBuildingEntityMap() const = 0;
};

}  // namespace VelnoraCpp
