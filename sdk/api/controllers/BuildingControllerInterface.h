#pragma once

// The host's door to one building's information and parsed map data. "Cached" means loaded in the
// engine: the controller keeps no data of its own. Every operation runs synchronously on the caller's
// thread; a callback is called exactly once, on that thread, before the operation returns, and is not
// kept.

#include <cstdint>
#include <functional>
#include <memory>

#include "bridge/data/VLBuildingData.h"
#include "sdk/objects/BuildingInfo.h"

namespace Velnora {

class BuildingControllerInterface {
  public:
    // Called with the loaded building's view, or null when it could not be loaded.
    using BuildingDataCallback = std::function<void(std::shared_ptr<VLBuildingData>)>;

    virtual ~BuildingControllerInterface() = default;

    // The building's information joined with its content; null when the engine knows no such building.
    virtual std::shared_ptr<BuildingInfo> getInfo(int64_t buildingId) = 0;
    // A view of the building's map data while the engine holds it loaded; null when it does not.
    virtual std::shared_ptr<VLBuildingData> getCached(int64_t buildingId) = 0;
    // The loaded view when there is one, else downloadAndCache.
    virtual void getBuildingData(int64_t buildingId, BuildingDataCallback callback) = 0;
    // Makes the engine load the building's map data, from the store or else by downloading it, and
    // calls back with its view. Blocks for as long as that takes (network transfers included), so never
    // on the main thread.
    virtual void downloadAndCache(int64_t buildingId, BuildingDataCallback callback) = 0;
};

}  // namespace Velnora
