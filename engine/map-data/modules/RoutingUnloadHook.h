#pragma once

#include <cstdint>

namespace VelnoraCpp {

class RoutingManager;

// How the map-data manager tells the routing manager that a property's or a building's map data was
// unloaded, so that routing drops its cached distances. The map data ranks below routing and links none
// of its code, so routing installs the two calls: the routing manager's constructor does, and no routing
// manager exists before one is constructed. Without an installed hook the calls do nothing.
//
// Threads: install and the calls may run on any thread; the functions are held atomically. A call runs
// synchronously on the calling thread.
class RoutingUnloadHook {
  public:
    // One of the routing manager's unloads, given the manager and a property or building id.
    using Function = void (*)(RoutingManager& routing, int32_t id);

    RoutingUnloadHook() = delete;

    // Installs the calls of RoutingManager::unloadProperty and RoutingManager::unloadBuilding.
    static void install(Function unloadProperty, Function unloadBuilding);

    // RoutingManager::unloadProperty(propertyId) on `routing`, once installed.
    static void unloadProperty(RoutingManager& routing, int32_t propertyId);
    // RoutingManager::unloadBuilding(buildingId) on `routing`, once installed.
    static void unloadBuilding(RoutingManager& routing, int32_t buildingId);
};

}  // namespace VelnoraCpp
