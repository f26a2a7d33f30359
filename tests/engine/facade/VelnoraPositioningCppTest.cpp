// The engine facade: the one-shot initialisation report, the calibration initialiser without its
// callback, the feed gate (and feeds racing a stop), the throttle table and kiosk forwarding.

#include "engine/facade/VelnoraPositioningCpp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/KioskManager.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/interfaces/IDataSourceEvents.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/data-sources/signals/gps-cellular/IRawGpsCellularListener.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/TestingModuleCallback.h"
#include "engine/geometry/models/positioning-models/LatLng.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FacadeHost.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FacadeHost;

class FacadeTest : public testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
        TestSupport::resetMapData();
    }
    void TearDown() override {
        facade_.reset();
        TestSupport::resetMapData();
        DeveloperParams::resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    VelnoraPositioningCpp& makeFacade() {
        facade_ = std::make_unique<VelnoraPositioningCpp>();
        host_.registerWith(*facade_);
        return *facade_;
    }

    // The intake of the running service manager, as the listener registry the tests record from.
    IDataSourceListeners* intake() {
        VelnoraServiceManager* service = facade_->getVelnoraServiceManager();
        return service == nullptr ? nullptr
                                  : dynamic_cast<IDataSourceListeners*>(service->getDataSourceEvents());
    }

    FacadeHost host_;
    std::unique_ptr<VelnoraPositioningCpp> facade_;
};

std::vector<std::string> kinds(const std::vector<FacadeHost::Report>& reports) {
    std::vector<std::string> result;
    for (const auto& report : reports) result.push_back(report.kind + ":" + std::to_string(report.code));
    return result;
}

// A success reported once is final: a later failure only logs, with the skip note; status updates stop.
TEST_F(FacadeTest, OnlyTheLastEnginesReleaseResetsTheProcessWideState) {
    // A host that replaces its engine makes the new one before the old one goes.
    auto older = std::make_unique<VelnoraPositioningCpp>();
    VelnoraPositioningCpp& newer = makeFacade();
    newer.setDeviceType(Common::DEVICE_ANDROID, "user", "14");
    Current::property_id.store(7);
    older.reset();
    EXPECT_EQ(Current::device_type, Common::DEVICE_ANDROID);
    EXPECT_EQ(Current::property_id.load(), 7);
    EXPECT_EQ(Current::os_version_code.get(), "14");
    facade_.reset();
    EXPECT_EQ(Current::device_type, 0);
    EXPECT_EQ(Current::property_id.load(), -1);
}

TEST_F(FacadeTest, TheInitialisationReportSendsOneSuccessFromTheFacadeQueue) {
    VelnoraPositioningCpp& facade = makeFacade();
    facade.onPropertyListDownloadStatusUpdate(SDK_FETCHING_PROPERTY_LIST);
    facade.onPropertyListDownloadSuccess();
    EngineClock::waitUntilIdle();
    testing::internal::CaptureStdout();
    facade.onPropertyListDownloadFailure(SDK_NETWORK_ERROR);
    facade.onPropertyListDownloadStatusUpdate(SDK_FETCHING_PROPERTY_LIST);
    facade.onPropertyListDownloadSuccess();
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(
        kinds(host_.reports.all()),
        (std::vector<std::string>{"update:" + std::to_string(SDK_FETCHING_PROPERTY_LIST), "success:0"}));
    EXPECT_EQ(
        TestSupport::countOf(log,
                             "Failed to download Property List due to Error Network Error. Trying local "
                             "database.  -> Skipped (already sent init success)"),
        1u);
    for (const auto& report : host_.reports.all()) EXPECT_NE(report.thread, std::this_thread::get_id());
}

// Failures with an empty store report one failure; a later success is still reported. With properties in
// the store, a failed download reports success.
TEST_F(FacadeTest, FailuresReportOnceAndTheStoredListCountsAsSuccess) {
    {
        VelnoraPositioningCpp& facade = makeFacade();
        facade.onPropertyListDownloadFailure(SDK_NETWORK_ERROR);
        facade.onPropertyListDownloadFailure(SDK_NETWORK_ERROR);
        facade.onPropertyListDownloadSuccess();
        EngineClock::waitUntilIdle();
        EXPECT_EQ(kinds(host_.reports.all()),
                  (std::vector<std::string>{"failure:" + std::to_string(SDK_NETWORK_ERROR), "success:0"}));
    }
    facade_.reset();
    TestSupport::resetMapData();

    FacadeHost host;
    TestSupport::FakeMapHost maps;
    const auto venue = TestSupport::standardVenue();
    maps.setStorePropertyList({venue->descriptionJson()});
    VelnoraPositioningCpp facade;
    host.registerWith(facade);
    facade.setDatabaseCallback(&maps);
    facade.onPropertyListDownloadFailure(SDK_NETWORK_ERROR);
    EngineClock::waitUntilIdle();
    EXPECT_EQ(kinds(host.reports.all()), (std::vector<std::string>{"success:0"}));
}

