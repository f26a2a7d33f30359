// RoutingHelper's preparation of the distance caches; the helper's other operations are in
// RoutingHelper.cpp.

#include <memory>

#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingHelper.h"
#include "engine/map-routing/ThreadSafeDistanceMaps.h"

namespace VelnoraCpp {

void RoutingHelper::initDistanceMaps(int32_t propertyId, ThreadSafeDistanceMaps& maps) {
    const std::shared_ptr<PropertyInfo> info = MapDataManager::getInstance()->getPropertyInfo(propertyId);
    if (info == nullptr) return;
    maps.initProperty(propertyId);
    for (const auto& [buildingId, building] : info->getBuildingInfoMap()) maps.initBuilding(buildingId);
}

}  // namespace VelnoraCpp
