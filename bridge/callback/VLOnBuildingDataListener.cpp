/*
 * Turns the outcome of a building load into one log line, at level 1 when the part is ready and at
 * level 2 when the load failed; the loaded part itself goes no further.
 */
#include "bridge/callback/VLOnBuildingDataListener.h"

#include "bridge/support/VLBridgeServices.h"

namespace Velnora {

// The fallback id is needed because a null part has no building to ask.
void VLOnBuildingDataListener::onBuildingDataReady(std::shared_ptr<VelnoraCpp::BuildingDataUI> data) {
    VLBridgeServices::objcP(1,
                            "virtual void VLOnBuildingDataListener::onBuildingDataReady(std::shared_ptr<"
                            "BuildingDataUI>)",
                            "buildingID: %i is ready.", data ? data->getBuildingId() : -1);
}

void VLOnBuildingDataListener::onBuildingDataFailure(int32_t buildingId, std::string message) {
    VLBridgeServices::objcP(2,
                            "virtual void VLOnBuildingDataListener::onBuildingDataFailure(int, std::string)",
                            "buildingId: %i failed with error: %s", buildingId, message.c_str());
}

}  // namespace Velnora
