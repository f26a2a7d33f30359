// The mobile-analytics manager: routing-request events recorded in call order while recording is on,
// from copies taken at the call; the foreground and background moves, screens, searches, marketing and
// map events in the package it hands over; searches relayed to the search-event listeners.
#include "engine/analytics/MobileAnalyticsManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/analytics/models/AnalyticsBundleContent.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Position.h"
#include "engine/map-routing/models/RouteOptions.h"
#include "engine/map-routing/models/RouteRequest.h"
#include "engine/map-routing/models/Waypoint.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/engine/analytics/AnalyticsTestBundles.h"
#include "tests/support/ThreadTestSupport.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<Waypoint> placeNamed(const std::string& name, double x) {
    const MercatorZone zone(1, 1, 10, x, 5.0);
    return Waypoint::Builder().addLocation(&zone, name).build();
}

std::shared_ptr<RouteRequest> requestTo(const std::vector<std::string>& names) {
    RouteRequest::Builder builder;
    builder.setRouteOptions(std::make_shared<RouteOptions>(false, true));
    builder.setStartWaypoint(placeNamed("start", 0.0).get());
    double x = 1.0;
    for (const std::string& name : names) builder.addDestinationWaypoint(placeNamed(name, x++).get());
    return builder.build();
}

TEST(MobileAnalyticsManagerTest, RecordsRoutingRequestsInCallOrderOnlyWhileEnabled) {
    ManualClock clock(1.0e12);
    MobileAnalyticsManager manager;
    manager.addRoutingRequestEvent(requestTo({"before enabling"}));
    manager.addRoutingRequestEvent(nullptr);
    manager.setEnabled(true);
    manager.addRoutingRequestEvent(requestTo({"first"}));
    clock.advance(std::chrono::milliseconds(250));
    manager.addRoutingRequestEvent(requestTo({"second", "third"}));
    manager.setEnabled(false);
    manager.addRoutingRequestEvent(requestTo({"while disabled"}));
    manager.setEnabled(true);
    manager.addRoutingRequestEvent(requestTo({"last"}));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return manager.getRoutingRequestEvents().size() >= 3; }));
    const std::vector<MobileAnalyticsManager::RoutingRequestEvent> events = manager.getRoutingRequestEvents();
    ASSERT_EQ(events.size(), 3u);
    const std::vector<std::string> firstStops = {"first", "second", "last"};
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(events[i].destinations.empty());
        EXPECT_EQ(events[i].destinations.front()->getName(), firstStops[i]);
    }
    EXPECT_EQ(events[1].destinations.size(), 2u);
    EXPECT_DOUBLE_EQ(events[1].unixTime_ms - events[0].unixTime_ms, 250.0);
}

TEST(MobileAnalyticsManagerTest, AnEventKeepsItsOwnCopiesOfTheRequest) {
    ManualClock clock(1.0e12);
    MobileAnalyticsManager manager;
    manager.setEnabled(true);
    const std::shared_ptr<RouteRequest> request = requestTo({"a", "b"});
    const double reportedAt = TimeHelper::unixTime_ms();
    manager.addRoutingRequestEvent(request);
    // Changes after the call, as the routing manager's queue may make them, never reach the event.
    request->getRouteOptions()->isRoutingOptimized = false;
    request->getDestinationWaypoints()->clear();
    request->setStartWaypoint(placeNamed("moved", 9.0));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return manager.getRoutingRequestEvents().size() == 1; }));
    const MobileAnalyticsManager::RoutingRequestEvent event = manager.getRoutingRequestEvents().front();
    EXPECT_DOUBLE_EQ(event.unixTime_ms, reportedAt);
    ASSERT_NE(event.startLocation, nullptr);
    EXPECT_EQ(event.startLocation->getName(), "start");
    ASSERT_EQ(event.destinations.size(), 2u);
    EXPECT_EQ(event.destinations[0]->getName(), "a");
    EXPECT_EQ(event.destinations[1]->getName(), "b");
    ASSERT_NE(event.routeOptions, nullptr);
    EXPECT_TRUE(event.routeOptions->isRoutingOptimized);
}

