// The live motion capture against fake platform services: which samples reach the intake (type, values
// as single-precision numbers, accuracy), the order in which the services are started and stopped, the
// heading's accuracy codes and notification, the missing-sensor list and the adapter over the core.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/capture/VLLocationHostState.h"
#include "bridge/capture/VLMotionCore.h"
#include "bridge/capture/VLVelnoraSensors.h"
#include "bridge/support/BridgeVLCoreNotificationManager.h"
#include "bridge/support/BridgeVelnoraCoreSyncApiSensors.h"
#include "bridge/wrapper/VLVelnoraLib.h"
#include "engine/utils/tools/EngineClock.h"
#include "platform/LocationAuthorization.h"
#include "platform/PlatformDevice.h"
#include "tests/bridge/capture/MotionFakes.h"
#include "tests/support/RecordingBridgeServices.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp::TestSupport {
namespace {

using Velnora::VLMotionCore;
using Velnora::VLVelnoraSensors;
using SensorType = Common::SensorType;

// The "dataCapture.updated" posts with their two user-info values.
class RecordingNotifications : public Velnora::BridgeVLCoreNotificationManager {
  public:
    struct Post {
        int64_t type;
        std::optional<double> originalAccuracy;
        std::optional<int64_t> accuracyCode;
    };
    void postNotification(int64_t type) override { posts.add(Post{type, std::nullopt, std::nullopt}); }
    void postNotificationWithInfo(int64_t type, std::optional<Velnora::NotificationUserInfo> info) override {
        Velnora::Notification n{"", std::move(info)};
        const double* original = n.value<double>(std::string(VLMotionCore::kOriginalHeadingAccuracyKey));
        const int64_t* code = n.value<int64_t>(std::string(VLMotionCore::kHeadingAccuracyKey));
        posts.add(Post{type, original ? std::optional<double>(*original) : std::nullopt,
                       code ? std::optional<int64_t>(*code) : std::nullopt});
    }
    Recorded<Post> posts;
};

std::vector<double> asFloats(std::initializer_list<double> values) {
    std::vector<double> out;
    for (double v : values) out.push_back(static_cast<float>(v));
    return out;
}

class MotionCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Velnora::LocationAuthorization::reset();
        Velnora::PlatformDevice::current().reset();
        Velnora::BridgeVLCoreNotificationManager::install(notifications_);
    }
    void TearDown() override {
        core_.reset();
        EngineClock::waitUntilIdle();
        Velnora::BridgeVLCoreNotificationManager::install(nullptr);
        Velnora::LocationAuthorization::reset();
    }

    std::shared_ptr<VLMotionCore> makeCore() {
        core_ = VLMotionCore::create(device_.platform());
        return core_;
    }
    // Runs the capture's queued work (operation queue, main queue, heading queue) to its end.
    static void settle() { EngineClock::waitUntilIdle(); }

    std::vector<CapturedSample> samples() const { return device_.intake->samples.all(); }

    ScopedBridgeServices services_;
    std::shared_ptr<RecordingNotifications> notifications_ = std::make_shared<RecordingNotifications>();
    FakeMotionDevice device_;
    std::shared_ptr<VLMotionCore> core_;
};

TEST_F(MotionCaptureTest, EverySourceSendsItsValuesAsSinglePrecisionWithAccuracyGood) {
    makeCore()->startAllSensors();
    settle();
    ASSERT_TRUE(device_.motion->deliverAccelerometer(Velnora::AccelerometerData{{0.1, -0.2, -1.0000001}}));
    settle();
    ASSERT_TRUE(
        device_.motion->deliverDeviceMotion(Velnora::DeviceMotion{{0.3, 0.4, -0.5}, {0.01, -0.02, -0.99}}));
    settle();
    ASSERT_TRUE(device_.altimeter->deliver(Velnora::AltitudeData{1.5, 101.325}));
    settle();
    ASSERT_TRUE(device_.heading->deliver(Velnora::HeadingReading{21.3, -4.7, -40.1, 90.0, 10.0}));
    settle();

    const std::vector<CapturedSample> expected{
        {SensorType::ACCELEROMETER, asFloats({0.1, -0.2, -1.0000001}), 2},
        {SensorType::GYROSCOPE, asFloats({0.3, 0.4, -0.5}), 2},
        {SensorType::GRAVITY, asFloats({0.01, -0.02, -0.99}), 2},
        {SensorType::BAROMETER, asFloats({101.325}), 2},
        {SensorType::MAGNETOMETER, asFloats({21.3, -4.7, -40.1}), 2},
    };
    EXPECT_EQ(samples(), expected);
    // The raw magnetometer is not part of the start-all sequence.
    EXPECT_FALSE(device_.motion->deliverMagnetometer(Velnora::MagnetometerData{{1, 2, 3}}));
}

