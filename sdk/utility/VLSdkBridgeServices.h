#pragma once

// The SDK's side of the host bridge's services: the bridge's log lines go to the SDK logger's bridge
// entry and its switches are read from the SDK's settings store. The SDK installs it once when it starts
// (`install`), before it creates the bridge.

#include <cstdint>

#include "bridge/support/VLBridgeServices.h"

namespace Velnora {

class VLSdkBridgeServices final : public VLBridgeServices {
  public:
    bool isLogEnabled(int64_t l) const override;
    void log(int64_t l, const char* f, const char* message) const override;
    bool debugTestModuleEnable() const override;
    bool debugDrawTrajectory() const override;
    bool postLiveLocationEnabled() const override;

    // Installs these services for the bridge (idempotent; thread-safe).
    static void install();
};

}  // namespace Velnora