TEST(MobileAnalyticsManagerTest, ForegroundAndBackgroundMovesGoIntoThePackageHandedOverAtStop) {
    Current::resetForTesting();
    ManualClock clock(1.0e12);
    TestSupport::BackgroundDataSources intake;
    TestSupport::RecordingMobileAnalyticsCallback host;
    MobileAnalyticsManager manager;
    manager.setCallback(&host);
    manager.setDataSourceListeners(&intake);
    EXPECT_EQ(intake.background.size(), 0u);
    manager.onImmediateBackgroundEvent(true);  // while off: dropped
    manager.setEnabled(true);
    EngineClock::waitUntilIdle();
    ASSERT_EQ(intake.background.size(), 1u);
    intake.moveTo(false);
    clock.advance(std::chrono::milliseconds(250));
    intake.moveTo(true);
    Current::property_id.store(6);
    Current::session_uid = "session-2";
    manager.setEnabled(false);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(intake.background.size(), 0u);

    const std::vector<TestSupport::UploadedPackage> packages = host.packages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0].propertyId, 6);
    EXPECT_EQ(packages[0].keys, std::vector<int32_t>{6});
    MobileAnalyticsProto::MobileAnalyticsPackage package;
    ASSERT_TRUE(TestSupport::parse(packages[0], package));
    EXPECT_EQ(package.propertyid(), 6);
    EXPECT_EQ(package.sessionuid(), "session-2");
    ASSERT_EQ(package.backgroundevents_size(), 2);
    EXPECT_EQ(package.backgroundevents(0).eventtype(),
              MobileAnalyticsProto::FOREGROUND_BACKGROUND_EVENT_TYPE_BACKGROUND);
    EXPECT_EQ(package.backgroundevents(1).eventtype(),
              MobileAnalyticsProto::FOREGROUND_BACKGROUND_EVENT_TYPE_FOREGROUND);
    EXPECT_EQ(package.backgroundevents(1).mobileeventtype(),
              MobileAnalyticsProto::MOBILE_EVENT_TYPE_FOREGROUND_BACKGROUND);
    EXPECT_TRUE(package.backgroundevents(1).has_currentscreen());
    EXPECT_DOUBLE_EQ(package.backgroundevents(1).unixtime_ms() - package.backgroundevents(0).unixtime_ms(),
                     250.0);
    Current::resetForTesting();
}

// Keeps the searches relayed to it.
class SearchListener : public MobileSearchEventListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onMobileSearchEvent(std::shared_ptr<const MobileSearchEvent> event) override { events.add(event); }
    TestSupport::Recorded<std::shared_ptr<const MobileSearchEvent>> events;
};

TEST(MobileAnalyticsManagerTest, ScreenSearchMarketingAndMapEventsCarryTheScreenCurrentWhenTheyRun) {
    Current::resetForTesting();
    ManualClock clock(1.0e12);
    TestSupport::RecordingMobileAnalyticsCallback host;
    SearchListener listener;
    MobileAnalyticsManager manager;
    manager.setCallback(&host);
    manager.registerObserver(&listener);
    // While off the screen is still tracked and searches still reach the listeners; nothing is recorded.
    manager.updateCurrentScreen("Home", nullptr);
    manager.addSearchEvent("caf", "Cafe", nullptr, "top-bar");
    manager.addMapAnalyticsEvent(nullptr, MAP_ANALYTICS_ACTION_TYPE_10);
    manager.setEnabled(true);
    const double enabledAt = TimeHelper::unixTime_ms();
    manager.addMarketingAnalyticsEvent("feed-1", MARKETING_EVENT_TYPE_30, MARKETING_INTERACTION_TYPE_30);
    clock.advance(std::chrono::milliseconds(40));
    auto bundle = std::make_shared<AnalyticsBundleContent>();
    bundle->addPropertyId(3);
    bundle->addPropertyId(3);
    manager.updateCurrentScreen("Directory", bundle);
    manager.addSearchEvent("shoe", "Shoe Shop", bundle, "directory-bar");
    manager.addMapAnalyticsEvent(placeNamed("Shoe Shop", 2.0), MAP_ANALYTICS_ACTION_TYPE_40);
    manager.setEnabled(false);
    EngineClock::waitUntilIdle();

    const std::vector<std::shared_ptr<const MobileSearchEvent>> searches = listener.events.all();
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[0]->getSearchString(), "caf");
    EXPECT_EQ(searches[0]->getSelectedString(), "Cafe");
    EXPECT_EQ(searches[0]->getSearchBarId(), "top-bar");
    EXPECT_EQ(searches[1]->getSearchBarId(), "directory-bar");

    const std::vector<TestSupport::UploadedPackage> packages = host.packages();
    ASSERT_EQ(packages.size(), 1u);
    MobileAnalyticsProto::MobileAnalyticsPackage package;
    ASSERT_TRUE(TestSupport::parse(packages[0], package));
    ASSERT_EQ(package.marketinganalyticsevents_size(), 1);
    EXPECT_EQ(package.marketinganalyticsevents(0).currentscreen(), "Home");
    EXPECT_DOUBLE_EQ(package.marketinganalyticsevents(0).unixtime_ms(), enabledAt);
    EXPECT_EQ(package.marketinganalyticsevents(0).mobileeventtype(),
              MobileAnalyticsProto::MOBILE_EVENT_TYPE_MARKETING_KIND_30);
    EXPECT_EQ(package.marketinganalyticsevents(0).interactiontype(),
              MobileAnalyticsProto::MARKETING_INTERACTION_TYPE_35);
    ASSERT_EQ(package.screenchangeevents_size(), 1);
    EXPECT_EQ(package.screenchangeevents(0).currentscreen(), "Directory");
    EXPECT_DOUBLE_EQ(package.screenchangeevents(0).unixtime_ms(), enabledAt + 40.0);
    ASSERT_EQ(package.screenchangeevents(0).bundle().propertyids_size(), 1);
    ASSERT_EQ(package.searchevents_size(), 1);
    EXPECT_EQ(package.searchevents(0).currentscreen(), "Directory");
    EXPECT_EQ(package.searchevents(0).searchtype(), "directory-bar");
    EXPECT_EQ(package.searchevents(0).selectedstring(), "Shoe Shop");
    ASSERT_EQ(package.mapanalyticsevents_size(), 1);
    EXPECT_EQ(package.mapanalyticsevents(0).waypoint().name(), "Shoe Shop");
    EXPECT_EQ(package.mapanalyticsevents(0).actiontype(), MobileAnalyticsProto::MAP_ANALYTICS_ACTION_TYPE_40);
    manager.unRegisterObserver(&listener);
    Current::resetForTesting();
}

