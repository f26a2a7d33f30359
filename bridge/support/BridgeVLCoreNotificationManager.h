#pragma once

// The SDK's core notifications as the bridge posts them: after it has refreshed the property images
// (type 14, "image.fetched") and after it has loaded a building's (16, "building.data.deserialized") or a
// property's (17, "property.data.deserialized") map data. The SDK implements this interface on its
// notification wrapper and installs it; while none is installed nothing is posted. Posting returns at
// once from any thread.

#include <cstdint>
#include <memory>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeVLCoreNotificationManager {
  public:
    // The core notification types the bridge posts.
    static constexpr int64_t kImageFetched = 14;
    static constexpr int64_t kBuildingDataDeserialized = 16;
    static constexpr int64_t kPropertyDataDeserialized = 17;

    virtual ~BridgeVLCoreNotificationManager() = default;

    // Posts the core notification of `type`, without user information.
    virtual void postNotification(int64_t type) = 0;

    // Installs `manager` for the whole process (null uninstalls); thread-safe.
    static void install(std::shared_ptr<BridgeVLCoreNotificationManager> manager) {
        VLServiceSlot<BridgeVLCoreNotificationManager>::install(std::move(manager));
    }
    // The installed manager, or null.
    static std::shared_ptr<BridgeVLCoreNotificationManager> installed() {
        return VLServiceSlot<BridgeVLCoreNotificationManager>::installed();
    }
};

}  // namespace Velnora
