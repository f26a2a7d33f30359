// The orchestrator's nearby-entity lists (bounded by `semaphore`, answered on the main queue), the
// user's answers to the engine's assisted-positioning questions, and its small location queries.

#include <utility>

#include "bridge/wrapper/VLVelnoraLib.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

void VelnoraCoreSyncApi::nearbyEntities(const char* function, int64_t buildingId,
                                        std::function<void(int32_t)> bridgeCall,
                                        std::function<void()> complete) {
    const std::optional<int32_t> building = engineId(function, "Building", buildingId);
    if (!building) {
        DispatchQueue::main().async(std::move(complete));
        return;
    }
    runBounded(
        semaphore, [id = *building, bridgeCall = std::move(bridgeCall)] { bridgeCall(id); },
        std::move(complete));
}

void VelnoraCoreSyncApi::getSelectNearbyEntityList(int64_t buildingId,
                                                   NearbyEntityListCompletion completion) {
    auto box = std::make_shared<std::vector<int64_t>>();
    nearbyEntities(
        __func__, buildingId,
        [box](int32_t id) {
            for (const int32_t entityId : VLVelnoraLib::sharedInstance()->getSelectNearbyEntityList(id))
                box->push_back(entityId);
        },
        [box, completion = std::move(completion)] {
            if (completion) completion(std::move(*box));
        });
}

void VelnoraCoreSyncApi::getSelectNearbyEntityZoneDistances(int64_t buildingId,
                                                            NearbyEntityZoneDistancesCompletion completion) {
    auto box = std::make_shared<std::vector<std::shared_ptr<EntityZoneDistance>>>();
    nearbyEntities(
        __func__, buildingId,
        [box](int32_t id) { *box = VLVelnoraLib::sharedInstance()->getSelectNearbyEntityZoneDistances(id); },
        [box, completion = std::move(completion)] {
            if (completion) completion(std::move(*box));
        });
}

void VelnoraCoreSyncApi::setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                                 int64_t entityId) {
    if (!engineId(__func__, "Property", propertyId) || !engineId(__func__, "Building", buildingId) ||
        !engineId(__func__, "Floor", floorId) || !engineId(__func__, "Entity", entityId))
        return;
    VLVelnoraLib::sharedInstance()->setSelectedNearbyEntity_buildingId_floorId_entity(propertyId, buildingId,
                                                                                      floorId, entityId);
}

void VelnoraCoreSyncApi::setSelectedFloor(int64_t floorId) {
    if (!engineId(__func__, "Floor", floorId)) return;
    VLVelnoraLib::sharedInstance()->setSelectedFloorEvent(floorId);
}

void VelnoraCoreSyncApi::setZoneChangeConfirmation(std::shared_ptr<VLZone> zone, bool expired) {
    if (zone) VLVelnoraLib::sharedInstance()->setZoneChangeConfirmation_expired(*zone, expired);
}

void VelnoraCoreSyncApi::onSelectedCurrentLocation(std::shared_ptr<VLMercatorZone> location) {
    if (location) VLVelnoraLib::sharedInstance()->onSelectedCurrentLocation(*location);
}

void VelnoraCoreSyncApi::onSelectedCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) {
    if (location) VLVelnoraLib::sharedInstance()->onSelectedCurrentLocationByAR(*location);
}

std::shared_ptr<VLZone> VelnoraCoreSyncApi::findPropertyAndBuilding(std::shared_ptr<VLMercator> point) {
    return point ? VLVelnoraLib::sharedInstance()->findPropertyAndBuilding(*point) : nullptr;
}

double VelnoraCoreSyncApi::distance(const VLMercator& m1, const VLMercator& m2) {
    return VLVelnoraLib::sharedInstance()->getDistance_pos2(m1, m2);
}

double VelnoraCoreSyncApi::distance(const VLLatLng& l1, const VLLatLng& l2) {
    return VLVelnoraLib::sharedInstance()->getDistance_loc2(l1, l2);
}

}  // namespace Velnora
