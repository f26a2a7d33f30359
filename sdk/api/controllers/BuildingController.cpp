#include "sdk/api/controllers/BuildingController.h"

#include "sdk/utility/VLSharedInstance.h"

namespace Velnora {

namespace {

// The constructor is protected, so the shared instance is made through this small subclass.
class SharedBuildingController final : public BuildingController {};

}  // namespace

BuildingController::BuildingController() : positioningSyncApi(VelnoraCoreSyncApi::shared()) {}

std::shared_ptr<BuildingController> BuildingController::shared() {
    return VLSharedInstance<SharedBuildingController>::get();
}

void BuildingController::resetSharedForTesting() { VLSharedInstance<SharedBuildingController>::reset(); }

std::shared_ptr<VLBuildingData> BuildingController::getCached(int64_t buildingId) {
    return positioningSyncApi->buildingData(buildingId);
}

}  // namespace Velnora
