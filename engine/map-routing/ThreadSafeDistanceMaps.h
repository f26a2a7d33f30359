#pragma once

#include <optional>
#include <unordered_map>

#include "engine/map-routing/DistanceMap.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

// The link-cost caches that routing searches on several threads share: one `DistanceMap` per property
// (lengths of links between property nodes) and one per building (single link costs and whole building
// route lengths, in one key space). Values are map metres.
//
// Design:
// - `propertyMaps_` and `buildingMaps_` are each an outer `ThreadSafe` holding a hash map from id to
//   the id's own `ThreadSafe<DistanceMap>`. The outer lock guards which ids have a map; an entry's own
//   lock guards that map's contents.
// - Lock order: an outer map's lock before an entry's lock, never the reverse. Reads hold the outer lock
//   shared while they read the entry, so an entry cannot be removed under a reader.
// - No operation calls out of this class while holding a lock, so callers may hold locks of their own
//   (the map-data manager unloads while it holds its load lock).
// - Maps are created on `init...` or on the first `addTo...` and live until `remove...`. Reads of a
//   missing map give empty results and create nothing.
class ThreadSafeDistanceMaps {
  public:
    // No maps.
    ThreadSafeDistanceMaps() = default;
    // No thread may be using the caches.
    virtual ~ThreadSafeDistanceMaps() = default;

    ThreadSafeDistanceMaps(const ThreadSafeDistanceMaps&) = delete;
    ThreadSafeDistanceMaps& operator=(const ThreadSafeDistanceMaps&) = delete;

    // Whether the property has a map.
    bool hasProperty(int propertyId) const;
    // The cached cost from node `a` to node `b` of the property; empty without a map or an entry.
    std::optional<float> getPropertyLink(int propertyId, int a, int b) const;
    // Creates an empty map for the property unless it has one; an existing map keeps its entries.
    void initProperty(int propertyId);
    // Stores cost `d` from `a` to `b` in the property's map, creating the map when it is missing.
    void addToProperty(int propertyId, int a, int b, float d);
    // Drops the property's map with all its entries; nothing when it has none.
    void removeProperty(int propertyId);

    // Whether the building has a map.
    bool hasBuilding(int buildingId) const;
    // The cached cost from node `a` to node `b` of the building; empty without a map or an entry.
    std::optional<float> getBuildingLink(int buildingId, int a, int b) const;
    // Creates an empty map for the building unless it has one; an existing map keeps its entries.
    void initBuilding(int buildingId);
    // Stores cost `d` from `a` to `b` in the building's map, creating the map when it is missing.
    void addToBuilding(int buildingId, int a, int b, float d);
    // Drops the building's map with all its entries; nothing when it has none.
    void removeBuilding(int buildingId);

  private:
    using MapsById = std::unordered_map<int, ThreadSafe<DistanceMap>>;

    ThreadSafe<MapsById> propertyMaps_;
    ThreadSafe<MapsById> buildingMaps_;
};

}  // namespace VelnoraCpp
