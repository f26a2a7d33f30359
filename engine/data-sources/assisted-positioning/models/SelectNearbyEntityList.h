#pragma once

#include <vector>

#include "engine/core/models/EntityZone.h"
#include "engine/data-sources/assisted-positioning/models/EntityZoneDistance.h"

namespace VelnoraCpp {

// The map entities near the user's position, with their distances, that the engine offers the user to
// pick the one they are at (assisted positioning). Built on one thread, then handed on as a shared
// pointer and no longer changed, so any thread may read a list it has been given.
class SelectNearbyEntityList {
  public:
    SelectNearbyEntityList() = default;
    SelectNearbyEntityList(const SelectNearbyEntityList&) = default;
    SelectNearbyEntityList& operator=(const SelectNearbyEntityList&) = default;
    virtual ~SelectNearbyEntityList() = default;

    // Appends the entity with its distance in real metres.
    void insert(const EntityZone& entityZone, float distance);
    // Orders the entries by distance, smallest first; equal distances keep no particular order. A
    // distance that is not a number goes after every other one.
    void sortByDistance();
    // Whether the list has no entry.
    bool empty() const { return entityZoneDistances_.empty(); }
    // The entries in their current order.
    const std::vector<EntityZoneDistance>& getEntityZoneDistances() const { return entityZoneDistances_; }

  private:
    std::vector<EntityZoneDistance> entityZoneDistances_;
};

}  // namespace VelnoraCpp
