#pragma once

// The bridge's receiver of triggered geofences: hands the property id and the geofence id text to the SDK
// (BridgeVelnoraCoreSyncApiEvents) on the calling engine thread.

#include <cstdint>
#include <string>

#include "engine/swig-bridge/GeofenceCallback.h"

namespace Velnora {

class VelnoraGeofenceEventListener : public VelnoraCpp::GeofenceCallback {
  public:
    void onGeofenceTriggered(int32_t propertyId, const std::string& geofenceId) override;
};

}  // namespace Velnora
