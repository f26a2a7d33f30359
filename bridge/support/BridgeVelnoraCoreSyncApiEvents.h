#pragma once

// The SDK layer's entries for the engine's single events and requests: blue-dot validity, nearby
// properties, assisted-positioning requests, geofence activations, campaign events and content requests,
// and alert events, as the bridge's event adapters call them. The bridge never includes the SDK: the SDK
// implements this interface and installs it before it creates the bridge. While none is installed the
// events reach nobody and a content request is answered with no content.
//
// Threads: every entry runs on the engine thread that raised the event (the blue dot's, the assisted
// positioning's, the nearby-property stage's or the geofence, trigger and alert managers' queues); the
// engine's next event of that kind waits until the entry returns. Ids are the engine's 32-bit ids.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridge/converter/VLEnumConverter.h"
#include "bridge/data/VLZone.h"
#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVelnoraCoreSyncApiEvents {
  public:
    virtual ~BridgeVelnoraCoreSyncApiEvents() = default;

    // Whether the blue dot may be shown, and if not, why.
    virtual void onValidBlueDotStateChange(EnumValidBlueDotError error) = 0;
    // Properties that came near the user.
    virtual void addNearbyProperties(std::unordered_set<int32_t> propertyIds) = 0;
    // Properties that are no longer near the user.
    virtual void removeNearbyProperties(std::unordered_set<int32_t> propertyIds) = 0;
    // Asks the user to confirm a move from `prevZone` to `newZone` (both never null).
    virtual void requestZoneChangeConfirmation(std::shared_ptr<VLZone> prevZone,
                                               std::shared_ptr<VLZone> newZone) = 0;
    // Asks the user at which of the entities `ids` (nearest first) they are.
    virtual void requestSelectNearbyEntityList(std::vector<int32_t> ids) = 0;
    // A geofence of the property was triggered.
    virtual void onVelnoraGeofenceEvent(int32_t propertyId, std::string geofenceId) = 0;
    // A campaign trigger of the property fired.
    virtual void onVelnoraMarketingEvent(int32_t propertyId, std::string triggerId,
                                         std::string campaignId) = 0;
    // The campaign content JSON text of the property, or nothing.
    virtual std::optional<std::string> onVelnoraMarketingEvent(int32_t propertyId) = 0;
    // An alert trigger of the property fired.
    virtual void onVelnoraAlertEvent(int32_t propertyId, std::string triggerId, std::string alertId) = 0;

    // Installs `api` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVelnoraCoreSyncApiEvents> api) {
        VLServiceSlot<BridgeVelnoraCoreSyncApiEvents>::install(std::move(api));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeVelnoraCoreSyncApiEvents> installed() {
        return VLServiceSlot<BridgeVelnoraCoreSyncApiEvents>::installed();
    }
};

}  // namespace Velnora
