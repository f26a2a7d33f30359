/*
 * Returns the `VelnoraCoreApi` instance as its geofence interface; the pointer shares its
 * ownership.
 */
#include "sdk/api/doors/InternalGeofenceManager.h"

#include "sdk/api/VelnoraCoreApi.h"

namespace Velnora {

std::shared_ptr<CoreGeofenceInterface> InternalGeofenceManager::shared() { return VelnoraCoreApi::shared(); }

}  // namespace Velnora
