/*
 * Checks a VLUserLocationManager from both ends: platform events go in through a fake location
 * source, and fixes, reports and beacon scans are read from a recording intake. source_->latest()
 * is the platform manager that the manager under test works with, used both to deliver events and
 * to see which updates and regions were asked for. Handling is asynchronous, so a test calls
 * settle() before it checks a result and pass() to move the time on. Settings, authorisation and
 * host state are put in place before the manager is made where its set-up has to see them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bridge/capture/VLUserLocationManager.h"
#include "platform/NotificationCenter.h"
#include "tests/bridge/capture/WirelessCaptureFakes.h"

namespace Velnora::CaptureTesting {
namespace {

using std::chrono::milliseconds;

// Each test makes its own manager as a local, so it is gone before the fixture's intake, to which
// it holds a plain pointer.
class VLUserLocationManagerTest : public WirelessCaptureTest {
  protected:
    std::shared_ptr<FakeLocationSource> source_ = std::make_shared<FakeLocationSource>();

    std::unique_ptr<VLUserLocationManager> makeManager() {
        auto manager =
            std::make_unique<VLUserLocationManager>(VLUserLocationManager::Dependencies{source_, &intake_});
        // Lets set-up finish, so that source_->latest() and the authorisation requests can be read
        // at once.
        settle();
        return manager;
    }
    // Settles after each single fix, so successive calls are handled in the order they are made.
    // Checks of an exact sequence depend on that.
    void deliver(double latitude) {
        source_->latest().deliverLocations({location(latitude)});
        settle();
    }
};

// Repeats each value in place and does not cycle through the list: {1, 2} twice gives {1, 1, 2,
// 2}.
std::vector<double> repeated(std::vector<double> values, int times) {
    std::vector<double> out;
    for (double v : values) out.insert(out.end(), times, v);
    return out;
}

TEST_F(VLUserLocationManagerTest, FixesHeldBackBeforeTheStoreIsUpdatedAreSentTenTimesEachAtTheStartUpFlush) {
    auto updated = std::make_shared<std::atomic<bool>>(false);
    // The test keeps a share of the flag, so it can switch the store to updated while the manager
    // is running.
    setPropertyInfosUpdated(updated);
    auto manager = makeManager();

    deliver(1.0);
    pass(milliseconds(1000));
    deliver(2.0);
    EXPECT_TRUE(intake_.fixes().empty());
    // Reports are passed on at once with their number of locations. Only the fixes are held back.
    EXPECT_EQ(intake_.reports(), (std::vector<size_t>{1, 1}));
    ASSERT_EQ(manager->cachedLocs().size(), 2U);
    ASSERT_NE(manager->currentLoc(), nullptr);
    EXPECT_DOUBLE_EQ(manager->currentLoc()->latitude, 2.0);

    // With the 1000 ms above this makes 4999 ms since the first fix, so the next millisecond is
    // the one that flushes.
    pass(milliseconds(3999));
    EXPECT_TRUE(intake_.fixes().empty()) << "the flush comes 5 s after the first fix";
    pass(milliseconds(1));
    EXPECT_EQ(intake_.latitudes(), repeated({1.0, 2.0}, VLUserLocationManager::kFlushRepeats));
    EXPECT_TRUE(manager->cachedLocs().empty());

    // Later fixes wait for the first fix that comes once the store is updated: it flushes them, then is
    // sent once; a fix after it is sent once.
    deliver(3.0);
    pass(milliseconds(10000));
    // Still the 2 x 10 from the flush: 3.0 has been waiting for 10 s and no timer sends it.
    EXPECT_EQ(intake_.fixes().size(), 20U) << "the start-up flush comes only once";
    updated->store(true);
    deliver(4.0);
    deliver(5.0);
    // The arrival of 4.0 flushes 3.0 ten times before 4.0 itself goes out once. With the first
    // flush that makes 32 fixes in all.
    std::vector<double> expected = repeated({1.0, 2.0, 3.0}, VLUserLocationManager::kFlushRepeats);
    expected.push_back(4.0);
    expected.push_back(5.0);
    EXPECT_EQ(intake_.latitudes(), expected);
    for (const auto& fix : intake_.fixes()) EXPECT_TRUE(fix.onGlobalQueue);
}

TEST_F(VLUserLocationManagerTest, AFixWhileTheStoreIsUpdatedIsSentOnceWithItsPosition) {
    setPropertyInfosUpdated(std::make_shared<std::atomic<bool>>(true));
    auto manager = makeManager();
    CLLocation fix = location(51.5, -0.12, 8.0);
    fix.floorLevel = 2;
    // Two locations in one report: the intake hears of a report of 2, but 40.0 never becomes a
    // fix.
    source_->latest().deliverLocations({location(40.0), fix});
    settle();
    // Waits out the start-up delay to show that a fix already sent is not sent again by the flush.
    pass(milliseconds(VLUserLocationManager::kStartupFlushDelay_ms));
    ASSERT_EQ(intake_.fixes().size(), 1U) << "only the last location of a report is handled";
    EXPECT_DOUBLE_EQ(intake_.fixes()[0].latitude, 51.5);
    EXPECT_DOUBLE_EQ(intake_.fixes()[0].longitude, -0.12);
    EXPECT_DOUBLE_EQ(intake_.fixes()[0].accuracy, 8.0);
    EXPECT_EQ(intake_.reports(), (std::vector<size_t>{2}));
    ASSERT_NE(manager->currentLoc(), nullptr);
    EXPECT_EQ(manager->currentLoc()->level, 2);
}

TEST_F(VLUserLocationManagerTest, TheCacheKeepsTheNewestFixesWhenTheStoreNeverReportsUpdated) {
    auto manager = makeManager();
    const size_t extra = 5;
    for (size_t i = 0; i < VLUserLocationManager::kMaxCachedFixes + extra; ++i) {
        // Not settled between deliveries, so the manager has to keep its limit while many fixes
        // are in progress.
        source_->latest().deliverLocations({location(static_cast<double>(i))});
    }
    settle();
    // The limit applies to the cache alone: each report still reaches the intake.
    EXPECT_EQ(intake_.reports().size(), VLUserLocationManager::kMaxCachedFixes + extra);
    const std::vector<VLGPSLoc> cached = manager->cachedLocs();
    ASSERT_EQ(cached.size(), VLUserLocationManager::kMaxCachedFixes);
    // Fix tasks may run side by side, so which fixes were the oldest in the cache is not fixed; each
    // fix is there at most once.
    std::set<double> distinct;
    for (const VLGPSLoc& fix : cached) distinct.insert(fix.latitude);
    EXPECT_EQ(distinct.size(), cached.size());
    // No time has passed, so the start-up flush is not due and nothing may have been sent.
    EXPECT_TRUE(intake_.fixes().empty());
}

TEST_F(VLUserLocationManagerTest, AReportWithoutLocationsIsPassedOnAndLoggedAsAnError) {
    auto manager = makeManager();
    source_->latest().deliverLocations({});
    settle();
    // The empty report is still counted, with size 0, and the missing location is then logged at
    // level 3.
    EXPECT_EQ(intake_.reports(), (std::vector<size_t>{0}));
    EXPECT_EQ(linesAt(3), (std::vector<std::string>{"cannot get the last location information"}));
    EXPECT_EQ(manager->currentLoc(), nullptr);

    source_->latest().deliverError(PlatformError{"kCLErrorDomain", 0, "location unknown"});
    settle();
    // A platform error is only logged, at level 2, and produces no fix.
    EXPECT_EQ(linesAt(2),
              (std::vector<std::string>{"Error Domain=kCLErrorDomain Code=0 \"location unknown\""}));
    EXPECT_TRUE(intake_.fixes().empty());
}

TEST_F(VLUserLocationManagerTest, UpdatesStartFromTheFirstAuthorisedStatusReport) {
    using Status = LocationAuthorizationStatus;
    struct Case {
        const char* name;
        Status status;
        bool locationServicesAllowed;
        bool updating;
        int alwaysRequests;
        int whenInUseRequests;
    };
    // The request counts cover set-up and the status report together. Comparing the rows shows
    // what the host switch does: turned off, it removes one request for always in either
    // authorised state (1 to 0, 2 to 1), yet updates start all the same.
    const Case cases[] = {
        // Set-up asks once for the status it reads; the report of that status may ask again.
        {"not determined", Status::NotDetermined, true, false, 0, 2},
        {"authorised always", Status::AuthorizedAlways, true, true, 1, 0},
        {"authorised when in use", Status::AuthorizedWhenInUse, true, true, 2, 0},
        {"denied", Status::Denied, true, false, 0, 1},
        {"restricted", Status::Restricted, true, false, 0, 1},
        {"authorised, host switched requests off", Status::AuthorizedAlways, false, true, 0, 0},
        {"when in use, host switched requests off", Status::AuthorizedWhenInUse, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the manager is made, because set-up already reads the status and acts on it.
        LocationAuthorization::setAuthorizationStatus(c.status);
        // The value is copied into the callback, so it does not depend on the loop's own case.
        VLLocationHostState::install({nullptr, [allowed = c.locationServicesAllowed] { return allowed; }});
        auto manager = makeManager();
        const LocationManager& platform = source_->latest();
        EXPECT_EQ(platform.isUpdatingLocation(), c.updating);
        // Updates may already be running on the platform here. isRunning() tells only whether the
        // engine has called for them.
        EXPECT_FALSE(manager->isRunning()) << "the engine has not asked";
        EXPECT_EQ(platform.alwaysAuthorizationRequests(), c.alwaysRequests);
        EXPECT_EQ(platform.whenInUseAuthorizationRequests(), c.whenInUseRequests);
        EXPECT_FALSE(platform.pausesLocationUpdatesAutomatically());
        EXPECT_EQ(platform.desiredAccuracy(), LocationManager::kAccuracyBestForNavigation);
        EXPECT_EQ(platform.distanceFilter(), LocationManager::kDistanceFilterNone);
        EXPECT_FALSE(platform.allowsBackgroundLocationUpdates());
    }
}

TEST_F(VLUserLocationManagerTest, BackgroundUpdatesAndTheirIndicatorNeedOffPremiseScanning) {
    for (const bool offPremise : {false, true}) {
        SCOPED_TRACE(offPremise ? "off-premise scanning allowed" : "off-premise scanning not allowed");
        // Stored before the manager is made, since the checks right after set-up expect it to have
        // been applied.
        UserDefaults::standard().setBool("VLAllowOffPremiseBackgroundLocationScanning", offPremise);
        auto manager = makeManager();
        EXPECT_EQ(source_->latest().allowsBackgroundLocationUpdates(), offPremise);
        EXPECT_EQ(source_->latest().showsBackgroundLocationIndicator(), offPremise);
    }
}

TEST_F(VLUserLocationManagerTest, StartAndStopFollowTheEngineAndTheApplication) {
    // Without authorisation nothing starts updates but the operations themselves.
    LocationAuthorization::setAuthorizationStatus(LocationAuthorizationStatus::Denied);
    auto manager = makeManager();
    const LocationManager& platform = source_->latest();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Runs one action, lets it settle and checks two separate things: `running` is what the engine
    // has asked for, `updating` is what the platform is doing.
    auto step = [&](const char* name, auto&& action, bool running, bool updating) {
        SCOPED_TRACE(name);
        action();
        settle();
        EXPECT_EQ(manager->isRunning(), running);
        EXPECT_EQ(platform.isUpdatingLocation(), updating);
    };
    step(
        "resume before any start", [&] { manager->resume(); }, false, false);
    step(
        "start while active", [&] { manager->start(); }, true, true);
    // Going to the background pauses the updates but keeps the engine's request, and that is what
    // lets the return to the foreground start them again.
    step(
        "to the background", [&] { center.post(UIApplicationDidEnterBackgroundNotification); }, true, false);
    step(
        "back to the foreground", [&] { center.post(UIApplicationWillEnterForegroundNotification); }, true,
        true);
    step(
        "stop", [&] { manager->stop(); }, false, false);
    // After a stop there is no request left, so the same notification starts nothing.
    step(
        "foreground after the stop", [&] { center.post(UIApplicationWillEnterForegroundNotification); },
        false, false);
    Application::setApplicationState(ApplicationState::Background);
    // The request is remembered but not carried out until the application comes to the foreground.
    step(
        "start in the background", [&] { manager->start(); }, true, false);
    Application::setApplicationState(ApplicationState::Active);
    step(
        "foreground after it", [&] { center.post(UIApplicationWillEnterForegroundNotification); }, true,
        true);
    // The steps up to the stop give Start, Stop, Start, Stop. The three after it add a single
    // Start between them, so a request that changes nothing on the platform is not logged twice.
    EXPECT_EQ(linesAt(1), (std::vector<std::string>{"Start Location Service", "Stop Location Service",
                                                    "Start Location Service", "Stop Location Service",
                                                    "Start Location Service"}));
}

TEST_F(VLUserLocationManagerTest, OffPremiseScanningKeepsUpdatesInTheBackground) {
    UserDefaults::standard().setBool("VLAllowOffPremiseBackgroundLocationScanning", true);
    auto manager = makeManager();
    manager->start();
    // With the setting off, this same notification would stop the updates, as the start and stop
    // test shows.
    NotificationCenter::defaultCenter().post(UIApplicationDidEnterBackgroundNotification);
    settle();
    EXPECT_TRUE(source_->latest().isUpdatingLocation());
}

TEST_F(VLUserLocationManagerTest, BeaconRegionsAreReplacedByEachStartAndClearedByTheStop) {
    auto manager = makeManager();
    const std::string first = "B9407F30-F5F8-466E-AFF9-25556B57FE6D";
    // Lower case on purpose: the region's identifier keeps the text as given, while its
    // proximityUUID comes out in upper case.
    const std::string second = "e2c56db5-dffb-48d2-b060-d0f5a71096e0";
    // The bad entry sits in the middle to show that it is skipped with a warning and the one after
    // it is still used.
    manager->startListeningBle({first, "not-a-uuid", second});
    settle();
    const std::vector<BeaconRegion> regions = manager->regions();
    ASSERT_EQ(regions.size(), 2U);
    EXPECT_EQ(regions[0].identifier, first);
    EXPECT_EQ(regions[1].identifier, second);
    EXPECT_EQ(regions[1].proximityUUID, "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");
    EXPECT_TRUE(regions[0].notifyOnEntry && regions[0].notifyOnExit && regions[0].notifyEntryStateOnDisplay);
    // The same regions are both monitored and ranged, in the order they were given.
    EXPECT_EQ(source_->latest().monitoredRegions(), regions);
    EXPECT_EQ(source_->latest().rangedRegions(), regions);
    EXPECT_EQ(linesAt(2), (std::vector<std::string>{"cannot range beacons of \"not-a-uuid\": not a UUID"}));

    // No stop comes before this start. The manager must drop the first set itself, or the platform
    // would go on ranging the first region.
    manager->startListeningBle({second});
    settle();
    ASSERT_EQ(manager->regions().size(), 1U);
    EXPECT_EQ(manager->regions()[0].identifier, second);
    EXPECT_EQ(source_->latest().rangedRegions(), manager->regions());
    // Only the last line is checked, because the warning about the bad entry is still in the log.
    EXPECT_EQ(linesAt(2).back(), "start listening ble, but has not stop the previous one yet. stop now.");

    manager->stopListeningBle();
    settle();
    EXPECT_TRUE(manager->regions().empty());
    EXPECT_TRUE(source_->latest().monitoredRegions().empty());
    EXPECT_TRUE(source_->latest().rangedRegions().empty());
}

TEST_F(VLUserLocationManagerTest, ARangingReportBecomesOneBeaconScan) {
    auto manager = makeManager();
    const BeaconRegion region = *BeaconRegion::make("B9407F30-F5F8-466E-AFF9-25556B57FE6D", "venue");
    const std::string uuid = region.proximityUUID;
    // The second beacon has a reading of 0 and must stay in the scan. Dropping it would leave two
    // entries and shift the third.
    source_->latest().deliverBeacons({{uuid, 1, 10, -60}, {uuid, 1, 11, 0}, {uuid, 2, 12, -75}}, region);
    source_->latest().deliverBeacons({}, region);
    settle();
    const auto scans = intake_.scans();
    ASSERT_EQ(scans.size(), 1U) << "an empty report sends nothing";
    ASSERT_EQ(scans[0].size(), 3U);
    const int64_t minors[] = {10, 11, 12};
    const double rss[] = {-60.0, 0.0, -75.0};
    // Position matters: the entries are expected in the order of the report.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scans[0][i].proximityUUID, uuid);
        EXPECT_EQ(scans[0][i].minor, minors[i]);
        EXPECT_DOUBLE_EQ(scans[0][i].rssMean, rss[i]) << "no reading is sent as 0";
        EXPECT_TRUE(scans[0][i].bssid.empty() && scans[0][i].ssid.empty());
    }
    EXPECT_EQ(scans[0][2].major, 2);
}

TEST(VLUserLocationManagerComparisonTest, ANewFixIsBetterWhenNewerOrMoreAccurate) {
    struct Case {
        const char* name;
        double dt_s;
        double newAccuracy_m;
        double currentAccuracy_m;
        bool better;
    };
    // The rows sit on both sides of the limits. For a fix 10 s newer, 60 m against 10 m is 50 m
    // worse and still accepted, while 61 m is rejected. A fix 121 s newer is not accepted for its
    // age alone: at 70 m against 10 m it loses. One 121 s older loses even with 1 m against 10 m.
    const Case cases[] = {
        {"much newer and accurate enough", 121, 49, 10, true},
        {"much newer at 50 m: accuracy rules, 40 m worse", 121, 50, 10, true},
        {"much newer at 50 m: accuracy rules, 60 m worse", 121, 70, 10, false},
        {"much older, even if more accurate", -121, 1, 10, false},
        {"older and more accurate", -10, 9, 10, true},
        {"same time, same accuracy", 0, 10, 10, false},
        {"newer, same accuracy", 10, 10, 10, true},
        {"newer, 50 m worse", 10, 60, 10, true},
        {"newer, 51 m worse", 10, 61, 10, false},
        {"older, less accurate", -10, 11, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLGPSLoc current;
        current.createdAt = 1000.0;
        current.accuracy = c.currentAccuracy_m;
        VLGPSLoc candidate;
        // A base of 1000 keeps the times positive: the oldest candidate is at 879.
        candidate.createdAt = 1000.0 + c.dt_s;
        candidate.accuracy = c.newAccuracy_m;
        EXPECT_EQ(VLUserLocationManager::isBetterLocation_comparedWith(&candidate, &current), c.better);
    }
    VLGPSLoc any;
    // With no current fix there is nothing to compare, so even a fix with no fields set counts as
    // better.
    EXPECT_TRUE(VLUserLocationManager::isBetterLocation_comparedWith(&any, nullptr));
}

}  // namespace
}  // namespace Velnora::CaptureTesting
