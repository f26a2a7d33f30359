// The orchestrator's distance and time estimates: each runs its bridge call on the work queue, bounded
// by `dte_semaphore`, and answers on the main queue.

#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

namespace {

// The entity a search entity stands for, as the bridge's estimate between two entities takes it.
VLEntityZone entityZoneOf(const VLSearchEntity& entity) {
    return VLEntityZone(entity.propertyId(), entity.buildingId(), entity.floorId(), entity.identifier(),
                        entity.dataType());
}

}  // namespace

void VelnoraCoreSyncApi::estimate(std::function<std::shared_ptr<VLRouteDistanceTime>(VLVelnoraLib&)> call,
                                  DistanceTimeCompletion completion) {
    auto answer = std::make_shared<std::shared_ptr<VLRouteDistanceTime>>();
    runBounded(
        dte_semaphore, [answer, call = std::move(call)] { *answer = call(*VLVelnoraLib::sharedInstance()); },
        [answer, completion = std::move(completion)] {
            if (completion) completion(*answer);
        });
}

void VelnoraCoreSyncApi::requestDistanceTimeEstimate(std::shared_ptr<VLSearchEntity> searchEntity,
                                                     std::shared_ptr<VLRouteOptions> routeOptions,
                                                     DistanceTimeCompletion completion) {
    estimate(
        [searchEntity, routeOptions](VLVelnoraLib& bridge) -> std::shared_ptr<VLRouteDistanceTime> {
            if (!searchEntity || !routeOptions) return nullptr;
            return bridge.requestDistanceTimeEstimate_routeOptions(
                static_cast<const Searchable&>(*searchEntity), *routeOptions);
        },
        std::move(completion));
}

void VelnoraCoreSyncApi::requestDistanceTimeEstimate(std::shared_ptr<VLMercatorZone> mercatorZone,
                                                     std::shared_ptr<VLRouteOptions> routeOptions,
                                                     DistanceTimeCompletion completion) {
    estimate(
        [mercatorZone, routeOptions](VLVelnoraLib& bridge) -> std::shared_ptr<VLRouteDistanceTime> {
            if (!mercatorZone || !routeOptions) return nullptr;
            return bridge.requestDistanceTimeEstimateToMercatorZone_routeOptions(*mercatorZone,
                                                                                 *routeOptions);
        },
        std::move(completion));
}

void VelnoraCoreSyncApi::requestDistanceTimeEstimate(std::shared_ptr<VLEntityZone> entityZone,
                                                     std::shared_ptr<VLRouteOptions> routeOptions,
                                                     DistanceTimeCompletion completion) {
    estimate(
        [entityZone, routeOptions](VLVelnoraLib& bridge) -> std::shared_ptr<VLRouteDistanceTime> {
            if (!entityZone || !routeOptions) return nullptr;
            return bridge.requestDistanceTimeEstimateToEntityZone_routeOptions(*entityZone, *routeOptions);
        },
        std::move(completion));
}

void VelnoraCoreSyncApi::requestDistanceTimeEstimate(std::shared_ptr<VLSearchEntity> start,
                                                     std::shared_ptr<VLSearchEntity> destination,
                                                     std::shared_ptr<VLRouteOptions> routeOptions,
                                                     DistanceTimeCompletion completion) {
    estimate(
        [start, destination, routeOptions](VLVelnoraLib& bridge) -> std::shared_ptr<VLRouteDistanceTime> {
            if (!start || !destination || !routeOptions) return nullptr;
            return bridge.requestDistanceTimeEstimate_destination_routeOptions(
                entityZoneOf(*start), entityZoneOf(*destination), *routeOptions);
        },
        std::move(completion));
}

void VelnoraCoreSyncApi::requestDistanceTimeEstimate(std::shared_ptr<VLMercatorZone> startZone,
                                                     std::shared_ptr<VLMercatorZone> destinationZone,
                                                     std::shared_ptr<VLRouteOptions> routeOptions,
                                                     DistanceTimeCompletion completion) {
    estimate(
        [startZone, destinationZone,
         routeOptions](VLVelnoraLib& bridge) -> std::shared_ptr<VLRouteDistanceTime> {
            if (!startZone || !destinationZone || !routeOptions) return nullptr;
            return bridge.requestDistanceTimeEstimateBetweenMercatorZones_destination_routeOptions(
                *startZone, *destinationZone, *routeOptions);
        },
        std::move(completion));
}

}  // namespace Velnora
