#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/data-capture/DataCaptureManager.h"
#include "engine/data-sources/data-capture/DataCaptureStream.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/facade/VelnoraPositioningCpp.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/service/VelnoraServiceManager.h"
#include "engine/swig-bridge/VelnoraInitializationCallback.h"
#include "tests/support/CallRecording.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataCapturePackages.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/IntakeRecorders.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ToastSink.h"

namespace VelnoraCpp {
namespace {

using namespace std::chrono_literals;
using TestSupport::ClockDriver;
using TestSupport::ClockKind;
using TestSupport::DataCapturePackageBuilder;
using TestSupport::StandardVenue;

// Recorded a day before the manual clock's start.
constexpr double kRecorded_ms = TestSupport::kManualStartUnix_ms - 86400.0 * 1000.0;
// A property the map data does not know: no synthetic fix, so the engine stays outside every property.
constexpr int32_t kUnknownProperty = 4242;

// The accelerometer samples the intake accepts, with their sensor times (ns).
class AccelerometerRecorder : public IRawSensorListener {
  public:
    static constexpr char kLogTag[] = "AccelerometerRecorder:";
    bool isBeingDestroyed() const override { return false; }
    std::string getLogTag() const override { return kLogTag; }
    void onRawSensorData(const SensorData& sample) override { sensorTimes.add(sample.getSensorTime_ns()); }
    TestSupport::Recorded<double> sensorTimes;
};

// The engine in data-capture mode replaying a package through the facade into the running intake, on
// the manual clock. The engine's own source requests reach the replay; a test may add its own through
// the facade, as the engine would.
class DataCaptureReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        TestSupport::resetDeveloperTools();
        property_ = TestSupport::installVenueDescription(*venue_);
        ASSERT_NE(property_, nullptr);
        maps_.serveVenue(*venue_, {StandardVenue::kBuilding1, StandardVenue::kBuilding2}, 3);
    }
    void TearDown() override {
        if (intake_ != nullptr) {
            intake_->unRegisterRawGpsCellularListener(&gps_);
            intake_->unRegisterWifiDataListener(&wifi_);
            intake_->unRegisterSensorDataListener(&accelerometer_);
        }
        facade_.reset();
        TestSupport::resetDeveloperTools();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
    }

    // Data-capture mode with `builder`'s package, location services started and the recorders on the intake.
    void startReplay(const DataCapturePackageBuilder& builder) {
        ByteArray bytes = builder.bytes();
        facade_->setDatabaseCallback(&maps_);
        facade_->setNetworkCallback(&maps_);
        facade_->initializeDataCapture(7, bytes, false);
        facade_->startLocationServices();
        ASSERT_NE(facade_->getVelnoraServiceManager(), nullptr);
        intake_ =
            dynamic_cast<DataSourceManager*>(facade_->getVelnoraServiceManager()->getDataSourceEvents());
        ASSERT_NE(intake_, nullptr);
        intake_->registerRawGpsCellularListener(&gps_);
        intake_->registerWifiDataListener(&wifi_);
        intake_->registerSensorDataListener(
            SensorDataListeningState::Builder().setListener(&accelerometer_).setAccelerometer().build());
    }