// Without a calibration callback the calibration initialiser refuses, keeps the mode and reports the
// missing callback once, on the caller's thread.
TEST_F(FacadeTest, CalibrationWithoutItsCallbackIsRefusedAndReportedOnce) {
    VelnoraPositioningCpp& facade = makeFacade();
    EXPECT_FALSE(facade.initializeCalibration());
    EXPECT_FALSE(facade.initializeCalibration());
    EXPECT_EQ(Current::sdk_mode, 1);
    const auto reports = host_.reports.all();
    ASSERT_EQ(kinds(reports), (std::vector<std::string>{"failure:11"}));
    EXPECT_EQ(reports[0].thread, std::this_thread::get_id());
}

// Feeds reach the intake only between the start and the stop of location services; an empty motion
// sample is dropped; a scan is copied, so the host's list and the intake's are separate objects.
TEST_F(FacadeTest, FeedsReachTheIntakeOnlyWhileLocationServicesRun) {
    VelnoraPositioningCpp& facade = makeFacade();
    const std::vector<WifiData> scan{WifiData("02:00:00:00:00:01", "net", -60.0f)};
    facade.addWifiData(scan);
    facade.addGpsCellularData(LatLng(1.0, 1.0), 10.0f);

    facade.startLocationServices();
    IDataSourceListeners* listeners = intake();
    ASSERT_NE(listeners, nullptr);
    TestSupport::WifiScanRecorder wifi;
    TestSupport::RawGpsRecorder gps;
    listeners->registerWifiDataListener(&wifi);
    listeners->registerRawGpsCellularListener(&gps);
    facade.addWifiData(scan);
    facade.addWifiData({});
    facade.addGpsCellularData(LatLng(1.0, 1.0), 10.0f);
    facade.addGpsCellularData(LatLng(NAN, 1.0), 10.0f);  // not a fix: dropped at the facade
    facade.addSensorData(Common::ACCELEROMETER, 1.0, {}, 3);
    EngineClock::waitUntilIdle();
    const auto calls = wifi.calls.all();
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[0].scan->size(), 1u);
    EXPECT_EQ((*calls[0].scan)[0]->getBssid(), "02:00:00:00:00:01");
    EXPECT_NE(static_cast<const void*>((*calls[0].scan)[0].get()), static_cast<const void*>(&scan[0]));
    EXPECT_TRUE(calls[1].scan->empty());
    EXPECT_EQ(gps.fixes.size(), 1u);
    listeners->unRegisterWifiDataListener(&wifi);
    listeners->unRegisterRawGpsCellularListener(&gps);

    facade.stopLocationServices();
    EXPECT_EQ(facade.getVelnoraServiceManager(), nullptr);
    facade.addWifiData(scan);  // no intake: ignored without a crash
}

// The host's latest fix fed before location services start (a host that feeds as soon as the start-up
// succeeds) reaches the intake at the start, with the time it was fed at; one fed more than 30 s
// before the start does not.
TEST_F(FacadeTest, TheLatestFixFedBeforeTheStartReachesTheIntakeWhenItIsRecent) {
    ManualClock clock(TestSupport::kManualStartUnix_ms);
    struct Case {
        const char* name;
        int64_t ageAtStart_ms;
        bool delivered;
    };
    for (const Case& c : {Case{"recent", 29000, true}, Case{"stale", 30001, false}}) {
        SCOPED_TRACE(c.name);
        VelnoraPositioningCpp& facade = makeFacade();
        facade.addGpsCellularData(LatLng(1.0, 1.0), 10.0f);
        const double fedAt = TimeHelper::unixTime_ms();
        facade.addGpsCellularData(LatLng(2.0, 3.0), 12.0f);
        clock.advance(std::chrono::milliseconds(c.ageAtStart_ms));
        facade.startLocationServices();
        IDataSourceListeners* listeners = intake();
        ASSERT_NE(listeners, nullptr);
        const std::optional<RawGpsCellularFix> latest = listeners->latestRawGpsCellularFix();
        ASSERT_EQ(latest.has_value(), c.delivered);
        if (c.delivered) {
            EXPECT_DOUBLE_EQ(latest->fix.getTimestamp(), fedAt);
            EXPECT_NEAR(latest->fix.getAccuracy(), 12.0f, 0.1f);  // map metres, near the real ones here
        }
        facade.stopLocationServices();
        facade_.reset();
    }
}

