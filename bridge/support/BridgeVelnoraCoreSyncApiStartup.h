#pragma once

// The SDK layer's entries for the engine's start-up outcome, as the bridge's initialisation adapter calls
// them. The bridge never includes the SDK: the SDK implements this interface and installs it before it
// creates the bridge. While none is installed the outcome reaches nobody.
//
// Threads: the engine reports from its facade's queue, and the entries run on that thread.

#include <memory>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiStartup {
  public:
    virtual ~BridgeVelnoraCoreSyncApiStartup() = default;

    // Start-up succeeded.
    virtual void onSDKSuccess() = 0;
    // Start-up failed with `errorCode`.
    virtual void onSDKFailure(EnumSdkError errorCode) = 0;
    // Start-up reached the stage `update`.
    virtual void onSDKStatusUpdate(EnumSdkUpdate update) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiStartup> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiStartup>::install(std::move(api));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiStartup> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiStartup>::installed();
    }
};

}  // namespace Velnora