TEST_F(MotionCaptureTest, TheRawMagnetometerSendsTypeThreeWhileStarted) {
    const auto core = makeCore();
    core->startMagnetometer();
    ASSERT_TRUE(device_.motion->deliverMagnetometer(Velnora::MagnetometerData{{12.5, -3.25, 40.0}}));
    settle();
    core->stopMagnetometer();
    EXPECT_FALSE(device_.motion->deliverMagnetometer(Velnora::MagnetometerData{{1, 2, 3}}));
    EXPECT_EQ(samples(), (std::vector<CapturedSample>{{SensorType::MAGNETOMETER, {12.5, -3.25, 40.0}, 2}}));
    const std::vector<std::string> expected{"magnetometerInterval 0.01", "startMagnetometer",
                                            "stopMagnetometer"};
    EXPECT_EQ(device_.log.lines(), expected);
}

TEST_F(MotionCaptureTest, StartAllAndStopAllDriveTheServicesInOrder) {
    const auto core = makeCore();
    core->startAllSensors();
    settle();
    core->stopAllSensors();
    settle();
    const std::vector<std::string> expected{
        "accelerometerInterval 0.01", "startAccelerometer", "deviceMotionInterval 0.01",
        "showsDeviceMovementDisplay yes", "startDeviceMotion", "startAltimeter",
        // The heading start, on the main queue.
        "heading#1 made", "heading#1 accuracy navigation", "heading#1 distanceFilter -1",
        "heading#1 headingFilter -1", "heading#1 requestAlways", "heading#1 headingFilter 0",
        "heading#1 start", "stopAccelerometer", "stopDeviceMotion", "stopAltimeter", "heading#1 stop"};
    EXPECT_EQ(device_.log.lines(), expected);
}

TEST_F(MotionCaptureTest, WithoutASwitchOfItsOwnTheHeadingReadsTheHostsLocationServicesSwitch) {
    const auto requests = [this] {
        const std::vector<std::string> lines = device_.log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("requestAlways") != std::string::npos;
        });
    };
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        Velnora::VLLocationHostState::install({{}, [allowed] { return allowed; }});
        const auto before = requests();
        VLMotionCore::Platform platform = device_.platform();
        platform.enableLocationServices = nullptr;
        core_ = VLMotionCore::create(platform);
        core_->startHeadingUpdate();
        settle();
        EXPECT_EQ(requests() - before, allowed ? 1 : 0);
        Velnora::VLLocationHostState::resetForTesting();
    }
}

TEST_F(MotionCaptureTest, StopBeforeAnyStartOnlyStopsTheAltimeter) {
    makeCore()->stopAllSensors();
    settle();
    EXPECT_EQ(device_.log.lines(), (std::vector<std::string>{"stopAltimeter"}));
}

TEST_F(MotionCaptureTest, EveryHeadingStartMakesANewManager) {
    Velnora::LocationAuthorization::setAuthorizationStatus(Velnora::LocationAuthorizationStatus::Denied);
    device_.enableLocationServices = false;
    const auto core = makeCore();
    core->startHeadingUpdate();
    core->startHeadingUpdate();
    settle();
    const std::vector<std::string> lines = device_.log.lines();
    EXPECT_EQ(device_.heading->madeCount(), 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "heading#1 released"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "heading#2 start"), 1);
    // Denied authorisation warns and carries on; the setting off asks for no authorisation.
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("requestAlways") != std::string::npos; }),
        0);
    int warnings = 0;
    for (const auto& line : services_->lines())
        if (line.level == 2 && line.message == "Location Service Not Enabled!") ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(device_.heading->askCalibration());
}

TEST_F(MotionCaptureTest, HeadingAccuracyGivesTheCodeAndTheNotification) {
    struct Case {
        double accuracy;
        std::optional<int32_t> code;  // nothing: dropped
    };
    const Case cases[] = {{0.0, 2},  {15.0, 2},  {15.01, 1},           {45.0, 1},
                          {45.5, 0}, {180.0, 0}, {-1.0, std::nullopt}, {std::nan(""), std::nullopt}};
    makeCore()->startHeadingUpdate();
    settle();
    size_t expectedPosts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy);
        const size_t before = device_.intake->samples.size();
        ASSERT_TRUE(device_.heading->deliver(Velnora::HeadingReading{1.0, 2.0, 3.0, 0.0, c.accuracy}));
        settle();
        if (!c.code) {
            EXPECT_EQ(device_.intake->samples.size(), before);
            EXPECT_EQ(notifications_->posts.size(), expectedPosts);
            continue;
        }
        ++expectedPosts;
        ASSERT_EQ(notifications_->posts.size(), expectedPosts);
        const auto post = *notifications_->posts.last();
        EXPECT_EQ(post.type, 24);
        EXPECT_EQ(post.originalAccuracy, c.accuracy);
        EXPECT_EQ(post.accuracyCode, *c.code);
        EXPECT_EQ(device_.intake->samples.last(),
                  (CapturedSample{SensorType::MAGNETOMETER, {1.0, 2.0, 3.0}, *c.code}));
    }
}

