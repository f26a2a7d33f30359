#include "engine/map-routing/RoutingManager.h"

namespace VelnoraCpp {

const std::string RoutingManager::kLogTag = "RoutingManager:";

void RoutingManager::unloadProperty(int32_t propertyId) { distance_maps_.removeProperty(propertyId); }

void RoutingManager::unloadBuilding(int32_t buildingId) { distance_maps_.removeBuilding(buildingId); }

}  // namespace VelnoraCpp
