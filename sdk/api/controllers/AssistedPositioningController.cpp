#include "sdk/api/controllers/AssistedPositioningController.h"

#include <utility>

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedAssistedPositioningController final : public AssistedPositioningController {};

}  // namespace

AssistedPositioningController::AssistedPositioningController()
    : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<AssistedPositioningController> AssistedPositioningController::shared() {
    return VLSharedInstance<SharedAssistedPositioningController>::get();
}

void AssistedPositioningController::resetSharedForTesting() {
    VLSharedInstance<SharedAssistedPositioningController>::reset();
}

void AssistedPositioningController::setSelectCurrentLocation(std::shared_ptr<VLMercatorZone> location) {
    positioningSyncApi->onSelectedCurrentLocation(std::move(location));
}

void AssistedPositioningController::setSelectCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) {
    positioningSyncApi->onSelectedCurrentLocationByAR(std::move(location));
}

void AssistedPositioningController::setSelectedFloor(int64_t floorId) {
    positioningSyncApi->setSelectedFloor(floorId);
}

void AssistedPositioningController::setSelectedNearbyEntity(std::shared_ptr<VLEntityZone> nearbyEntity) {
    // The host may hand in no zone; there is then no entity to name.
    if (!nearbyEntity) return;
    setSelectedNearbyEntity(nearbyEntity->propertyId(), nearbyEntity->buildingId(), nearbyEntity->floorId(),
                            nearbyEntity->entityId());
}

void AssistedPositioningController::setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId,
                                                            int64_t floorId, int64_t entityId) {
    positioningSyncApi->setSelectedNearbyEntity(propertyId, buildingId, floorId, entityId);
}

}  // namespace Velnora
