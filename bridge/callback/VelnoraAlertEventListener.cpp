/*
 * Converts the two id texts only when an SDK entry is installed and drops the alert otherwise; the
 * property id passes through unchanged, and the trigger id goes before the alert id.
 */
#include "bridge/callback/VelnoraAlertEventListener.h"

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"

namespace Velnora {

void VelnoraAlertEventListener::onAlertEvent(int32_t propertyId, const std::string& triggerId,
                                             const std::string& alertId) {
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->onVelnoraAlertEvent(propertyId, VLBasicTypeConverter::convertFromString(triggerId),
                                 VLBasicTypeConverter::convertFromString(alertId));
}

}  // namespace Velnora
