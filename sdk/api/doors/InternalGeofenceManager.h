#pragma once

// A door for internal use to the geofence definitions and their callback: `shared` is the SDK's internal API
// object (VelnoraCoreApi) seen as a CoreGeofenceInterface, so that host code reaches it without naming that
// object.

#include <memory>

#include "sdk/api/core/CoreGeofenceInterface.h"

namespace Velnora {

class InternalGeofenceManager {
  public:
    // The internal API object's shared instance, created on first use (thread-safe); never null, and
    // the same object as every other such door's.
    static std::shared_ptr<CoreGeofenceInterface> shared();

  private:
    InternalGeofenceManager() = default;
};

}  // namespace Velnora
