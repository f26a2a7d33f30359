#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// The host's receiver of triggered geofences. Called on the geofence manager's thread.
class GeofenceCallback {
  public:
    virtual ~GeofenceCallback() = default;

    virtual void onGeofenceTriggered(int32_t propertyId, const std::string& geofenceId) = 0;
};

}  // namespace VelnoraCpp
