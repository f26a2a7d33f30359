/*
 * Passes a triggered geofence to the installed SDK entry, converting only the id text; without an
 * entry the event is dropped, not queued.
 */
#include "bridge/callback/VelnoraGeofenceEventListener.h"

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"

namespace Velnora {

void VelnoraGeofenceEventListener::onGeofenceTriggered(int32_t propertyId, const std::string& geofenceId) {
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->onVelnoraGeofenceEvent(propertyId, VLBasicTypeConverter::convertFromString(geofenceId));
}

}  // namespace Velnora
