#pragma once

// The bridge's listener of an asynchronous load of a building's display part: it only logs the outcome.
// Called once per load, on the map-data manager's queue thread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/swig-bridge/BuildingDataCallback.h"

namespace Velnora {

class VLOnBuildingDataListener : public VelnoraCpp::BuildingDataCallback {
  public:
    // Logs "buildingID: <id> is ready." (debug); a null part logs id -1.
    void onBuildingDataReady(std::shared_ptr<VelnoraCpp::BuildingDataUI> data) override;
    // Logs "buildingId: <id> failed with error: <message>" (warning).
    void onBuildingDataFailure(int32_t buildingId, std::string message) override;
};

}  // namespace Velnora
