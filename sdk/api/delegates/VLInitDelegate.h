#pragma once

// The host's initialisation delegate, told of the start-up's outcome and of the first position and floor
// change (its holder is the set-up controller's initialisation delegate manager, which holds it weakly).

#include <memory>

#include "bridge/data/VLBuildingData.h"

namespace Velnora {

class VLInitDelegate {
  public:
    virtual ~VLInitDelegate() = default;
    // Start-up succeeded; `buildingData` is the building's data.
    virtual void initSuccess(const std::shared_ptr<VLBuildingData>& buildingData) = 0;
    // Start-up failed.
    virtual void initFailed() = 0;
    // The first current position is known.
    virtual void initCurrentPosition() = 0;
    // The floor changed.
    virtual void initFloorChange() = 0;
};

}  // namespace Velnora
