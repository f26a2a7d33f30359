#pragma once

// The bridge's receiver of the engine's question whether the user moved from one zone to another: hands
// the previous and the new zone, as `VLZone`s, to the SDK (BridgeVelnoraCoreSyncApiEvents) on the calling
// engine thread. A request without both zones is dropped silently.

#include <memory>

#include "engine/swig-bridge/ZoneChangeConfirmationCallback.h"

namespace Velnora {

class VLZoneChangeConfirmationCallback : public VelnoraCpp::ZoneChangeConfirmationCallback {
  public:
    void onZoneChangeConfirmationRequest(
        std::shared_ptr<VelnoraCpp::ZoneChangeConfirmationRequest> request) override;
};

}  // namespace Velnora
