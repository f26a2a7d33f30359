// The analytics controller against the real bridge and engine: what the host reports arrives in the
// engine's mobile-analytics package unchanged and in the host's argument order, and the e-mail reaches
// the engine's analytics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/calc/VLMercatorZone.h"
#include "bridge/data/VLAnalyticsBundle.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/core/Current.h"
#include "sdk/api/controllers/AnalyticsController.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"
#include "tests/bridge/route/RouteTestDoubles.h"
#include "tests/support/BridgeObjectSetUp.h"
#include "tests/support/MobileAnalyticsRecorder.h"
#include "tests/support/RecordingBridgeServices.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::MobileAnalyticsRecorder;
using VelnoraCpp::TestSupport::recorded;

class AnalyticsControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shared objects are dropped before the bridge is set up, so that a test's first
        // shared() call makes new ones, with this bridge already in place.
        VelnoraCoreSyncApi::resetSharedForTesting();
        AnalyticsController::resetSharedForTesting();
        bridge_ = VLVelnoraLib::sharedInstance();
        VelnoraCpp::TestSupport::setUpBridge(*bridge_, VLVelnoraLib::kModePositioning);
    }
    void TearDown() override {
        AnalyticsController::resetSharedForTesting();
        VelnoraCoreSyncApi::resetSharedForTesting();
        // The fixture gives up its own reference before the shared instance is reset; otherwise
        // the old bridge would live on through bridge_.
        bridge_.reset();
        VLVelnoraLib::resetSharedInstanceForTesting();
    }
    static std::shared_ptr<AnalyticsControllerInterface> analytics() { return AnalyticsController::shared(); }

    // As members, the sandbox and the services exist before SetUp runs and are destroyed after
    // TearDown, so they outlast the bridge that is set up between them.
    VelnoraCpp::TestSupport::BridgeSandbox sandbox_{"velnora-analytics-controller"};
    VelnoraCpp::TestSupport::ScopedBridgeServices services_;
    std::shared_ptr<VLVelnoraLib> bridge_;
    MobileAnalyticsRecorder host_;
};

TEST_F(AnalyticsControllerTest, ScreensAndSearchesArriveInTheHostsOrder) {
    auto bundle = VLAnalyticsBundle::init();
    bundle->addPropertyId(12);
    // The reports made inside the lambda are read back from the package that recorded() returns,
    // so each test sees what the engine gathered and not what the controller was told.
    const auto package = recorded(*bridge_, host_, [&] {
        analytics()->updateScreen("");
        analytics()->updateScreen("INDOOR:HOME", bundle);
        // The three texts differ, so swapping any two of them on the way would show: "bar" is the
        // type, "sea" the typed text and "Seafood Bar" the chosen entry.
        analytics()->addSearchEvent("bar", "sea", "Seafood Bar", nullptr);
    });
    ASSERT_EQ(package.screenchangeevents_size(), 2);
    // An empty name is passed on as it is.
    EXPECT_EQ(package.screenchangeevents(0).currentscreen(), "");
    // A screen reported without a bundle has no bundle field at all, which is different from an
    // empty one.
    EXPECT_FALSE(package.screenchangeevents(0).has_bundle());
    EXPECT_EQ(package.screenchangeevents(1).currentscreen(), "INDOOR:HOME");
    // The count is asserted first, because the next line reads element 0.
    ASSERT_EQ(package.screenchangeevents(1).bundle().propertyids_size(), 1);
    EXPECT_EQ(package.screenchangeevents(1).bundle().propertyids(0), 12);
    ASSERT_EQ(package.searchevents_size(), 1);
    EXPECT_EQ(package.searchevents(0).searchtype(), "bar");
    EXPECT_EQ(package.searchevents(0).searchstring(), "sea");
    EXPECT_EQ(package.searchevents(0).selectedstring(), "Seafood Bar");
}

TEST_F(AnalyticsControllerTest, MarketingAndMapEventsKeepTheirKindsCampaignAndItem) {
    // A searchable with a name and a single zone is enough for the engine to make a waypoint of
    // it.
    auto gate = std::make_shared<VelnoraCpp::TestSupport::PlainSearchable>(
        "Gate 4", std::vector<std::shared_ptr<VLMercatorZone>>{
                      std::make_shared<VLMercatorZone>(5, 50, 500, 0.0, 0.0, 0.0)});
    const auto package = recorded(*bridge_, host_, [&] {
        analytics()->addMarketingEvent(VelnoraMarketingEventType::type20, "campaign-9",
                                       VelnoraMarketingInteractionType::type40);
        analytics()->addMapEvent(VelnoraMapAnalyticsActionType::type60, gate);
        // The item is optional: a null one still records the action.
        analytics()->addMapEvent(VelnoraMapAnalyticsActionType::type10, nullptr);
    });
    ASSERT_EQ(package.marketinganalyticsevents_size(), 1);
    EXPECT_EQ(package.marketinganalyticsevents(0).campaignid(), "campaign-9");
    // The marketing kind is translated on the way: type20 arrives as 170, while the interaction
    // type40 arrives as 40 and the map action type60 as 60. The number in an enumerator's name is
    // therefore no guide to the recorded value.
    EXPECT_EQ(package.marketinganalyticsevents(0).mobileeventtype(), 170);
    EXPECT_EQ(package.marketinganalyticsevents(0).interactiontype(), 40);
    ASSERT_EQ(package.mapanalyticsevents_size(), 2);
    EXPECT_EQ(package.mapanalyticsevents(0).actiontype(), 60);
    EXPECT_EQ(package.mapanalyticsevents(0).waypoint().name(), "Gate 4");
    EXPECT_EQ(package.mapanalyticsevents(1).actiontype(), 10);
    // No waypoint is made up for the null item, so the field is absent and not merely blank.
    EXPECT_FALSE(package.mapanalyticsevents(1).has_waypoint());
}

TEST_F(AnalyticsControllerTest, TheEmailReachesTheEnginesAnalytics) {
    analytics()->setAnalyticsEmail("visitor@example.com");
    // The address is read from the engine's current state and not from a recorded package, so no
    // recording is needed here.
    EXPECT_EQ(VelnoraCpp::Current::email.get(), "visitor@example.com");
    // An empty text is not ignored: it replaces the address set before, which is how a host clears
    // it.
    analytics()->setAnalyticsEmail("");
    EXPECT_EQ(VelnoraCpp::Current::email.get(), "");
}

}  // namespace
}  // namespace Velnora
