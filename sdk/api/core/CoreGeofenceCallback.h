#pragma once

// What the host implements to hear of triggered geofences. The SDK keeps one such callback (the latest
// set) and calls it on the engine's geofence thread, not on the main thread.

#include <cstdint>
#include <string>

namespace Velnora {

class CoreGeofenceCallback {
  public:
    virtual ~CoreGeofenceCallback() = default;

    // The geofence `geofenceId` of property `propertyId` was triggered.
    virtual void onGeofenceTriggered(int64_t propertyId, const std::string& geofenceId) = 0;
};

}  // namespace Velnora
