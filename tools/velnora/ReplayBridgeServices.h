#pragma once

// The host bridge's services as the `velnora` command gives them: the switches are the SDK's settings
// (the command sets them in memory only), and the bridge's warnings and errors go to standard error
// beside the engine's own lines, so that standard output keeps only the command's results.

#include <cstdint>

#include "bridge/support/VLBridgeServices.h"
#include "sdk/utility/VLSdkBridgeServices.h"

namespace Velnora::Tools {

class ReplayBridgeServices final : public VLBridgeServices {
  public:
    // Warnings (2) and errors (3).
    bool isLogEnabled(int64_t l) const override;
    // "VLBridge WARNING: <f> <message>" or "VLBridge ERROR: ...", one whole line.
    void log(int64_t l, const char* f, const char* message) const override;
    bool debugTestModuleEnable() const override { return settings_.debugTestModuleEnable(); }
    bool debugDrawTrajectory() const override { return settings_.debugDrawTrajectory(); }
    bool postLiveLocationEnabled() const override { return settings_.postLiveLocationEnabled(); }

  private:
    VLSdkBridgeServices settings_;
};

}  // namespace Velnora::Tools
