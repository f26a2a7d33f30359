#pragma once

// The SDK layer's entry for the motion samples that the bridge's intake forwards: the accuracy the
// platform reported with each sample. The bridge never includes the SDK: the SDK implements this
// interface and installs it before it creates the bridge; while none is installed nobody hears it.
//
// Threads: called on the motion capture's thread for every sample, so an implementation must be cheap.

#include <cstdint>
#include <memory>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiSensors {
  public:
    virtual ~BridgeVelnoraCoreSyncApiSensors() = default;

    // A sample of sensor `type` came with platform accuracy `newValue` (called for every sample, not only
    // when the accuracy changes).
    virtual void onSensorAccuracyChanged(int32_t type, int32_t newValue) = 0;

    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiSensors> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiSensors>::install(std::move(api));
    }
    static std::shared_ptr<BridgeVelnoraCoreSyncApiSensors> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiSensors>::installed();
    }
    // The installed entry, or null, borrowed without a reference count (read for every sample): valid
    // for the rest of the process (see VLServiceSlot).
    static BridgeVelnoraCoreSyncApiSensors* current() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiSensors>::current();
    }
};

}  // namespace Velnora
