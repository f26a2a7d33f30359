#pragma once

// The kinds of core notification that the SDK posts, with their integer values (13 is not one). Every
// layer may post one through BridgeVLCoreNotificationManager; the SDK's VLCoreNotificationManager turns a
// kind into its full notification name.

#include <cstdint>

namespace Velnora {

enum class VLCoreNotificationType : int64_t {
    initialized = 0,
    building = 1,
    nearBuilding = 2,
    entity = 3,
    location = 4,
    routing = 5,
    sign = 6,
    activity = 7,
    banner = 8,
    nearbyEntities = 9,
    selectNearbyEntityRequest = 10,
    zoneChange = 11,
    bluetooth = 12,
    imageFetched = 14,
    dataDownload = 15,
    buildingDataDeserialized = 16,
    propertyDataDeserialized = 17,
    marketingEvent = 18,
    shareLocation = 19,
    analytics = 20,
    propertyCategoryUpdated = 21,
    categoriesGlobalUpdated = 22,
    propertyUpdated = 23,
    dataCaptureUpdated = 24,
};

}  // namespace Velnora
