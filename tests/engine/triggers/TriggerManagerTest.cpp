// The trigger manager's campaign data: when the host is asked for it, which answers are kept, and when a
// property is forgotten.
#include "engine/triggers/modules/TriggerManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/swig-bridge/MarketingEventCallback.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

const std::string kCampaigns =
    R"([{"_id":"c1","triggers":[{"_id":"t1","behaviour":{"keywords":["shoes"]}}]}])";

// The host: records every request and answers it at once with the answer scripted for the property (no
// answer when none is).
class ScriptedMarketingHost : public MarketingEventCallback {
  public:
    void answer(int32_t propertyId, bool success, std::string json) {
        MutexLock lock(mutex_);
        answers_[propertyId] = {success, std::move(json)};
    }
    void onMarketingContentRequest(int32_t propertyId, MarketingDataCallback* reply) override {
        requests.add(propertyId);
        std::optional<std::pair<bool, std::string>> scripted;
        {
            MutexLock lock(mutex_);
            const auto found = answers_.find(propertyId);
            if (found != answers_.end()) scripted = found->second;
        }
        if (scripted) reply->onMarketingDataReady(propertyId, scripted->first, scripted->second);
    }
    void onMarketingEvent(int32_t /*propertyId*/, const std::string& /*triggerId*/,
                          const std::string& /*campaignId*/) override {}

    TestSupport::Recorded<int32_t> requests;

  private:
    Mutex mutex_;
    std::map<int32_t, std::pair<bool, std::string>> answers_ VL_GUARDED_BY(mutex_);
};

std::shared_ptr<std::vector<int>> ids(std::vector<int> values) {
    return std::make_shared<std::vector<int>>(std::move(values));
}

std::string dataOf(const TriggerManager& manager, int32_t propertyId) {
    const std::shared_ptr<const std::string> data = manager.getCampaignData(propertyId);
    return data ? *data : std::string("<none>");
}

class TriggerManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    ScriptedMarketingHost host_;
    TriggerManager manager_{nullptr};
};

TEST_F(TriggerManagerTest, EnablingAsksForTheCurrentPropertyAndKeepsTheFirstGoodAnswer) {
    Current::property_id.store(5);
    host_.answer(5, true, kCampaigns);
    manager_.setMarketingEventCallback(&host_);
    EngineClock::waitUntilIdle();
    manager_.setEnabled(true);
    manager_.setEnabled(true);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host_.requests.all(), std::vector<int32_t>{5});
    EXPECT_EQ(dataOf(manager_, 5), kCampaigns);

    // A later answer does not replace the data held, and a property with data is not asked again.
    manager_.onMarketingDataReady(5, true, R"([{"_id":"c2"}])");
    manager_.addNearbyProperties(ids({5}));
    clock_.advance(std::chrono::seconds(11));
    EXPECT_EQ(dataOf(manager_, 5), kCampaigns);
    EXPECT_EQ(host_.requests.all(), std::vector<int32_t>{5});
}

TEST_F(TriggerManagerTest, AFailedOrUnusableAnswerIsDroppedAndAskedForAgain) {
    manager_.setMarketingEventCallback(&host_);
    const std::pair<bool, std::string> answers[] = {
        {false, ""}, {true, "not json"}, {true, "[]"}, {true, R"({"_id":"c1"})"}};
    int32_t propertyId = 20;
    for (const auto& [success, json] : answers) {
        SCOPED_TRACE(json);
        host_.answer(propertyId, success, json);
        manager_.addNearbyProperties(ids({propertyId}));
        EngineClock::waitUntilIdle();
        EXPECT_EQ(dataOf(manager_, propertyId), "<none>");
        host_.answer(propertyId, true, kCampaigns);
        manager_.addNearbyProperties(ids({propertyId}));
        EngineClock::waitUntilIdle();
        EXPECT_EQ(dataOf(manager_, propertyId), kCampaigns);
        ++propertyId;
    }
    EXPECT_EQ(host_.requests.size(), 8u);
}

TEST_F(TriggerManagerTest, SettingTheCallbackAsksForTheCurrentPropertyTenSecondsLater) {
    Current::property_id.store(5);
    manager_.setMarketingEventCallback(&host_);
    clock_.advance(std::chrono::seconds(4));
    // A second setting while the request is pending asks no second time.
    manager_.setMarketingEventCallback(&host_);
    clock_.advance(std::chrono::milliseconds(5999));
    EXPECT_EQ(host_.requests.size(), 0u);
    clock_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(host_.requests.all(), std::vector<int32_t>{5});
    clock_.advance(std::chrono::minutes(1));
    EXPECT_EQ(host_.requests.size(), 1u);

    // Without a current property nothing is asked for.
    Current::property_id.store(-1);
    manager_.setMarketingEventCallback(&host_);
    clock_.advance(std::chrono::seconds(11));
    EXPECT_EQ(host_.requests.size(), 1u);
}

TEST_F(TriggerManagerTest, APropertyThatLeftIsForgottenAfterAMinuteAndThenAskedForAgain) {
    manager_.setMarketingEventCallback(&host_);
    host_.answer(7, true, kCampaigns);
    host_.answer(8, true, kCampaigns);
    manager_.addNearbyProperties(ids({7, 8}));
    manager_.removeNearbyProperties(ids({7, 8}));
    clock_.advance(std::chrono::seconds(50));
    manager_.addNearbyProperties(ids({8}));
    clock_.advance(std::chrono::seconds(11));
    EXPECT_EQ(dataOf(manager_, 7), "<none>");
    EXPECT_EQ(dataOf(manager_, 8), kCampaigns);

    manager_.addNearbyProperties(ids({7}));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(dataOf(manager_, 7), kCampaigns);
    EXPECT_EQ(host_.requests.all(), (std::vector<int32_t>{7, 8, 7}));
}

TEST_F(TriggerManagerTest, ADisabledManagerDropsItsWork) {
    manager_.setMarketingEventCallback(&host_);
    EngineClock::waitUntilIdle();
    host_.answer(7, true, kCampaigns);
    manager_.setEnabled(true);
    manager_.setEnabled(false);
    manager_.addNearbyProperties(ids({7}));
    manager_.onMarketingDataReady(7, true, kCampaigns);
    clock_.advance(std::chrono::seconds(11));
    EXPECT_EQ(host_.requests.size(), 0u);
    EXPECT_EQ(dataOf(manager_, 7), "<none>");

    // Enabled again, it asks for what comes near.
    manager_.setEnabled(true);
    manager_.addNearbyProperties(ids({7}));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(dataOf(manager_, 7), kCampaigns);
}

}  // namespace
}  // namespace VelnoraCpp
