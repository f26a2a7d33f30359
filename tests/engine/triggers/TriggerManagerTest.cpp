// The trigger manager: when the host is asked for campaign data, which answers are kept, how active
// triggers reach the host (after their analytics event, on the manager's queue), and what happens to
// alert triggers across failures and disabling.
#include "engine/triggers/modules/TriggerManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/indoor-outdoor/models/LocationStatus.h"
#include "engine/triggers/models/PropertyTriggers.h"
#include "engine/triggers/models/Trigger.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/triggers/TriggerTestHosts.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

using TriggerTests::buildingTrigger;

// Property 5's campaign "c1": trigger "t1" fires on entering building 12.
const std::string kCampaigns = R"([{"_id":"c1","triggers":[)" + buildingTrigger("t1", 12) + "]}]";

std::shared_ptr<std::vector<int>> ids(std::vector<int> values) {
    return std::make_shared<std::vector<int>>(std::move(values));
}

std::shared_ptr<const LocationStatus> status(int propertyId, int buildingId) {
    return std::make_shared<const LocationStatus>(propertyId, buildingId);
}

// Gives 0 both when the manager holds nothing for the property and when its map is empty; a test
// that must tell the two apart checks the pointer itself.
size_t campaignCount(const TriggerManager& manager, int32_t propertyId) {
    const auto triggers = manager.getCampaignTriggers(propertyId);
    return triggers ? triggers->getTriggerMap().size() : 0;
}

// Alert triggers of alert "a" of property 5, read as the alert manager reads them.
std::vector<std::shared_ptr<Trigger>> alertTriggers(TriggerManager& manager, const std::string& triggerId,
                                                    int buildingId) {
    rapidjson::Document document;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // vector cannot do.
    EXPECT_TRUE(JSONBase::initDocument(buildingTrigger(triggerId, buildingId), document));
    // The property and the alert id "a" come from these arguments and the trigger id from the
    // JSON, which is how the host later sees "5/kept/a".
    auto trigger = std::make_shared<Trigger>(5, TRIGGER_DATA_TYPE_ALERT, "a", &manager, &manager);
    EXPECT_TRUE(trigger->deserializeFromObj(document));
    return {trigger};
}

// Wires real trigger, alert and analytics managers to scripted hosts under a manual clock. Members
// are destroyed in reverse order, so the trigger manager goes first and the registry, hosts and
// clock outlive it.
class TriggerManagerTest : public ::testing::Test {
  protected:
    // Both managers received the registry while its getters still returned null; the pointers
    // become available only here, before any test body runs.
    void SetUp() override {
        Current::resetForTesting();
        registry_.setMobileAnalyticsManager(&analytics_);
        registry_.setAlertManager(&alerts_);
        registry_.setTriggerManager(&manager_);
        alerts_.setAlertEventCallback(&alertHost_);
    }
    // The manager is shut down while the hosts and the other managers it may call still exist, and
    // before the shared Current state is cleared for the next test.
    void TearDown() override {
        manager_.shutdown();
        Current::resetForTesting();
    }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    TriggerTests::MarketingHost host_;
    TriggerTests::AlertHost alertHost_;
    TriggerTests::TriggerRegistry registry_;
    MobileAnalyticsManager analytics_;
    AlertManager alerts_{&registry_};
    TriggerManager manager_{&registry_};
};

TEST_F(TriggerManagerTest, EnablingAsksForTheCurrentPropertyOnceAndKeepsTheFirstAnswer) {
    Current::property_id.store(5);
    host_.answer(5, true, kCampaigns);
    manager_.setMarketingEventCallback(&host_);
    EngineClock::waitUntilIdle();
    // The ten-second request started by setting the callback is still pending, as the clock has
    // not moved, so the one request seen below comes from enabling.
    manager_.setEnabled(true);
    manager_.setEnabled(true);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host_.calls.all(), std::vector<std::string>{"request 5"});
    EXPECT_EQ(campaignCount(manager_, 5), 1u);

    // A later answer does not replace the triggers held, and a property with triggers is not asked again.
    manager_.onMarketingDataReady(5, true, R"([{"_id":"c2","triggers":[)" + buildingTrigger("t9", 3) + "]}]");
    manager_.addNearbyProperties(ids({5}));
    // Eleven seconds carry the clock past the delayed request that setting the callback scheduled;
    // it too must find the property already served and ask nothing.
    clock_.advance(std::chrono::seconds(11));
    ASSERT_NE(manager_.getCampaignTriggers(5), nullptr);
    EXPECT_TRUE(manager_.getCampaignTriggers(5)->getTriggerMap().containsKey("t1"));
    EXPECT_EQ(host_.calls.all(), std::vector<std::string>{"request 5"});
}

