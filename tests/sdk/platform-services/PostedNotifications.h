#pragma once

// Records the core notifications posted through the bridge's seam, with their user information, while
// installed (from SetUp to TearDown).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "tests/support/CallRecording.h"

namespace Velnora::PlatformServicesTest {

struct Posted {
    int64_t type = 0;
    std::optional<NotificationUserInfo> userInfo;

    // The value under `key` of type `T`, or null.
    template <typename T>
    const T* value(VLCoreNotificationObjKey key) const {
        if (!userInfo) return nullptr;
        const auto found = userInfo->find(notificationKey(key));
        return found == userInfo->end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

class PostedNotifications : public BridgeVLCoreNotificationManager {
  public:
    void postNotificationWithInfo(int64_t type, std::optional<NotificationUserInfo> userInfo) override {
        posted_.add({type, std::move(userInfo)});
    }
    void postNotification(int64_t type) override { posted_.add({type, std::nullopt}); }

    std::vector<Posted> all() const { return posted_.all(); }
    std::vector<int64_t> types() const {
        std::vector<int64_t> types;
        for (const Posted& posted : posted_.all()) types.push_back(posted.type);
        return types;
    }

  private:
    VelnoraCpp::TestSupport::Recorded<Posted> posted_;
};

// Installs a fresh recorder for each test.
class NotificationFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        posted_ = std::make_shared<PostedNotifications>();
        BridgeVLCoreNotificationManager::install(posted_);
    }
    void TearDown() override { BridgeVLCoreNotificationManager::install(nullptr); }

    std::shared_ptr<PostedNotifications> posted_;
};

}  // namespace Velnora::PlatformServicesTest