// Capture threads feed while the host stops location services: the stop detaches the intake and waits
// for the feeds in flight before it destroys the service manager (AddressSanitizer and ThreadSanitizer
// catch a feed reaching a destroyed intake).
TEST_F(FacadeTest, FeedsRacingAStopNeverReachADestroyedIntake) {
    VelnoraPositioningCpp& facade = makeFacade();
    for (int round = 0; round < 3; ++round) {
        facade.startLocationServices();
        std::atomic<bool> stop{false};
        std::vector<std::thread> capture;
        for (int t = 0; t < 4; ++t) {
            capture.emplace_back([&facade, &stop, t] {
                const std::vector<WifiData> scan{
                    WifiData("02:00:00:00:00:0" + std::to_string(t), "net", -60.0f)};
                double time_ns = 0.0;
                while (!stop.load()) {
                    facade.addWifiData(scan);
                    facade.addSensorData(Common::ACCELEROMETER, time_ns += 1e7, {0.0f, 0.0f, 9.81f}, 3);
                    facade.addGpsCellularData(LatLng(0.0001, 0.0001), 8.0f);
                    facade.onForeground();
                }
            });
        }
        std::this_thread::yield();
        facade.stopLocationServices();
        stop.store(true);
        for (auto& thread : capture) thread.join();
        EXPECT_EQ(facade.getVelnoraServiceManager(), nullptr);
    }
}

// The throttle table: 0 marks the data unreliable, 2, 3 and 4 reliable, each change followed by one
// validity report; the same mode again and "unknown" after 0 report nothing.
TEST_F(FacadeTest, ThrottleChangesMarkTheDataAndReportTheBlueDotValidityOnce) {
    VelnoraPositioningCpp& facade = makeFacade();
    facade.startLocationServices();
    EngineClock::waitUntilIdle();
    struct Step {
        ThrottleMode mode;
        std::optional<bool> unreliable;  // Current::isReceivingUnreliableData afterwards
        size_t reports;                  // validity reports caused by this call
    };
    const std::vector<Step> steps = {
        {SCANNING_UNAVAILABLE, true, 1}, {SCANNING_UNAVAILABLE, true, 0}, {UNKNOWN_THROTTLE, true, 0},
        {THROTTLED, false, 1},           {UNTHROTTLED_SCANS, false, 1},   {UNTHROTTLED_SYSTEM, false, 1},
    };
    for (const Step& step : steps) {
        const size_t before = host_.validity.size();
        facade.updateThrottleStatus(step.mode);
        EXPECT_EQ(host_.validity.size() - before, step.reports) << "mode " << step.mode;
        EXPECT_EQ(Current::isReceivingUnreliableData(), step.unreliable) << "mode " << step.mode;
        EXPECT_EQ(Current::getWifiThrottleMode(), step.mode);
    }
    facade.stopLocationServices();
}

// In kiosk mode the host sees the kiosk position instead of the computed one, never an animation frame,
// and the visibility as usual; without a kiosk position nothing is shown.
TEST_F(FacadeTest, KioskModeShowsTheKioskPositionAndNoAnimation) {
    VelnoraPositioningCpp& facade = makeFacade();
    Position kiosk(1, 1, 10, 20.0, 25.0, 3.0f, 1000.0);
    facade.initializeKiosk(kiosk, false);
    auto computed = std::make_shared<const Position>(1, 1, 10, 30.0, 25.0, 5.0f, 2000.0);
    facade.onPositionChange(computed);
    facade.onPositionAnimationEvent(computed, true);
    facade.setPositionVisibility(true);
    const auto shown = host_.positions.all();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0].position->getX(), 20.0);
    EXPECT_EQ(host_.animationFrames.size(), 0u);
    EXPECT_EQ(host_.visibility.size(), 1u);

    facade.getKioskManager()->setVerifyPosition(true);  // no engine estimate yet: not confirmed
    facade.onPositionChange(computed);
    EXPECT_EQ(host_.positions.size(), 1u);
}

