#pragma once

// Shared set-up of the network tests: a sandbox with a Documents folder in a temporary folder, an
// in-memory settings store, a fresh shared network client and no installed seams, as at a process start;
// and the doubles the network client calls up into.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "platform/DispatchQueue.h"
#include "platform/PlatformSandbox.h"
#include "platform/UserDefaults.h"
#include "sdk/network/Reachability.h"
#include "sdk/network/VLNetworkContentDelegate.h"
#include "sdk/network/VLNetworkManager.h"
#include "sdk/network/VLNetworkMapDataStore.h"
#include "sdk/network/VLNetworkRequestSources.h"
#include "sdk/network/VLNetworkStatus.h"
#include "sdk/network/VLUrlManager.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora::test {

// Records every core notification posted through the bridge seam.
class RecordingNotifications : public BridgeVLCoreNotificationManager {
  public:
    struct Post {
        int64_t type = 0;
        std::optional<NotificationUserInfo> userInfo;
    };
    void postNotificationWithInfo(int64_t type, std::optional<NotificationUserInfo> userInfo) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            posts_.push_back(Post{type, std::move(userInfo)});
        }
        posted_.notify_all();
    }
    // Blocks until `count` posts of `type` have come (a watchdog of the caller bounds the wait).
    void waitFor(int64_t type, size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        posted_.wait(lock, [&] {
            return static_cast<size_t>(std::count_if(posts_.begin(), posts_.end(),
                                                     [&](const Post& p) { return p.type == type; })) >= count;
        });
    }
    void postNotification(int64_t type) override { postNotificationWithInfo(type, std::nullopt); }
    std::vector<Post> posts() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return posts_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<Post> posts_;
};

// Request sources with fixed answers.
class FixedRequestSources : public VLNetworkRequestSources {
  public:
    std::optional<std::string> licence = "client-key";
    int64_t mode = 1;
    std::optional<std::pair<double, double>> position;
    std::map<int64_t, int64_t> versions;
    std::map<int64_t, int64_t> validationTypes;

    std::optional<std::string> licenceId() override { return licence; }
    int64_t sdkMode() override { return mode; }
    std::optional<std::pair<double, double>> currentMercator() override { return position; }
    std::optional<int64_t> propertyVersion(int64_t id) override { return find(versions, id); }
    std::optional<int64_t> buildingVersion(int64_t id) override { return find(versions, id); }
    std::optional<int64_t> propertyValidationType(int64_t id) override { return find(validationTypes, id); }
    std::optional<int64_t> buildingValidationType(int64_t id) override { return find(validationTypes, id); }

  private:
    static std::optional<int64_t> find(const std::map<int64_t, int64_t>& values, int64_t id) {
        auto found = values.find(id);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

// Runs `work` on its own thread and waits for it to end. A blocking operation that never returns (a
// dispatch group left too few times) cannot be failed from its own thread, so after a generous grace the
// watchdog reports `what` and ends the test process instead of hanging the suite. The grace is no timing
// claim: a healthy run ends as soon as every reply has been handled.
inline void underWatchdog(const std::string& what, std::function<void()> work) {
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        std::fprintf(stderr, "watchdog: '%s' never returned; a dispatch group was not left\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    runner.join();
    done.get();
}

class NetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velnora-network-" + std::to_string(getpid()) + "-" + std::to_string(++counter()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "Documents");
        PlatformSandbox::setRoot(folder_.string());
        UserDefaults::standard().reset();
        VLSettingUtils::resetSharedForTesting();
        resetSeams();
        notifications_ = std::make_shared<RecordingNotifications>();
        BridgeVLCoreNotificationManager::install(notifications_);
    }
    void TearDown() override {
        VLNetworkManager::setSharedForTesting(nullptr);
        DispatchQueue::resetForTesting();
        resetSeams();
        BridgeVLCoreNotificationManager::install(nullptr);
        VLSettingUtils::resetSharedForTesting();
        UserDefaults::standard().reset();
        PlatformSandbox::reset();
        std::filesystem::remove_all(folder_);
    }
    static void resetSeams() {
        VLNetworkManager::setSharedForTesting(nullptr);
        VLNetworkManager::setStatusMessageHandler(nullptr);
        VLNetworkStatus::shared().resetForTesting();
        Reachability::shared().setProbe(nullptr);
        VLUrlManager::resetServerRootsForTesting();
        VLNetworkContentDelegate::install(nullptr);
        VLNetworkRequestSources::install(nullptr);
        VLNetworkMapDataStore::install(nullptr);
    }
    std::filesystem::path documents() const { return folder_ / "Documents"; }

    std::filesystem::path folder_;
    std::shared_ptr<RecordingNotifications> notifications_;

  private:
    static int& counter() {
        static int value = 0;
        return value;
    }
};

}  // namespace Velnora::test
