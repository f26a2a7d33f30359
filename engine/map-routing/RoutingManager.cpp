#include "engine/map-routing/RoutingManager.h"

#include <utility>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotRoutingHook.h"
#include "engine/map-data/modules/RoutingUnloadHook.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/RouteSegment.h"

namespace VelnoraCpp {

RoutingManager::RoutingManager(RoutingDataProvider* routingDataProvider)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<OnRoutingStatusListener>(""),
      routingDataProvider_(routingDataProvider) {
    RoutingUnloadHook::install(
        [](RoutingManager& routing, int32_t propertyId) { routing.unloadProperty(propertyId); },
        [](RoutingManager& routing, int32_t buildingId) { routing.unloadBuilding(buildingId); });
    BlueDotRoutingHook::install([](RoutingManager& routing,
                                   OnRoutingStatusListener* listener) { routing.registerObserver(listener); },
                                [](RoutingManager& routing, OnRoutingStatusListener* listener) {
                                    routing.unRegisterObserver(listener);
                                },
                                [](RoutingManager& routing, std::shared_ptr<const IMercatorZone> position,
                                   bool force) { routing.updateRouteProgress(std::move(position), force); });
    BlueDotPathHook::install(
        [](int32_t propertyId, int32_t buildingId, int32_t floorId, IPath::Type type,
           std::vector<Mercator> points) -> std::shared_ptr<const IPath> {
            return std::make_shared<Path>(propertyId, buildingId, floorId, type, std::move(points));
        },
        [](const RouteSegment& segment, int32_t nodeId) {
            return segment.getDistanceTimeByKeyPointNodeId(nodeId) != nullptr;
        });
}

RoutingManager::~RoutingManager() {
    beingDestroyed_.store(true);
    getExecutor()->stopAndEmptyQueue(false);
}

void RoutingManager::setVelnoraManagers(IVelnoraManagers* managers) { velnoraManagers_.store(managers); }

bool RoutingManager::isBeingDestroyed() const { return beingDestroyed_.load(); }

void RoutingManager::unloadProperty(int32_t propertyId) { distanceMaps_.removeProperty(propertyId); }

void RoutingManager::unloadBuilding(int32_t buildingId) { distanceMaps_.removeBuilding(buildingId); }

}  // namespace VelnoraCpp
