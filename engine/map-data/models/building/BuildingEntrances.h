#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingEntrances;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The entrances of one building by entrance id, with an index from each entrance/exit entity to its
// entrance. Built once from the building's entrance message and read-only afterwards, so any thread may
// read it.
class BuildingEntrances {
  public:
    // Builds an entrance for every `entrancemap` pair in message order under the pair's key; a repeated
    // key replaces the earlier entrance, and of two entrances of one entity the later one is indexed.
    explicit BuildingEntrances(const PositioningProto::BuildingEntrances& message);
    virtual ~BuildingEntrances() = default;

    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    // The entrances by entrance id.
    const HashMap<int32_t, BuildingEntrance>& getEntranceMap() const { return entranceMap_; }
    // The entrance whose entrance/exit entity has that id (an entity id, not an entrance id), or null.
    std::shared_ptr<BuildingEntrance> getBuildingEntrance(int32_t entityId) const;

  protected:
    // An empty collection of the building, for subclasses that fill it with `put`.
    BuildingEntrances(int32_t propertyId, int32_t buildingId)
        : propertyId_(propertyId), buildingId_(buildingId) {}

    // Holds `entrance` under `entranceId` (replacing an earlier one) and indexes it by its entity id.
    void put(int32_t entranceId, std::shared_ptr<BuildingEntrance> entrance);

    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<int32_t, BuildingEntrance> entranceMap_;
    // Entity id -> entrance id.
    std::unordered_map<int32_t, int32_t> entityIndex_;
};

}  // namespace VelnoraCpp
