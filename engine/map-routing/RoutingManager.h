#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-routing/ThreadSafeDistanceMaps.h"
#include "engine/map-routing/models/OnRoutingStatusListener.h"
#include "engine/utils/tools/Observable.h"

namespace VelnoraCpp {

class IMercatorZone;

// The engine's routing service. For now it holds the link-distance caches that every search and estimate
// of this manager shares, for the manager's whole life, and drops a property's or building's entries when
// the map data of that property or building is unloaded. Engine listeners (the blue dot) register on its
// observable of routing-status listeners, which is thread-safe by itself.
class RoutingManager : public Observable<OnRoutingStatusListener> {
  public:
    // Prefix of the manager's log lines.
    static constexpr char kLogTag[] = "RoutingManager:";

    // Empty caches and no routing-status listener. Installs the map data's RoutingUnloadHook, through
    // which the map-data manager calls unloadProperty and unloadBuilding, and the blue dot's
    // BlueDotRoutingHook, through which the blue-dot manager registers and reports positions, and
    // BlueDotPathHook, through which the free path estimator makes its paths.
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

    // The shown user position for route progress; `force` lets it through the cooldown between
    // progress updates. A null position is ignored, and so is every position while navigation is off:
    // this manager has no navigation mode yet, so nothing follows a route. Any thread.
    void updateRouteProgress(std::shared_ptr<const IMercatorZone> position, bool force);

  private:
    ThreadSafeDistanceMaps distanceMaps_;
};

}  // namespace VelnoraCpp
