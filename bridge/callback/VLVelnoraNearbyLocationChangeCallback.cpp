/*
 * Converts the engine's sets of property ids and passes them on within the same call.
 */
#include "bridge/callback/VLVelnoraNearbyLocationChangeCallback.h"

#include "bridge/converter/VLBasicTypeConverter.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"

namespace Velnora {

void VLVelnoraNearbyLocationChangeCallback::addNearbyProperties(VelnoraCpp::HashSet<int32_t> propertyIds) {
    // The set is converted only when SDK entries are installed to take it; otherwise the change is
    // dropped and not kept for later.
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->addNearbyProperties(VLBasicTypeConverter::convertFromHashSet(propertyIds));
}

void VLVelnoraNearbyLocationChangeCallback::removeNearbyProperties(VelnoraCpp::HashSet<int32_t> propertyIds) {
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->removeNearbyProperties(VLBasicTypeConverter::convertFromHashSet(propertyIds));
}

}  // namespace Velnora
