#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class BeaconPosition;

// Receives the beacon cluster hits and positions of every smoothed BLE batch. Registered through the
// data-processing hub; called on the beacon-proximity stage's queue.
class OnBeaconProximityListener : public virtual IBeingDestroyed {
  public:
    ~OnBeaconProximityListener() override = default;

    virtual void onBeaconProximity(std::shared_ptr<const BeaconPosition> position) = 0;
};

}  // namespace VelnoraCpp
