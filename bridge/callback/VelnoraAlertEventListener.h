#pragma once

// The bridge's receiver of triggered alerts: hands the property id and the trigger and alert id texts to
// the SDK (BridgeVelnoraCoreSyncApiEvents) on the calling engine thread.

#include <cstdint>
#include <string>

#include "engine/swig-bridge/AlertEventCallback.h"

namespace Velnora {

class VelnoraAlertEventListener : public VelnoraCpp::AlertEventCallback {
  public:
    void onAlertEvent(int32_t propertyId, const std::string& triggerId, const std::string& alertId) override;
};

}  // namespace Velnora
