#include "sdk/api/controllers/BuildingController.h"

#include <utility>

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedBuildingController final : public BuildingController {};

}  // namespace

BuildingController::BuildingController() : BuildingController(VelnoraCoreSyncApi::shared()) {}

BuildingController::BuildingController(std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi)
    : positioningSyncApi(std::move(positioningSyncApi)) {}

std::shared_ptr<BuildingController> BuildingController::shared() {
    return VLSharedInstance<SharedBuildingController>::get();
}

void BuildingController::resetSharedForTesting() { VLSharedInstance<SharedBuildingController>::reset(); }

std::shared_ptr<BuildingInfo> BuildingController::getInfo(int64_t buildingId) {
    return positioningSyncApi->buildingInfo(buildingId);
}

std::shared_ptr<VLBuildingData> BuildingController::getCached(int64_t buildingId) {
    return positioningSyncApi->buildingData(buildingId);
}

void BuildingController::getBuildingData(int64_t buildingId, BuildingDataCallback callback) {
    if (std::shared_ptr<VLBuildingData> loaded = getCached(buildingId)) {
        if (callback) callback(std::move(loaded));
        return;
    }
    downloadAndCache(buildingId, std::move(callback));
}

void BuildingController::downloadAndCache(int64_t buildingId, BuildingDataCallback callback) {
    std::shared_ptr<VLBuildingData> view;
    if (positioningSyncApi->deserializeBuildingDataSync(buildingId))
        view = VLBuildingData::initWithBuildingId(buildingId);
    if (callback) callback(std::move(view));
}

}  // namespace Velnora
