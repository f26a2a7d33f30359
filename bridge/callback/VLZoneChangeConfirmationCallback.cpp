/*
 * Splits a zone change question into its two zones and passes them up, previous zone first, if an
 * SDK entry is installed.
 */
#include "bridge/callback/VLZoneChangeConfirmationCallback.h"

#include "bridge/data/VLZone.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiEvents.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"

namespace Velnora {

namespace {

// Carries over just the property, building and floor ids.
std::shared_ptr<VLZone> zoneOf(const VelnoraCpp::Zone& zone) {
    return VLZone::initWithPropertyId_buildingId_floorId(zone.getPropertyId(), zone.getBuildingId(),
                                                         zone.getFloorId());
}

}  // namespace

void VLZoneChangeConfirmationCallback::onZoneChangeConfirmationRequest(
    std::shared_ptr<VelnoraCpp::ZoneChangeConfirmationRequest> request) {
    // The request is tested before its getters are used, and both zones before they are
    // dereferenced below.
    if (!request || !request->getPreviousZone() || !request->getNewZone()) return;
    if (const auto api = BridgeVelnoraCoreSyncApiEvents::installed())
        api->requestZoneChangeConfirmation(zoneOf(*request->getPreviousZone()),
                                           zoneOf(*request->getNewZone()));
}

}  // namespace Velnora
