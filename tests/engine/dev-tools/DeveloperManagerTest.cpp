#include "engine/dev-tools/DeveloperManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/dev-tools/DeveloperParams.h"

namespace VelnoraCpp {
namespace {

// Records what the manager hands to the host, and on which thread.
class RecordingCallback : public TestingModuleCallback {
  public:
    void onToastMessage(std::string text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        toasts_.push_back(std::move(text));
        threads_.push_back(std::this_thread::get_id());
    }
    void onUpdate(const std::string& key, const std::string& /*json*/) override {
        std::lock_guard<std::mutex> lock(mutex_);
        updates_.push_back(key);
    }
    std::vector<std::string> toasts() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return toasts_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> toasts_;
    std::vector<std::string> updates_;
    std::vector<std::thread::id> threads_;
};

class DeveloperManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        DeveloperParams::resetForTesting();
        DeveloperManager::getInstance()->resetForTesting();
    }
    void TearDown() override {
        DeveloperManager::getInstance()->resetForTesting();
        DeveloperParams::resetForTesting();
    }

    static void enableToasts() {
        DeveloperOptionParams params;
        params.toasts = std::make_shared<DeveloperOptionParams::Toasts>();
        DeveloperParams::set(params);
    }
};

TEST_F(DeveloperManagerTest, GetInstanceAnswersOneManager) {
    DeveloperManager* first = DeveloperManager::getInstance();
    DeveloperManager* other = nullptr;
    std::thread thread([&other] { other = DeveloperManager::getInstance(); });
    thread.join();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, other);
}

TEST_F(DeveloperManagerTest, ToastsReachTheCallbackInOrderFromTheQueueThread) {
    RecordingCallback callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);
    enableToasts();

    std::string text = "Property 7 v3";
    manager->onToastMessage(text);
    text = "changed after posting";  // the queued task holds its own copy
    manager->onToastMessage("Building 1 v2");
    manager->flush();

    EXPECT_EQ(callback.toasts(), (std::vector<std::string>{"Property 7 v3", "Building 1 v2"}));
    for (const std::thread::id id : callback.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST_F(DeveloperManagerTest, NothingIsQueuedWhileToastsAreOff) {
    RecordingCallback callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);

    manager->onToastMessage("before any developer options");
    DeveloperParams::set(DeveloperOptionParams());  // a record without a toasts group keeps toasts off
    manager->onToastMessage("without a toasts group");
    manager->flush();
    EXPECT_TRUE(callback.toasts().empty());

    // Toasts turned on and off again by a later record.
    enableToasts();
    manager->onToastMessage("on");
    DeveloperParams::set(DeveloperOptionParams());
    manager->onToastMessage("off again");
    manager->flush();
    EXPECT_EQ(callback.toasts(), std::vector<std::string>{"on"});
}

TEST_F(DeveloperManagerTest, ToastWithoutCallbackEndsSilentlyAndResetUnregisters) {
    DeveloperManager* manager = DeveloperManager::getInstance();
    enableToasts();
    manager->onToastMessage("nobody listens");
    manager->flush();

    RecordingCallback callback;
    manager->setTestingModuleCallback(&callback);
    manager->resetForTesting();
    manager->onToastMessage("after reset");
    manager->flush();
    EXPECT_TRUE(callback.toasts().empty());
}

TEST_F(DeveloperManagerTest, ToastsFromManyThreadsAllArrive) {
    RecordingCallback callback;
    DeveloperManager* manager = DeveloperManager::getInstance();
    manager->setTestingModuleCallback(&callback);
    enableToasts();

    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([manager, t] {
            for (int i = 0; i < kPerThread; ++i) manager->onToastMessage(std::to_string(t * 1000 + i));
        });
    }
    for (std::thread& sender : senders) sender.join();
    manager->flush();

    const std::vector<std::string> toasts = callback.toasts();
    ASSERT_EQ(toasts.size(), static_cast<size_t>(kThreads * kPerThread));
    // Each sender's toasts keep their order.
    std::vector<int> next(kThreads, 0);
    for (const std::string& toast : toasts) {
        const int value = std::stoi(toast);
        const int sender = value / 1000;
        EXPECT_EQ(value % 1000, next[sender]++);
    }
}

}  // namespace
}  // namespace VelnoraCpp