    // A recording made at `recorded_ms`: three seconds of sensors and scans, a satellite fix at the
    // property's centroid at 0.5 s, and a phone at rest from 3 s to `restEnd_ms`, sampled every 20 ms.
    DataCapturePackageBuilder fixThenRestingPhone(double recorded_ms, double restEnd_ms) const {
        DataCapturePackageBuilder builder =
            TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, recorded_ms);
        builder.restingPhone(recorded_ms + 3000.0, recorded_ms + restEnd_ms, 20.0);
        const LatLng centroid = MapCalc::toLatLng(property_->getCentroid());
        builder.gpsFix(recorded_ms + 500.0, centroid.getLatitude(), centroid.getLongitude(), 50.0f);
        return builder;
    }

    // Replays a recording made at `recorded_ms` whose fix places the engine in building 1, whose
    // controller asks for the sensors; the stop at 4 s stands for the engine's own stop request. Nothing
    // due before the engine listened (not before the fix placed it) reaches the intake, every sample due
    // while it listened does, at its recorded spacing, and nothing due after the stop does (the one due
    // at the stop itself was delivered as the clock reached it).
    void expectSamplesOnlyWhileTheEngineListens(double recorded_ms) {
        startReplay(fixThenRestingPhone(recorded_ms, 6000.0));
        clock_.pass(4000ms);
        facade_->stopListeningSensors();
        clock_.pass(3000ms);
        std::vector<double> since_ms;
        for (const double time_ns : accelerometer_.sensorTimes.all())
            since_ms.push_back(time_ns * 1e-6 - recorded_ms);
        ASSERT_GT(since_ms.size(), 10u);
        EXPECT_GT(since_ms.front(), 500.0);
        EXPECT_EQ(since_ms.back(), 4000.0);
        for (size_t i = 1; i < since_ms.size(); ++i) EXPECT_NEAR(since_ms[i] - since_ms[i - 1], 20.0, 1e-3);
    }

    // Another engine made and released in the middle of a pass of a recording made at `recorded_ms` (a
    // host or a test that replaces its engine object): its release resets the process-wide values, the
    // replay clock among them. The streams set the clock again from the next event and go on at the
    // recorded pace.
    void expectThePaceKeptAcrossAnotherEnginesRelease(double recorded_ms) {
        startReplay(fixThenRestingPhone(recorded_ms, 10000.0));
        clock_.pass(5000ms);
        const size_t beforeRelease = accelerometer_.sensorTimes.size();
        ASSERT_GT(beforeRelease, 10u);
        { const VelnoraPositioningCpp other; }
        clock_.pass(2000ms);
        const std::vector<double> times_ns = accelerometer_.sensorTimes.all();
        // One sample every 20 ms of the two seconds after the release, the first of them at the release.
        ASSERT_GE(times_ns.size(), beforeRelease + 99);
        ASSERT_LE(times_ns.size(), beforeRelease + 101);
        for (size_t i = beforeRelease + 1; i < times_ns.size(); ++i)
            EXPECT_NEAR((times_ns[i] - times_ns[i - 1]) * 1e-6, 20.0, 1e-3);
        EXPECT_TRUE(DataCaptureStream::isReplayClockSet());
    }

    TestSupport::ScopedMapData mapData_;
    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
    // Declared before the facade, which calls it until it is gone.
    TestSupport::FakeMapHost maps_;
    ClockDriver clock_{ClockKind::Manual};
    std::shared_ptr<PropertyInfo> property_;
    TestSupport::RawGpsRecorder gps_;
    TestSupport::WifiScanRecorder wifi_;
    AccelerometerRecorder accelerometer_;
    std::unique_ptr<VelnoraPositioningCpp> facade_ = std::make_unique<VelnoraPositioningCpp>();
    DataSourceManager* intake_ = nullptr;
};

// The signal stream of a recording without sensor samples sets the replay clock itself after its 400 ms
// wait, so its first events are due after the engine has asked for the satellite fixes. (With sensor
// samples, the sensor stream sets the clock at once, and events due at the very start may come before
// the engine listens: they are lost, as any event due while its source is off.)
DataCapturePackageBuilder withoutSensors(DataCapturePackageBuilder builder) {
    CalibrationProto::DataCapturePackage package = builder.package();
    package.clear_sensorevents();
    DataCapturePackageBuilder stripped(package.propertyid());
    for (const CalibrationProto::SignalEvent& event : package.signalevents()) stripped.signal(event);
    return stripped;
}

TEST_F(DataCaptureReplayTest, ARecordingWithoutFixReachesTheIntakeWithAFixAtThePropertysCentroid) {
    const double start_ms = TimeHelper::unixTime_ms();
    startReplay(
        withoutSensors(TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kRecorded_ms)));
    clock_.pass(3500ms);
    // Both synthetic fixes are due at the recording's start; on the manual clock they reach the intake at
    // the same moment, which takes the second as a repeat.
    const std::vector<TestSupport::RawFixCall> fixes = gps_.fixes.all();
    ASSERT_EQ(fixes.size(), 1u);
    const LatLng centroid = MapCalc::toLatLng(property_->getCentroid());
    EXPECT_EQ(fixes[0].fix.getTimestamp(), start_ms + 400.0);
    EXPECT_NEAR(fixes[0].fix.getX(), property_->getCentroid().getX(), 1e-3);
    EXPECT_NEAR(fixes[0].fix.getY(), property_->getCentroid().getY(), 1e-3);
    EXPECT_NEAR(fixes[0].fix.getAccuracy(1.0f / MapCalc::realToMapScaleFactor(centroid)), 50.0f, 1e-3f);
    EXPECT_FALSE(facade_->getDataCaptureManager()->isRunning());
}

TEST_F(DataCaptureReplayTest, TheSecondSyntheticFixComesBeforeTheRecordingsLastEvent) {
    DataCapturePackageBuilder builder(StandardVenue::kPropertyId);
    for (int second = 0; second <= 12; second += 4) builder.wifiScan(kRecorded_ms + 1000.0 * second, {});
    const double start_ms = TimeHelper::unixTime_ms();
    startReplay(builder);
    clock_.pass(12399ms);
    EXPECT_EQ(gps_.fixes.size(), 1u);
    clock_.pass(1ms);
    ASSERT_EQ(gps_.fixes.size(), 2u);
    EXPECT_EQ(gps_.fixes.all()[1].fix.getTimestamp(), start_ms + 12400.0);
}

TEST_F(DataCaptureReplayTest, SensorSamplesReachTheIntakeOnlyWhileTheEngineListens) {
    expectSamplesOnlyWhileTheEngineListens(kRecorded_ms);
}

