#pragma once

// A core notification manager for tests that counts the notifications posted, by type. An image fetch
// posts after its completion has run, so a count is read once it has reached what is expected (or the
// test's own time limit ends the wait).

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "bridge/support/BridgeVLCoreNotificationManager.h"

namespace Velnora::test {

class CountingNotifications : public BridgeVLCoreNotificationManager {
  public:
    void postNotificationWithInfo(int64_t type, std::optional<NotificationUserInfo>) override { count(type); }
    void postNotification(int64_t type) override { count(type); }
    int posted(int64_t type, int expected) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return counts_[type] >= expected; });
        return counts_[type];
    }

  private:
    void count(int64_t type) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_[type];
        }
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<int64_t, int> counts_;
};

}  // namespace Velnora::test
