#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/map-data/models/building/BuildingDataUI.h"

namespace VelnoraCpp {

// Receives the result of an asynchronous load of a building's display part by the map-data manager.
// Held through a shared pointer for the length of the load; called once, on the manager's queue thread.
class BuildingDataCallback {
  public:
    virtual ~BuildingDataCallback() = default;

    // The building's display part, loaded and valid.
    virtual void onBuildingDataReady(std::shared_ptr<BuildingDataUI> data) = 0;
    // No valid display part could be loaded for the building; `message` says why.
    virtual void onBuildingDataFailure(int32_t buildingId, std::string message) = 0;
};

}  // namespace VelnoraCpp
