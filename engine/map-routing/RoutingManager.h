#pragma once

#include <cstdint>
#include <string>

#include "engine/map-routing/ThreadSafeDistanceMaps.h"

namespace VelnoraCpp {

// The engine's routing service. For now it holds the link-distance caches that every search and estimate
// of this manager shares, for the manager's whole life, and drops a property's or building's entries when
// the map data of that property or building is unloaded.
class RoutingManager {
  public:
    // Prefix of the manager's log lines.
    static constexpr char kLogTag[] = "RoutingManager:";

    // Empty caches. Installs the map data's RoutingUnloadHook, through which the map-data manager calls
    // unloadProperty and unloadBuilding.
    RoutingManager();
    virtual ~RoutingManager() = default;

    RoutingManager(const RoutingManager&) = delete;
    RoutingManager& operator=(const RoutingManager&) = delete;

    // The manager's caches; thread-safe by themselves, owned by the manager and valid while it lives.
    ThreadSafeDistanceMaps& getDistanceMaps() { return distanceMaps_; }
    const ThreadSafeDistanceMaps& getDistanceMaps() const { return distanceMaps_; }

    // Drops the cached distances of the property, synchronously on the calling thread (any thread).
    void unloadProperty(int32_t propertyId);
    // Drops the cached distances of the building, synchronously on the calling thread (any thread).
    void unloadBuilding(int32_t buildingId);

  private:
    ThreadSafeDistanceMaps distanceMaps_;
};

}  // namespace VelnoraCpp