TEST_F(MotionCaptureTest, UpdatesWithoutDataAreDroppedWithAWarning) {
    makeCore()->startAllSensors();
    settle();
    ASSERT_TRUE(device_.motion->deliverAccelerometer(std::nullopt));
    ASSERT_TRUE(device_.motion->deliverDeviceMotion(std::nullopt));
    ASSERT_TRUE(device_.altimeter->deliver(std::nullopt));
    settle();
    EXPECT_TRUE(samples().empty());
    std::vector<std::string> warnings;
    for (const auto& line : services_->lines())
        if (line.level == 2) warnings.push_back(line.message);
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{"cannot start accelerometer data, error: no data",
                                                  "cannot start barometer data, error: (null)",
                                                  "cannot start device motion data, error: no data"}));
}

TEST_F(MotionCaptureTest, MissingSensorsFollowTheDevice) {
    struct Case {
        const char* name;
        bool motionManager, accelerometer, deviceMotion, altimeter, heading;
        std::vector<SensorType> missing;
    };
    const std::vector<Case> cases{
        {"everything", true, true, true, true, true, {}},
        {"no accelerometer", true, false, true, true, true, {SensorType::ACCELEROMETER}},
        {"no device motion", true, true, false, true, true, {SensorType::GYROSCOPE, SensorType::GRAVITY}},
        {"no barometer", true, true, true, false, true, {SensorType::BAROMETER}},
        {"no compass", true, true, true, true, false, {SensorType::MAGNETOMETER}},
        {"nothing",
         true,
         false,
         false,
         false,
         false,
         {SensorType::ACCELEROMETER, SensorType::GYROSCOPE, SensorType::GRAVITY, SensorType::BAROMETER,
          SensorType::MAGNETOMETER}},
        {"no motion manager", false, false, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMotionDevice device;
        device.motion->accelerometerAvailable = c.accelerometer;
        device.motion->deviceMotionAvailable = c.deviceMotion;
        device.altimeter->available = c.altimeter;
        device.heading->available = c.heading;
        VLMotionCore::Platform platform = device.platform();
        if (!c.motionManager) platform.motion = nullptr;
        EXPECT_EQ(VLMotionCore::create(platform)->getMissedAvailability(), c.missing);
    }
}

TEST_F(MotionCaptureTest, ADeviceWithoutBarometerStartsTheOtherSources) {
    device_.altimeter->available = false;
    const auto core = makeCore();
    core->startAllSensors();
    core->stopAllSensors();
    settle();
    const std::vector<std::string> lines = device_.log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "startAltimeter"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "stopAltimeter"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "startAccelerometer"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "heading#1 start"), 1);
}

TEST_F(MotionCaptureTest, TheAdapterSwitchesTheCoreAndNeverDeliversItself) {
    device_.altimeter->available = false;
    VLVelnoraSensors sensors(makeCore());
    EXPECT_EQ(sensors.getMissedAvailability(), (std::vector<SensorType>{SensorType::BAROMETER}));
    sensors.startListening();
    EXPECT_TRUE(sensors.isListening());
    sensors.addSensorData(SensorType::ACCELEROMETER, 1.0, {1.0f, 2.0f, 3.0f}, 2);
    settle();
    EXPECT_TRUE(samples().empty());
    EXPECT_TRUE(device_.motion->isAccelerometerActive());
    sensors.stopListening();
    EXPECT_FALSE(sensors.isListening());
    EXPECT_FALSE(device_.motion->isAccelerometerActive());
    EXPECT_FALSE(device_.motion->isDeviceMotionActive());

    VLVelnoraSensors withoutCore(nullptr);
    withoutCore.startListening();
    withoutCore.stopListening();
    EXPECT_TRUE(withoutCore.getMissedAvailability().empty());
}

TEST_F(MotionCaptureTest, TheStandInDeviceListsWhatTheDeviceDescriptionLacks) {
    VLVelnoraSensors sensors;
    EXPECT_TRUE(sensors.getMissedAvailability().empty());
    Velnora::PlatformDevice::current().setMissingMotionSensors({SensorType::BAROMETER, SensorType::GRAVITY});
    EXPECT_EQ(sensors.getMissedAvailability(),
              (std::vector<SensorType>{SensorType::GYROSCOPE, SensorType::GRAVITY, SensorType::BAROMETER}));
    sensors.startListening();
    sensors.stopListening();
    settle();
    Velnora::PlatformDevice::current().reset();
}

