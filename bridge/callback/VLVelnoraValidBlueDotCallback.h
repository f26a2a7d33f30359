#pragma once

// The bridge's receiver of the blue dot's validity: logs each report at debug level (a routine event,
// not an error) and hands the converted value to the SDK (BridgeVelnoraCoreSyncApiEvents) on the calling
// engine thread. Every report is forwarded; nothing is remembered.

#include "engine/swig-bridge/ValidBlueDotCallback.h"

namespace Velnora {

class VLVelnoraValidBlueDotCallback : public VelnoraCpp::ValidBlueDotCallback {
  public:
    // Forwards `type` converted; a value outside the engine's five reaches the SDK as 400.
    void onValidBlueDotStateChange(VelnoraCpp::ValidBlueDotErrorType type) override;
};

}  // namespace Velnora
