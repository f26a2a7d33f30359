#pragma once

// The way every layer below the SDK's public API posts core notifications (the bridge itself posts type
// 14 "image.fetched" after it has refreshed the property images, 16 "building.data.deserialized" and 17
// "property.data.deserialized" after it has loaded a building's or a property's map data). The SDK
// implements this interface on its notification manager and installs it; while none is installed nothing
// is posted. Posting returns at once from any thread; delivery happens later on the main queue, in the
// order of the posts of one thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "bridge/support/VLCoreNotificationObjKey.h"
#include "bridge/support/VLCoreNotificationType.h"
#include "bridge/support/VLServiceSlot.h"
#include "platform/Notification.h"

namespace Velnora {

class BridgeVLCoreNotificationManager {
  public:
    // The core notification types the bridge posts.
    static constexpr int64_t kImageFetched = static_cast<int64_t>(VLCoreNotificationType::imageFetched);
    static constexpr int64_t kBuildingDataDeserialized =
        static_cast<int64_t>(VLCoreNotificationType::buildingDataDeserialized);
    static constexpr int64_t kPropertyDataDeserialized =
        static_cast<int64_t>(VLCoreNotificationType::propertyDataDeserialized);

    virtual ~BridgeVLCoreNotificationManager() = default;

    // Posts the core notification of `type` with `userInfo` (nothing: no map); a type that is not a
    // VLCoreNotificationType value posts nothing.
    virtual void postNotificationWithInfo(int64_t type, std::optional<NotificationUserInfo> userInfo) = 0;
    // Posts the core notification of `type`, without user information.
    virtual void postNotification(int64_t type) = 0;

    // Posts `type` (with `userInfo` when given) through the installed manager; nothing while none is
    // installed. Any thread.
    static void postToInstalled(VLCoreNotificationType type,
                                std::optional<NotificationUserInfo> userInfo = std::nullopt) {
        const auto manager = installed();
        if (!manager) return;
        if (userInfo) {
            manager->postNotificationWithInfo(static_cast<int64_t>(type), std::move(userInfo));
        } else {
            manager->postNotification(static_cast<int64_t>(type));
        }
    }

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