TEST_F(DataCaptureReplayTest, ARecordingAheadOfTheDeviceClockIsPacedAsRecorded) {
    // The recording device's clock ran a day ahead: the replay offset is negative.
    expectSamplesOnlyWhileTheEngineListens(TestSupport::kManualStartUnix_ms + 86400.0 * 1000.0);
}

TEST_F(DataCaptureReplayTest, AnotherEngineReleasedMidPassLeavesARecordingAheadOfTheDeviceAtItsPace) {
    // Read with no offset, the sample waited for and every later one would be a day away.
    expectThePaceKeptAcrossAnotherEnginesRelease(TestSupport::kManualStartUnix_ms + 86400.0 * 1000.0);
}

TEST_F(DataCaptureReplayTest, AnEngineReleasedAfterItsReplacementStartedLeavesTheReplayAtItsPace) {
    // A host that replaces its engine object makes the new one before the old one goes; the old one's
    // release must leave the new one its map data (without it the fix places the engine nowhere and
    // the sensors are never asked for) and its replay clock.
    std::unique_ptr<VelnoraPositioningCpp> replaced =
        std::exchange(facade_, std::make_unique<VelnoraPositioningCpp>());
    const double recorded_ms = TestSupport::kManualStartUnix_ms + 86400.0 * 1000.0;
    startReplay(fixThenRestingPhone(recorded_ms, 6000.0));
    replaced.reset();
    clock_.pass(4000ms);
    const std::vector<double> times_ns = accelerometer_.sensorTimes.all();
    ASSERT_GT(times_ns.size(), 10u);
    EXPECT_GT(times_ns.front() * 1e-6 - recorded_ms, 500.0);
    for (size_t i = 1; i < times_ns.size(); ++i)
        EXPECT_NEAR((times_ns[i] - times_ns[i - 1]) * 1e-6, 20.0, 1e-3);
}

TEST_F(DataCaptureReplayTest, TheDeveloperDeviceTypeDecidesWhichWifiScansAreReplayed) {
    const struct {
        int32_t developerDevice;
        std::vector<double> delivered_s;
    } cases[] = {
        {0, {0, 10, 20, 30, 40, 50, 60, 70}},
        {1, {0, 30, 60}},
        {2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.developerDevice);
        DeveloperParams::device_type = c.developerDevice;
        DataCapturePackageBuilder builder(kUnknownProperty);
        for (int i = 0; i < 8; ++i)
            builder.wifiScan(kRecorded_ms + 10000.0 * i, {{"aa:00:00:00:00:01", -60}});
        facade_ = std::make_unique<VelnoraPositioningCpp>();
        startReplay(builder);
        TestSupport::WifiScanRecorder wifi;
        intake_->registerWifiDataListener(&wifi);
        facade_->startListeningWifi();
        const double start_ms = TimeHelper::unixTime_ms();
        clock_.pass(75000ms);
        intake_->unRegisterWifiDataListener(&wifi);
        std::vector<double> delivered;
        for (const auto& call : wifi.calls.all())
            delivered.push_back(std::round((call.time - start_ms) / 1000.0));
        EXPECT_EQ(delivered, c.delivered_s);
    }
}

// A host that starts location services from its start-up success, as the SDK does, and notes whether the
// data-capture manager existed when the success arrived.
class StartOnSuccess final : public VelnoraInitializationCallback {
  public:
    explicit StartOnSuccess(VelnoraPositioningCpp& facade) : facade_(facade) {}
    void onSuccess() override {
        managerAtSuccess = facade_.getDataCaptureManager() != nullptr;
        facade_.startLocationServices();
        ++successes;
    }
    void onStatusUpdate(SdkUpdateType) override {}
    void onFailure(SdkErrorType) override {}

    std::atomic<bool> managerAtSuccess{false};
    std::atomic<int> successes{0};

  private:
    VelnoraPositioningCpp& facade_;
};

TEST_F(DataCaptureReplayTest, AStartUpSuccessThatStartsLocationServicesAtOnceStartsTheReplay) {
    StartOnSuccess host(*facade_);
    DataCapturePackageBuilder builder =
        TestSupport::threeSecondsWithoutGps(StandardVenue::kPropertyId, kRecorded_ms);
    ByteArray bytes = builder.bytes();
    facade_->setDatabaseCallback(&maps_);
    facade_->setNetworkCallback(&maps_);
    facade_->setInitializationCallback(&host);
    facade_->initializeDataCapture(7, bytes, false);
    clock_.pass(1000ms);
    ASSERT_EQ(host.successes.load(), 1);
    EXPECT_TRUE(host.managerAtSuccess.load());
    ASSERT_NE(facade_->getDataCaptureManager(), nullptr);
    EXPECT_TRUE(facade_->getDataCaptureManager()->isRunning());
    facade_->stopLocationServices();
    clock_.pass(0ms);
    facade_->setInitializationCallback(nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
