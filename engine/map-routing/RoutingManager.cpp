#include "engine/map-routing/RoutingManager.h"

#include "engine/map-data/modules/RoutingUnloadHook.h"

namespace VelnoraCpp {

RoutingManager::RoutingManager() {
    RoutingUnloadHook::install(
        [](RoutingManager& routing, int32_t propertyId) { routing.unloadProperty(propertyId); },
        [](RoutingManager& routing, int32_t buildingId) { routing.unloadBuilding(buildingId); });
}

void RoutingManager::unloadProperty(int32_t propertyId) { distanceMaps_.removeProperty(propertyId); }

void RoutingManager::unloadBuilding(int32_t buildingId) { distanceMaps_.removeBuilding(buildingId); }

}  // namespace VelnoraCpp
