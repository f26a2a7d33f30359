#pragma once

// The enumerator keys of the core notifications' user-information maps. A map keyed by an enumerator
// holds it as its integer value (`notificationKey`), which never matches the enumerator's text (the SDK's
// VLCoreNotificationManager::objKeyText), so a poster chooses which of the two forms a key takes:
//   type 10 `nearbyEntityList`: std::vector<int64_t> of entity ids
//   type 11 `prevZone`, `newZone`: std::shared_ptr<VLZone>; `timestamp`: double, Unix milliseconds
//   type 15 `requestType`, `progress`: int64_t (the data id goes under the text of `dataId`)
// Types 21 and 23 use the plain text key "propertyId" (int64_t), not an enumerator.

#include <cstdint>

#include "platform/Notification.h"

namespace Velnora {

enum class VLCoreNotificationObjKey : int64_t {
    buildingId = 0,
    propertyId = 1,
    dataId = 2,
    requestType = 3,
    progress = 4,
    timestamp = 5,
    prevZone = 6,
    newZone = 7,
    nearbyEntityList = 8,
};

// The map key of the enumerator `key` itself.
inline NotificationKey notificationKey(VLCoreNotificationObjKey key) { return static_cast<int64_t>(key); }

}  // namespace Velnora