// The bridge's intake reports the accuracy of every sample it forwards: what the default road of the
// capture (the bridge singleton) shows of each sample.
class RecordingAccuracies : public Velnora::BridgeVelnoraCoreSyncApiSensors {
  public:
    void onSensorAccuracyChanged(int32_t type, int32_t newValue) override { calls.add({type, newValue}); }
    Recorded<std::pair<int32_t, int32_t>> calls;
};

TEST_F(MotionCaptureTest, WithoutAnIntakeSamplesGoToTheBridgeSingleton) {
    const auto accuracies = std::make_shared<RecordingAccuracies>();
    Velnora::BridgeVelnoraCoreSyncApiSensors::install(accuracies);
    Velnora::VLVelnoraLib::setSharedInstanceForTesting(std::make_shared<Velnora::VLVelnoraLib>());
    VLMotionCore::Platform platform = device_.platform();
    platform.intake = nullptr;
    core_ = VLMotionCore::create(platform);
    core_->startAccelerometer();
    core_->startDeviceMotion();
    ASSERT_TRUE(
        device_.motion->deliverDeviceMotion(Velnora::DeviceMotion{{0.1, 0.2, 0.3}, {0.0, 0.0, -1.0}}));
    settle();
    core_->stopAllSensors();
    settle();
    EXPECT_EQ(accuracies->calls.all(), (std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {5, 2}}));
    core_.reset();
    Velnora::VLVelnoraLib::resetSharedInstanceForTesting();
    Velnora::BridgeVelnoraCoreSyncApiSensors::install(nullptr);
}

// A generated walk played through the fake services as the phone's would deliver it: every motion,
// barometer and compass record reaches the intake once, as a single-precision sample of its own type.
TEST_F(MotionCaptureTest, AGeneratedWalkReachesTheIntakeSampleForSample) {
    static const std::unique_ptr<VenueBuilder> venue = standardVenue();
    Route route;
    route.waypoints = {{12, 25, StandardVenue::kB1Floor0}, {18, 25, StandardVenue::kB1Floor0}};
    const SyntheticWalk walk = SyntheticWalk::generate(*venue, route, 7);
    makeCore()->startAllSensors();
    settle();

    std::map<int32_t, std::vector<std::vector<double>>> expected;
    const auto floats = [](const std::vector<float>& values) {
        return std::vector<double>(values.begin(), values.end());
    };
    std::optional<std::vector<float>> rotation;
    for (const SensorRecord& r : walk.sensors) {
        ASSERT_FALSE(r.values.empty());
        expected[r.type].push_back(floats(r.values));
        switch (r.type) {
            case SensorType::ACCELEROMETER:
                ASSERT_TRUE(device_.motion->deliverAccelerometer(
                    Velnora::AccelerometerData{{r.values[0], r.values[1], r.values[2]}}));
                break;
            case SensorType::GYROSCOPE:
                rotation = r.values;
                break;
            case SensorType::GRAVITY:
                ASSERT_TRUE(rotation.has_value());
                ASSERT_TRUE(device_.motion->deliverDeviceMotion(
                    Velnora::DeviceMotion{{(*rotation)[0], (*rotation)[1], (*rotation)[2]},
                                          {r.values[0], r.values[1], r.values[2]}}));
                rotation.reset();
                break;
            case SensorType::MAGNETOMETER:
                ASSERT_TRUE(device_.heading->deliver(
                    Velnora::HeadingReading{r.values[0], r.values[1], r.values[2], 0.0, 5.0}));
                break;
            case SensorType::BAROMETER:
                ASSERT_TRUE(device_.altimeter->deliver(Velnora::AltitudeData{0.0, r.values[0]}));
                break;
            default:
                FAIL() << "unexpected type " << r.type;
        }
    }
    settle();

    std::map<int32_t, std::vector<std::vector<double>>> received;
    for (const CapturedSample& s : samples()) {
        EXPECT_EQ(s.accuracy, 2);
        received[s.type].push_back(s.values);
    }
    ASSERT_EQ(received.size(), 5u);
    for (auto& [type, values] : expected) {
        SCOPED_TRACE(type);
        // The operation queue runs several handlers at once, so arrival order is not the delivery order.
        std::sort(values.begin(), values.end());
        std::sort(received[type].begin(), received[type].end());
        EXPECT_EQ(received[type], values);
    }
}

}  // namespace
}  // namespace VelnoraCpp::TestSupport