TEST_F(TriggerManagerTest, SettingTheCallbackAsksForTheCurrentPropertyTenSecondsLater) {
    Current::property_id.store(5);
    manager_.setMarketingEventCallback(&host_);
    clock_.advance(std::chrono::seconds(4));
    // A second setting while the request is pending asks no second time.
    manager_.setMarketingEventCallback(&host_);
    // 4 s + 5.999 s = 9.999 s after the first setting, one millisecond short of the request. The
    // next step reaches 10 s exactly, which also shows that the second setting did not restart the
    // wait, or the request would come at 14 s.
    clock_.advance(std::chrono::milliseconds(5999));
    EXPECT_EQ(host_.calls.size(), 0u);
    clock_.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(host_.calls.all(), std::vector<std::string>{"request 5"});
    // Long enough for a request counted from the second setting to show up, had one been
    // scheduled.
    clock_.advance(std::chrono::minutes(1));
    EXPECT_EQ(host_.calls.size(), 1u);
}

TEST_F(TriggerManagerTest, AnActiveTriggerReachesTheHostAfterItsAnalyticsEventOnTheQueue) {
    host_.answer(5, true, kCampaigns);
    manager_.setMarketingEventCallback(&host_);
    // The manager is not enabled and no current property is set here, so the request for property
    // 5 comes from its being nearby.
    manager_.addNearbyProperties(ids({5}));
    EngineClock::waitUntilIdle();
    Current::user_position.set(Position(5, 12, 120, 1.0, 2.0, 1.0F, 0.0));

    // The engine's log and the host's line both go to standard output, so their positions in one
    // captured text give their order. Capture must last until the queue is idle, since the event
    // is delivered there.
    testing::internal::CaptureStdout();
    // Building 0 first, then 12, makes an entry into building 12, the condition of trigger "t1".
    manager_.onLocationStatusChange(status(5, 0));
    manager_.onLocationStatusChange(status(5, 12));
    EngineClock::waitUntilIdle();
    // The change back to inactive is not reported.
    manager_.onLocationStatusChange(status(5, 12));
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(host_.calls.all(), (std::vector<std::string>{"request 5", "event 5/t1/c1"}));
    const size_t analytics = log.find("addTriggerAnalyticsEvent: triggerId: t1, campaign_id: c1");
    ASSERT_NE(analytics, std::string::npos) << log;
    // A missing host line would give npos, the largest value, and still pass this comparison; the
    // check of the recorded calls above rules that out.
    EXPECT_LT(analytics, log.find("host event 5/t1/c1"));
    ASSERT_EQ(host_.threads.size(), 1u);
    // The host is called on another thread than the one that reported the location, so host code
    // must not assume its caller's thread.
    EXPECT_NE(host_.threads.all()[0], std::this_thread::get_id());
}

TEST_F(TriggerManagerTest, SearchesReachTheCriteriaAndEnablingReReportsActiveTriggers) {
    Current::property_id.store(5);
    // The trigger has a keyword criterion and no location, so a search alone can activate it. The
    // search below says "Shoes" against the keyword "shoes", so letter case must not matter.
    host_.answer(5, true, R"([{"_id":"c1","triggers":[{"_id":"s","behaviour":{"keywordList":["shoes"]}}]}])");
    manager_.setMarketingEventCallback(&host_);
    EngineClock::waitUntilIdle();
    manager_.setEnabled(true);
    EngineClock::waitUntilIdle();
    // The search comes through the mobile-analytics manager, with which the manager registered.
    analytics_.addSearchEvent("Shoes", "", nullptr, "bar");
    EngineClock::waitUntilIdle();
    EXPECT_EQ(host_.calls.all(), (std::vector<std::string>{"request 5", "event 5/s/c1"}));
    // No user position: the host hears of it all the same. Enabling again re-reports it.
    manager_.setEnabled(false);
    analytics_.addSearchEvent("shoes", "", nullptr, "bar");
    manager_.setEnabled(true);
    EngineClock::waitUntilIdle();
    // One event more than before, although both a search and an enabling took place: the search
    // made while disabled is not reported separately.
    EXPECT_EQ(host_.calls.all(), (std::vector<std::string>{"request 5", "event 5/s/c1", "event 5/s/c1"}));
}

