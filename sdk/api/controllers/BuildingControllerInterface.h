#pragma once

// The host's door to a building's parsed map data. "Cached" means loaded in the engine: the controller
// keeps no data of its own. Every operation runs synchronously on the caller's thread.

#include <cstdint>
#include <memory>

#include "bridge/data/VLBuildingData.h"

namespace Velnora {

class BuildingControllerInterface {
  public:
    virtual ~BuildingControllerInterface() = default;

    // A view of the building's map data while the engine holds it loaded; null when it does not.
    virtual std::shared_ptr<VLBuildingData> getCached(int64_t buildingId) = 0;
};

}  // namespace Velnora
