#pragma once

// The SDK's core notifications as the bridge posts them: each type has a full name, "com.velnora.core."
// followed by the type's ending, posted without sender or user information on the platform's default
// notification centre. Posting returns at once; the notification is delivered later on the main queue,
// where the observers run, and two posts from one thread arrive in the order posted. `install` puts the
// shared instance into the bridge's slot. Types the bridge posts: 14 "image.fetched", 16
// "building.data.deserialized", 17 "property.data.deserialized"; any other type has no name and posts
// nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/support/BridgeVLCoreNotificationManager.h"

namespace Velnora {

class VLCoreNotificationManager final : public BridgeVLCoreNotificationManager {
  public:
    // The beginning of every core notification name.
    static constexpr char kCoreBundleId[] = "com.velnora.core.";

    // The process-wide instance, created on first use (thread-safe); never null.
    static std::shared_ptr<VLCoreNotificationManager> main();
    // Installs the shared instance as the bridge's notification manager (idempotent; thread-safe).
    static void install();

    // The full name of `type`; nothing for a type without a name.
    static std::optional<std::string> getRaw(int64_t type);

    void postNotification(int64_t type) override;
};

}  // namespace Velnora