TEST_F(TriggerManagerTest, AnUnusableAnswerDropsOnlyTheCampaignTriggersAndIsAskedForAgain) {
    manager_.setMarketingEventCallback(&host_);
    // Campaign and alert triggers of one property are held side by side. The alert trigger is
    // added first so that each unusable answer has something it must leave alone.
    manager_.addAlert(5, alertTriggers(manager_, "alert-trigger", 12));
    // A reported failure, text that is not JSON, and valid JSON without campaigns all count as no
    // answer.
    const std::pair<bool, std::string> answers[] = {{false, ""}, {true, "not json"}, {true, "[]"}};
    for (const auto& [success, json] : answers) {
        SCOPED_TRACE(json);
        host_.answer(5, success, json);
        // The property is added again without having been removed. It is asked for each time
        // because no campaign triggers are held, unlike a property that already has them.
        manager_.addNearbyProperties(ids({5}));
        EngineClock::waitUntilIdle();
        EXPECT_EQ(manager_.getCampaignTriggers(5), nullptr);
        ASSERT_NE(manager_.getAlertTriggers(5), nullptr);
        EXPECT_TRUE(manager_.getAlertTriggers(5)->getTriggerMap().containsKey("alert-trigger"));
    }
    host_.answer(5, true, kCampaigns);
    manager_.addNearbyProperties(ids({5}));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(campaignCount(manager_, 5), 1u);
    // Three unusable answers and one good one make four requests.
    EXPECT_EQ(host_.calls.size(), 4u);
}

// Both properties leave at 0 s. At 50 s property 8 returns and 7 is removed a second time. At 100
// s property 7 is still held, as its last departure is only 50 s old; at 111 s it is 61 s old and
// the triggers go, while 8 stays because it came back.
TEST_F(TriggerManagerTest, APropertyThatLeftIsForgottenAMinuteAfterItsLastDeparture) {
    manager_.setMarketingEventCallback(&host_);
    host_.answer(7, true, kCampaigns);
    host_.answer(8, true, kCampaigns);
    manager_.addNearbyProperties(ids({7, 8}));
    manager_.removeNearbyProperties(ids({7, 8}));
    clock_.advance(std::chrono::seconds(50));
    manager_.addNearbyProperties(ids({8}));
    // Removing a property that has already left restarts its minute.
    manager_.removeNearbyProperties(ids({7}));
    clock_.advance(std::chrono::seconds(50));
    EXPECT_EQ(campaignCount(manager_, 7), 1u);
    EXPECT_EQ(campaignCount(manager_, 8), 1u);
    clock_.advance(std::chrono::seconds(11));
    EXPECT_EQ(campaignCount(manager_, 7), 0u);
    EXPECT_EQ(campaignCount(manager_, 8), 1u);
}

TEST_F(TriggerManagerTest, AlertTriggersChangedWhileDisabledAreKeptAndFireWhenEnabled) {
    manager_.setEnabled(true);
    // Enabling and then disabling puts the manager through a real switch-off, so the changes below
    // meet the state that a running host would leave.
    manager_.setEnabled(false);
    manager_.addAlert(5, alertTriggers(manager_, "gone", 12));
    manager_.addAlert(5, alertTriggers(manager_, "kept", 12));
    manager_.deleteAlertTriggerByTriggerId(5, "gone");
    // A negative property id is refused: no entry is made for it, as the null check below shows.
    manager_.addAlert(-1, alertTriggers(manager_, "negative", 12));
    ASSERT_NE(manager_.getAlertTriggers(5), nullptr);
    EXPECT_EQ(manager_.getAlertTriggers(5)->getTriggerMap().size(), 1u);
    EXPECT_EQ(manager_.getAlertTriggers(-1), nullptr);

    manager_.setEnabled(true);
    // The entry into building 12 happens after enabling; "kept" fires once, and "gone", which had
    // the same condition, must stay silent.
    manager_.onLocationStatusChange(status(5, 0));
    manager_.onLocationStatusChange(status(5, 12));
    EngineClock::waitUntilIdle();
    EXPECT_EQ(alertHost_.events.all(), std::vector<std::string>{"5/kept/a"});
    ASSERT_EQ(alertHost_.threads.size(), 1u);
    EXPECT_NE(alertHost_.threads.all()[0], std::this_thread::get_id());
    manager_.deleteAlerts(5);
    // The result is read only after the queue has drained, so the check does not depend on which
    // thread carries out the deletion.
    EngineClock::waitUntilIdle();
    EXPECT_EQ(manager_.getAlertTriggers(5), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
