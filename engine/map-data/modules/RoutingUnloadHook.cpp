/*
 * Holds one process-wide function pointer per kind of unload and forwards each call through it.
 */
#include "engine/map-data/modules/RoutingUnloadHook.h"

#include <atomic>

namespace VelnoraCpp {

namespace {

// Constant-initialised, so an install during another file's static initialisation is not
// overwritten later.
constinit std::atomic<RoutingUnloadHook::Function> propertyUnload{nullptr};
constinit std::atomic<RoutingUnloadHook::Function> buildingUnload{nullptr};

}  // namespace

void RoutingUnloadHook::install(Function unloadProperty, Function unloadBuilding) {
    propertyUnload.store(unloadProperty);
    buildingUnload.store(unloadBuilding);
}

void RoutingUnloadHook::unloadProperty(RoutingManager& routing, int32_t propertyId) {
    // Loaded once, so the null test and the call use the same pointer.
    if (const Function unload = propertyUnload.load()) unload(routing, propertyId);
}

void RoutingUnloadHook::unloadBuilding(RoutingManager& routing, int32_t buildingId) {
    if (const Function unload = buildingUnload.load()) unload(routing, buildingId);
}

}  // namespace VelnoraCpp
