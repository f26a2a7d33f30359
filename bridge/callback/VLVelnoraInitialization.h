#pragma once

// The bridge's receiver of the engine's start-up outcome: logs each report and hands it, converted to the
// SDK's values, to the SDK's start-up entries (BridgeVelnoraCoreSyncApiStartup). Keeps no state and
// forwards every call. Runs wholly on the engine thread that reports (the facade's queue), and so does
// what the SDK does with the outcome.

#include "engine/swig-bridge/VelnoraInitializationCallback.h"

namespace Velnora {

class VLVelnoraInitialization : public VelnoraCpp::VelnoraInitializationCallback {
  public:
    // Logs "Cpp init succeeded" (debug), then reports success.
    void onSuccess() override;
    // Logs the engine's code (debug), then reports the converted update.
    void onStatusUpdate(VelnoraCpp::SdkUpdateType update) override;
    // Logs the engine's code (warning), then reports the converted error.
    void onFailure(VelnoraCpp::SdkErrorType error) override;
};

}  // namespace Velnora
