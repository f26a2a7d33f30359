#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Hears the position estimate that the peer positioning stage makes from the packets of nearby devices.
// Registered through the data-processing hub; called on the stage's thread.
class BleAdHocLocationListener : public virtual IBeingDestroyed {
  public:
    ~BleAdHocLocationListener() override = default;

    // A new peer-based estimate, with the number that the stage passes along with it.
    virtual void onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position, int32_t value) = 0;
};

}  // namespace VelnoraCpp
