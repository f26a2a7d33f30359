// The SDK's side of the blue dot, headings, upload packages and single events, reached through the
// bridge's real adapters.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bridge/callback/VLVelnoraAnalytics.h"
#include "bridge/callback/VLVelnoraBearing.h"
#include "bridge/callback/VLVelnoraNearbyLocationChangeCallback.h"
#include "bridge/callback/VLVelnoraPositioning.h"
#include "bridge/callback/VelnoraAlertEventListener.h"
#include "bridge/callback/VelnoraMarketingEventListener.h"
#include "engine/core/models/Position.h"
#include "sdk/api/BridgeVelnoraCoreSyncApi.h"
#include "tests/support/BridgeEventApiDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::CallLog;
using VelnoraCpp::TestSupport::RecordingAnalyticsUploader;
using VelnoraCpp::TestSupport::RecordingMarketingReply;
using Lines = std::vector<std::string>;

// Each test gets a new shared object with no handlers left from the test before. The handlers
// capture `this` and write to `log_`. GoogleTest runs TearDown before it destroys the fixture's
// members, so the shared object is replaced while the log its handlers write to still exists.
class BridgeVelnoraCoreSyncApiEventsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        BridgeVelnoraCoreSyncApi::resetForTesting();
        BridgeVelnoraCoreSyncApi::install();
    }
    void TearDown() override { BridgeVelnoraCoreSyncApi::resetForTesting(); }

    static std::shared_ptr<BridgeVelnoraCoreSyncApi> api() { return BridgeVelnoraCoreSyncApi::shared(); }

    CallLog log_;
};

TEST_F(BridgeVelnoraCoreSyncApiEventsTest, InstallingMakesTheSharedInstanceTheWayUpForEveryEventKind) {
    // Holding the object in a local matters for the checks after the reset: it is still alive
    // there, so a null answer means that the slot itself was emptied.
    const auto shared = api();
    // Each interface has its own static slot, and all of them must hold the one shared object. The
    // comparison converts the shared pointer to the interface's type first, so it holds even where
    // the base part lies at another address.
    EXPECT_EQ(BridgeVelnoraCoreSyncApiPositioning::installed(), shared);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiHeading::installed(), shared);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiAnalytics::installed(), shared);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiEvents::installed(), shared);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiSensors::installed(), shared);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiRouting::installed(), shared);
    BridgeVelnoraCoreSyncApi::resetForTesting();
    EXPECT_EQ(BridgeVelnoraCoreSyncApiPositioning::installed(), nullptr);
    EXPECT_EQ(BridgeVelnoraCoreSyncApiEvents::installed(), nullptr);
}

TEST_F(BridgeVelnoraCoreSyncApiEventsTest, BlueDotAndHeadingsReachTheHostsHandlers) {
    // The handlers are given by position, and the second is left null on purpose. The log lines
    // use `std::to_string`, which prints six decimals, so an x of 5.0 becomes "position 5.000000".
    api()->setPositionHandlers(
        {[this](std::shared_ptr<VLPosition> p) { log_.add("position " + std::to_string(p->loc()->x())); },
         nullptr,
         [this](std::shared_ptr<VLPosition>, bool begins) { log_.add(begins ? "frame begins" : "frame"); },
         [this](bool visible) { log_.add(visible ? "visible" : "hidden"); }});
    api()->setHeadingHandlers(
        {nullptr, [this](double h) { log_.add("user heading " + std::to_string(h)); }, nullptr, nullptr});
    VLVelnoraPositioning positioning;
    VLVelnoraBearing bearing;
    positioning.setPositionVisibility(true);
    positioning.onPositionChange(
        std::make_shared<VelnoraCpp::Position>(1, 2, 3, 5.0, 6.0, 0.0, 1.0F, 1.0F, 0.0F, 10.0));
    positioning.onPositionAnimationEvent(
        std::make_shared<VelnoraCpp::Position>(1, 2, 3, 5.5, 6.0, 0.0, 1.0F, 1.0F, 0.0F, 11.0), true);
    // Waiting here, before the bearing adapter is used, keeps the position lines ahead of the
    // heading line in the log, whichever thread the handlers run on.
    positioning.waitIdle();
    // Handlers not set are skipped.
    bearing.onPhoneHeadingChange(1.0F);
    bearing.onUserHeadingChange(0.5F);
    // The log may be read only after this wait, when the heading has been handed on.
    bearing.waitIdle();
    EXPECT_EQ(log_.lines(), (Lines{"visible", "position 5.000000", "frame begins", "user heading 0.500000"}));
}

TEST_F(BridgeVelnoraCoreSyncApiEventsTest, NearbyPropertiesJoinAndLeaveTheSetAndOnlyAddedOnesReachTheHost) {
    BridgeVelnoraCoreSyncApi::EventHandlers handlers;
    // Logs the number of ids and not the ids, since an unordered set gives them in no fixed order.
    handlers.onNearbyPropertiesAdded = [this](const std::unordered_set<int32_t>& ids) {
        log_.add("added " + std::to_string(ids.size()));
    };
    api()->setEventHandlers(handlers);
    VLVelnoraNearbyLocationChangeCallback nearby;
    VelnoraCpp::HashSet<int32_t> ids;
    ids.insert(4);
    ids.insert(9);
    nearby.addNearbyProperties(ids);
    VelnoraCpp::HashSet<int32_t> leaving;
    leaving.insert(4);
    // Adding {4, 9} and then removing {4} leaves {9}. The removal adds no line to the log, which
    // still holds just "added 2".
    nearby.removeNearbyProperties(leaving);
    EXPECT_EQ(api()->nearbyProperties(), (std::unordered_set<int32_t>{9}));
    EXPECT_EQ(log_.lines(), (Lines{"added 2"}));
}

