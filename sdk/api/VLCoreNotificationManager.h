#pragma once

// The SDK's core notifications: each VLCoreNotificationType has a full name, "com.velnora.core." followed
// by the type's ending (for example "com.velnora.core.zoneChange"; the ending of
// `propertyCategoryUpdated` is "property.category.updated(", its final parenthesis included), posted on
// the platform's default notification centre with or without a user-information map (keys: see
// VLCoreNotificationObjKey.h).
//
// - Threads: any thread may post. Posting returns at once; the notification is delivered later on the
//   main queue, where the observers run in the order the centre keeps them, and two posts from one
//   thread arrive in the order posted. Registration and removal run on the caller's thread.
// - The manager holds no mutable state. `install` puts the shared instance into the bridge's slot, through
//   which the layers below the public API post.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/VLCoreNotificationObjKey.h"
#include "bridge/support/VLCoreNotificationType.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"

namespace Velnora {

class VLCoreNotificationManager final : public BridgeVLCoreNotificationManager {
  public:
    // The enumerator keys of the user-information maps.
    using objKey = VLCoreNotificationObjKey;
    // The function an observer registers: it receives the notification with its user information.
    using Observer = NotificationCenter::InfoHandler;

    // The beginning of every core notification name.
    static constexpr char kCoreBundleId[] = "com.velnora.core.";

    VLCoreNotificationManager() = default;

    // The process-wide instance, created on first use (thread-safe); never null.
    static std::shared_ptr<VLCoreNotificationManager> main();
    // Installs the shared instance as the bridge's notification manager (idempotent; thread-safe).
    static void install();

    // The type of integer value `value`; nothing for a value that is not listed (13, negatives, 25...).
    static std::optional<VLCoreNotificationType> typeFromRawValue(int64_t value);
    // The full name of `type` (the bare prefix for a value cast from outside the enumeration).
    static std::string getRaw(VLCoreNotificationType type);
    // The full name of the type of integer value `type`; nothing for a value that is not a type.
    static std::optional<std::string> getRaw(int64_t type);
    // The text of `key`, for example "com.velnora.core.progress" for `progress`.
    static std::string_view objKeyText(objKey key);
    // The key whose text is `text`; nothing for any other text.
    static std::optional<objKey> objKeyFromText(std::string_view text);

    // The beginning of the names this manager builds, "com.velnora.core.".
    const std::string& coreBundleId() const { return coreBundleId_; }

    // Posts `type`'s full name with no sender and no user information.
    void postNotification(VLCoreNotificationType type);
    // Posts `type`'s full name with `userInfo` (nothing: no map). A value cast from outside the
    // enumeration posts nothing.
    void postNotificationWithUserInfo(VLCoreNotificationType type,
                                      std::optional<NotificationUserInfo> userInfo);
    // Registers `observer`'s `handler` for `type`, then posts `type` as `postNotification` does: every
    // observer of the name, this one included, receives it once, after this call has returned.
    void addObserverAndPost(VLCoreNotificationType type, const void* observer, Observer handler);
    // Registers `observer`'s `handler` for `type`'s name, whoever posts it.
    void addObserver(VLCoreNotificationType type, const void* observer, Observer handler);
    // Removes every registration of `observer` on the default centre, also for names that are not core
    // notifications.
    void removeAllObservers(const void* observer);
    // Removes `observer`'s registrations for `type`'s name.
    void removeObserver(VLCoreNotificationType type, const void* observer);

    // The bridge's entries: the same posts for an integer type; a value that is not a type posts nothing.
    void postNotificationWithInfo(int64_t type, std::optional<NotificationUserInfo> userInfo) override;
    void postNotification(int64_t type) override;

  private:
    // `coreBundleId_` followed by `ending`.
    std::string notificationNameWithEnding(std::string_view ending) const;

    const std::string coreBundleId_ = kCoreBundleId;
};

}  // namespace Velnora