TEST(MobileAnalyticsManagerTest, AFiredTriggerIsRecordedWithItsIdsThePositionAndTheTimeOfTheCall) {
    Current::resetForTesting();
    ManualClock clock(1.0e12);
    TestSupport::RecordingMobileAnalyticsCallback host;
    MobileAnalyticsManager manager;
    manager.setCallback(&host);
    manager.addTriggerAnalyticsEvent("while-off", "", nullptr);  // dropped
    manager.setEnabled(true);
    const double calledAt = TimeHelper::unixTime_ms();
    manager.addTriggerAnalyticsEvent("lobby-door", "",
                                     std::make_shared<const Position>(3, 4, 40, 12.5, -7.0, 2.5F, 99.0));
    clock.advance(std::chrono::milliseconds(10));
    manager.addTriggerAnalyticsEvent("t-9", "campaign-2", nullptr);
    manager.setEnabled(false);
    EngineClock::waitUntilIdle();

    const std::vector<TestSupport::UploadedPackage> packages = host.packages();
    ASSERT_EQ(packages.size(), 1u);
    MobileAnalyticsProto::MobileAnalyticsPackage package;
    ASSERT_TRUE(TestSupport::parse(packages[0], package));
    ASSERT_EQ(package.triggeranalyticsevents_size(), 2);
    const auto& geofence = package.triggeranalyticsevents(0);
    EXPECT_EQ(geofence.triggerid(), "lobby-door");
    EXPECT_EQ(geofence.campaignid(), "");
    EXPECT_EQ(geofence.mobileeventtype(), MobileAnalyticsProto::MOBILE_EVENT_TYPE_CAMPAIGN_TRIGGER);
    EXPECT_DOUBLE_EQ(geofence.unixtime_ms(), calledAt);
    ASSERT_TRUE(geofence.has_position());
    EXPECT_EQ(geofence.position().buildingid(), 4);
    EXPECT_EQ(geofence.position().floorid(), 40);
    EXPECT_DOUBLE_EQ(geofence.position().x(), 12.5);
    EXPECT_FLOAT_EQ(geofence.position().accuracy(), 2.5F);
    EXPECT_DOUBLE_EQ(geofence.position().unixtime_ms(), 99.0);
    const auto& campaign = package.triggeranalyticsevents(1);
    EXPECT_EQ(campaign.campaignid(), "campaign-2");
    EXPECT_FALSE(campaign.has_position());
    EXPECT_DOUBLE_EQ(campaign.unixtime_ms(), calledAt + 10.0);
    Current::resetForTesting();
}

}  // namespace
}  // namespace VelnoraCpp