TEST_F(BridgeVelnoraCoreSyncApiEventsTest, CampaignAndAlertEventsGoToTheTriggerHandlerAndContentIsAnswered) {
    BridgeVelnoraCoreSyncApi::EventHandlers handlers;
    // One handler takes both campaign and alert events. The test tells them apart by the last
    // argument: "c" from the marketing listener, "a" from the alert listener.
    handlers.onTriggerEvent = [this](int32_t p, const std::string& t, const std::string& id) {
        log_.add(std::to_string(p) + " " + t + " " + id);
    };
    // Content exists for property 1 only. The empty optional for any other property must still
    // produce a reply, so that the asker isn't left waiting.
    handlers.campaignContent = [](int32_t p) -> std::optional<std::string> {
        if (p == 1) return std::string("{}");
        return std::nullopt;
    };
    api()->setEventHandlers(handlers);
    VelnoraMarketingEventListener marketing;
    VelnoraAlertEventListener alert;
    // The listener gets a plain pointer to this reply, so it has to outlive both content requests.
    RecordingMarketingReply reply(log_);
    marketing.onMarketingEvent(1, "t", "c");
    alert.onAlertEvent(1, "t", "a");
    marketing.onMarketingContentRequest(1, &reply);
    marketing.onMarketingContentRequest(2, &reply);
    // Property 1 is answered with true and the text "{}", property 2 with false and an empty text.
    EXPECT_EQ(log_.lines(), (Lines{"1 t c", "1 t a", "onMarketingDataReady(1, true, {})",
                                   "onMarketingDataReady(2, false, )"}));
}

TEST_F(BridgeVelnoraCoreSyncApiEventsTest, PackagesReachTheUploaderOnlyWhileOneIsSet) {
    VLVelnoraAnalytics analytics;
    VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray> packages;
    // The length 3 counts the letters of "pkg" without the terminating zero.
    packages.set(3, std::make_shared<VelnoraCpp::ByteArray>("pkg", 3));
    // With no uploader set this package is dropped and not queued: after the second send the log
    // holds one line, not two.
    analytics.sendAnalyticsPackage(3, packages);
    api()->setAnalyticsUploader(std::make_shared<RecordingAnalyticsUploader>(log_));
    analytics.sendAnalyticsPackage(3, packages);
    EXPECT_EQ(log_.lines(), (Lines{"saveAnalyticsData(pkg, 3, 1)"}));
}

TEST_F(BridgeVelnoraCoreSyncApiEventsTest, SensorAccuracyOfKnownSensorsAndRouteEventsReachTheHost) {
    // The handler logs the enum's number, which here equals the raw type passed in: 1 and 4 come
    // through as 1 and 4.
    api()->setSensorHandlers({[this](EnumSensorType type, int32_t accuracy) {
        log_.add("accuracy " + std::to_string(static_cast<int64_t>(type)) + " " + std::to_string(accuracy));
    }});
    BridgeVelnoraCoreSyncApiSensors::installed()->onSensorAccuracyChanged(1, 3);
    BridgeVelnoraCoreSyncApiSensors::installed()->onSensorAccuracyChanged(
        1005, 3);  // a smoothed type: not the SDK's
    // A known type after the unknown one shows that skipping a report doesn't stop later ones.
    BridgeVelnoraCoreSyncApiSensors::installed()->onSensorAccuracyChanged(4, 2);
    EXPECT_EQ(log_.lines(), (Lines{"accuracy 1 3", "accuracy 4 2"}));

    BridgeVelnoraCoreSyncApi::RoutingHandlers routing;
    // The suffix " with route" appears only for a non-null response, so the null one sent below
    // gives plain "status on".
    routing.onRoutingStatus = [this](bool on, std::shared_ptr<VLRouteResponse> response) {
        log_.add(std::string("status ") + (on ? "on" : "off") + (response ? " with route" : ""));
    };
    routing.onDestinationReached = [this](std::shared_ptr<VelnoraWaypoint>) { log_.add("arrived"); };
    api()->setRoutingHandlers(routing);
    const auto way = BridgeVelnoraCoreSyncApiRouting::installed();
    way->onRoutingStatus(true, nullptr);
    way->onRouteResponse(nullptr);  // no request callback set: nothing happens
    way->onDestinationReached(nullptr);
    // The log is never cleared, so the two accuracy lines from the first half come before the
    // routing lines.
    EXPECT_EQ(log_.lines(), (Lines{"accuracy 1 3", "accuracy 4 2", "status on", "arrived"}));
}

}  // namespace
}  // namespace Velnora