// Nearby properties reach the host as a set (each id once); nearby buildings are not forwarded.
TEST_F(FacadeTest, NearbyPropertiesReachTheHostOnceEach) {
    VelnoraPositioningCpp& facade = makeFacade();
    facade.addNearbyProperties({3, 1, 3});
    facade.addNearbyBuildings({5});
    facade.removeNearbyProperties({1});
    ASSERT_EQ(host_.nearbyAdded.size(), 1u);
    EXPECT_EQ(*host_.nearbyAdded.last(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(*host_.nearbyRemoved.last(), (std::vector<int32_t>{1}));
}

// Map-data parsing answers null or "" for bytes that are not the message; a file id is read from either
// style container.
TEST_F(FacadeTest, MapDataParsingRefusesBytesThatAreNotTheMessage) {
    VelnoraPositioningCpp& facade = makeFacade();
    ByteArray empty;
    EXPECT_EQ(facade.deserializePropertyData(empty), nullptr);
    EXPECT_EQ(facade.deserializeBuildingData(empty), nullptr);
    EXPECT_EQ(facade.deserializeCartoCssFilerId(empty), "");
    ByteArray garbage(std::vector<uint8_t>{0xff, 0xff, 0xff});
    EXPECT_EQ(facade.deserializePropertyData(garbage), nullptr);
    EXPECT_EQ(facade.deserializeCartoCssFilerId(garbage), "");

    PositioningProto::BuildingCartoCssZipFile file;
    file.set_filerid("style-7");
    const std::string encoded = file.SerializeAsString();
    ByteArray bytes(encoded.data(), encoded.size());
    EXPECT_EQ(facade.deserializeCartoCssFilerId(bytes), "style-7");
}

// The map-data manager outlives the facade: once the facade is gone, a load finds no store or server
// (and reaches none of the facade's released managers) instead of using them.
TEST_F(FacadeTest, AfterTheFacadeIsGoneMapDataLoadsReachNoReleasedManager) {
    TestSupport::FakeMapHost maps;
    const auto venue = TestSupport::standardVenue();
    maps.serveVenue(*venue, {TestSupport::StandardVenue::kBuilding1}, 3);
    VelnoraPositioningCpp& facade = makeFacade();
    facade.setDatabaseCallback(&maps);
    facade.setNetworkCallback(&maps);
    facade_.reset();
    EXPECT_EQ(
        MapDataManager::getInstance()->getOrDownloadBuildingDataUi(TestSupport::StandardVenue::kBuilding1),
        nullptr);
    EXPECT_EQ(
        MapDataManager::getInstance()->getOrDownloadPropertyData(TestSupport::StandardVenue::kPropertyId),
        nullptr);
}

// A host's developer-output receiver that keeps the channels it was handed.
class PlotReceiver final : public TestingModuleCallback {
  public:
    void onToastMessage(std::string) override {}
    void onUpdate(const std::string& key, const std::string&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        keys_.push_back(key);
    }
    std::vector<std::string> keys() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return keys_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> keys_;
};

// Each engine's registrations with the engine-wide managers live as long as that engine: when an engine is
// made and released while an older one runs, the older one goes on loading map data through its own store
// and server and gets its developer output; when the older one goes first, the newer one keeps its own.
TEST_F(FacadeTest, EachEnginesRegistrationsLiveAsLongAsThatEngineInEitherReleaseOrder) {
    const auto venue = TestSupport::standardVenue();
    for (const bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst ? "the newer engine released first" : "the older engine released first");
        TestSupport::FakeMapHost olderMaps, newerMaps;
        PlotReceiver olderPlots, newerPlots;
        for (TestSupport::FakeMapHost* maps : {&olderMaps, &newerMaps}) {
            maps->serveVenue(*venue, {TestSupport::StandardVenue::kBuilding1}, 3);
            maps->setStorePropertyList({venue->descriptionJson()});
        }
        auto older = std::make_unique<VelnoraPositioningCpp>();
        older->setDatabaseCallback(&olderMaps);
        older->setNetworkCallback(&olderMaps);
        older->setTestModuleCallback(&olderPlots);
        auto newer = std::make_unique<VelnoraPositioningCpp>();
        newer->setDatabaseCallback(&newerMaps);
        newer->setNetworkCallback(&newerMaps);
        newer->setTestModuleCallback(&newerPlots);
        (newerFirst ? newer : older).reset();
        const TestSupport::FakeMapHost& survivorMaps = newerFirst ? olderMaps : newerMaps;
        const PlotReceiver& survivorPlots = newerFirst ? olderPlots : newerPlots;
        const PlotReceiver& releasedPlots = newerFirst ? newerPlots : olderPlots;
        const TestSupport::FakeMapHost& releasedMaps = newerFirst ? newerMaps : olderMaps;

        EXPECT_NE(MapDataManager::getInstance()->getPropertyInfo(TestSupport::StandardVenue::kPropertyId),
                  nullptr);
        EXPECT_FALSE(survivorMaps.callLog().empty());
        EXPECT_TRUE(releasedMaps.callLog().empty()) << releasedMaps.callLog().front();
        DeveloperManager::getInstance()->update("plot", "{}");
        DeveloperManager::getInstance()->flush();
        EXPECT_EQ(survivorPlots.keys(), std::vector<std::string>{"plot"});
        EXPECT_TRUE(releasedPlots.keys().empty());

        older.reset();
        newer.reset();
        // With no engine left, nothing is reached.
        DeveloperManager::getInstance()->update("after", "{}");
        DeveloperManager::getInstance()->flush();
        EXPECT_EQ(survivorPlots.keys(), std::vector<std::string>{"plot"});
        TestSupport::resetMapData();
    }
}

}  // namespace
}  // namespace VelnoraCpp
