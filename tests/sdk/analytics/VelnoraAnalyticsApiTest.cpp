/*
 * Checks that what a host reports through the shared analytics API turns up in the engine's
 * package, with the arguments in their places and the kinds under the numbers the engine records.
 * A test makes its calls in a lambda handed to recorded(), together with the bridge object and the
 * recorder, and then reads the events out of the package that comes back. The session test needs
 * no package: it passes its values to the bridge and reads them from the engine's Current
 * settings. The tests share one process-wide bridge object, so the fixture sets it up before each
 * test and resets it after.
 */
#include "sdk/analytics/VelnoraAnalyticsApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLAnalyticsBundle.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "sdk/analytics/AnalyticsSessionInfo.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/support/BridgeObjectSetUp.h"
#include "tests/support/MobileAnalyticsRecorder.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::MobileAnalyticsRecorder;
using VelnoraCpp::TestSupport::recorded;

// The shared bridge object set up for positioning, as the SDK's start-up leaves it, dropped at the end.
class VelnoraAnalyticsApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bridge_ = VLVelnoraLib::sharedInstance();
        VelnoraCpp::TestSupport::setUpBridge(*bridge_, VLVelnoraLib::kModePositioning);
    }
    // The fixture lets go of its own reference first, so that it does not keep the old bridge
    // object alive past the reset of the shared instance.
    void TearDown() override {
        bridge_.reset();
        VLVelnoraLib::resetSharedInstanceForTesting();
    }

    // The sandbox and the services are built before SetUp() runs and destroyed after TearDown(),
    // in reverse order, so both are there for the bridge's whole set-up and reset.
    VelnoraCpp::TestSupport::BridgeSandbox sandbox_{"velnora-sdk-analytics"};
    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
    std::shared_ptr<VLVelnoraLib> bridge_;
    MobileAnalyticsRecorder host_;
};

TEST_F(VelnoraAnalyticsApiTest, ScreensAndSearchesReachTheEngineInTheirArgumentOrder) {
    const VelnoraAnalyticsApi& api = VelnoraAnalyticsApi::shared();
    auto bundle = VLAnalyticsBundle::init();
    bundle->addPropertyId(4);
    const auto package = recorded(*bridge_, host_, [&] {
        api.updateScreen("INDOOR:HOME");
        api.updateScreen("MAP:SEARCH", bundle);
        api.addSearchEvent("bar-7", "kio", "Kiosk", nullptr);
    });
    ASSERT_EQ(package.screenchangeevents_size(), 2);
    EXPECT_EQ(package.screenchangeevents(0).currentscreen(), "INDOOR:HOME");
    // A screen reported without a bundle must give an event with no bundle at all, not one with an
    // empty bundle.
    EXPECT_FALSE(package.screenchangeevents(0).has_bundle());
    EXPECT_EQ(package.screenchangeevents(1).currentscreen(), "MAP:SEARCH");
    ASSERT_EQ(package.screenchangeevents(1).bundle().propertyids_size(), 1);
    EXPECT_EQ(package.screenchangeevents(1).bundle().propertyids(0), 4);
    ASSERT_EQ(package.searchevents_size(), 1);
    // The bar id, first here, is the event's search type.
    EXPECT_EQ(package.searchevents(0).searchtype(), "bar-7");
    EXPECT_EQ(package.searchevents(0).searchstring(), "kio");
    EXPECT_EQ(package.searchevents(0).selectedstring(), "Kiosk");
    // The search call names no screen: the event takes it from the last updateScreen(), here the
    // second one.
    EXPECT_EQ(package.searchevents(0).currentscreen(), "MAP:SEARCH");
}

TEST_F(VelnoraAnalyticsApiTest, EveryMarketingAndMapKindIsKnownToTheEngine) {
    using Event = VelnoraMarketingEventType;
    using Interaction = VelnoraMarketingInteractionType;
    using Action = VelnoraMapAnalyticsActionType;
    // Each host-facing kind with what the engine's package records for it (an unknown kind would be
    // recorded as the package's unknown value).
    const std::vector<std::pair<Event, int>> events = {
        {Event::type10, 160}, {Event::type20, 170}, {Event::type30, 180}};
    // The recorded number does not always follow the name: type20 is expected as 30 and type30 as
    // 35.
    const std::vector<std::pair<Interaction, int>> interactions = {
        {Interaction::type10, 10},  {Interaction::type20, 30}, {Interaction::type30, 35},
        {Interaction::type40, 40},  {Interaction::type50, 50}, {Interaction::type60, 60},
        {Interaction::type70, 70},  {Interaction::type80, 80}, {Interaction::type90, 90},
        {Interaction::type100, 100}};
    const std::vector<Action> actions = {Action::type10, Action::type20, Action::type40,
                                         Action::type60, Action::type80, Action::type100};
    const VelnoraAnalyticsApi& api = VelnoraAnalyticsApi::shared();
    auto shop = std::make_shared<VelnoraCpp::TestSupport::PlainSearchable>(
        "Shop", std::vector<std::shared_ptr<VLMercatorZone>>{
                    std::make_shared<VLMercatorZone>(3, 30, 300, 0.0, 0.0, 0.0)});
    const auto package = recorded(*bridge_, host_, [&] {
        // The ten interactions share the three events in turn. For i = 4 the event is events[1],
        // type20, and the interaction is type50, so the package must hold 170 and 50 under
        // "feed-4".
        for (size_t i = 0; i < interactions.size(); ++i) {
            api.addMarketingAnalyticsEvent(events[i % events.size()].first, "feed-" + std::to_string(i),
                                           interactions[i].first);
        }
        // Only type10 goes out without a place, which covers the null case; the other actions
        // carry the shop.
        for (const Action action : actions)
            api.addMapAnalyticsEvent(action, action == Action::type10 ? nullptr : shop);
    });
    ASSERT_EQ(package.marketinganalyticsevents_size(), static_cast<int>(interactions.size()));
    for (size_t i = 0; i < interactions.size(); ++i) {
        const auto& event = package.marketinganalyticsevents(static_cast<int>(i));
        EXPECT_EQ(event.campaignid(), "feed-" + std::to_string(i));
        EXPECT_EQ(event.mobileeventtype(), events[i % events.size()].second) << i;
        EXPECT_EQ(event.interactiontype(), interactions[i].second) << i;
    }
    ASSERT_EQ(package.mapanalyticsevents_size(), static_cast<int>(actions.size()));
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto& event = package.mapanalyticsevents(static_cast<int>(i));
        // The action's own enum value is the expected number, so no table is needed as for the
        // marketing kinds.
        EXPECT_EQ(event.actiontype(), static_cast<int>(actions[i]));
        EXPECT_EQ(event.has_waypoint(), actions[i] != Action::type10);
    }
    // Index 1 is the first action that was sent with the shop.
    EXPECT_EQ(package.mapanalyticsevents(1).waypoint().name(), "Shop");
}

TEST_F(VelnoraAnalyticsApiTest, SessionInfoGivesTheEngineTheModelAndTheApplication) {
    const AnalyticsSessionInfo info("com.example.host", "2.4.17", "Model X", "user@example.com", "");
    bridge_->setAnalyticsSessionInfo(info.bridgeSessionInfo());
    // These are process-wide engine values, read directly after the bridge call with no wait
    // between.
    EXPECT_EQ(VelnoraCpp::Current::app_name.get(), "com.example.host");
    EXPECT_EQ(VelnoraCpp::Current::app_version.get(), "2.4.17");
    EXPECT_EQ(VelnoraCpp::Current::model.get(), "Model X");
}

}  // namespace
}  // namespace Velnora
