// Generated walks fed through the real intake, as a phone would feed them, into a running dead-reckoning
// hub: the steps it publishes must match the walker's.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

// The generator's step length, and the swing a phone shows for it under the engine's length model: the
// hub takes 0.6 × (peak − valley)^0.25 of the low-pass-filtered vertical swing, so a 0.7 m step needs a
// filtered peak-to-valley of (0.7 / 0.6)^4 = 1.853 m/s². At 1.8 steps per second the 2 Hz, 4th-order
// Butterworth passes 1 / sqrt(1 + 0.9^8) = 0.836 of a sine, so the raw swing is 1.853 / 2 / 0.836.
constexpr double kStepLength_m = 0.7;
constexpr double kStepFrequency_hz = 1.8;
const double kPhoneSwing_mps2 =
    std::pow(kStepLength_m / 0.6, 4) / 2.0 / (1.0 / std::sqrt(1.0 + std::pow(kStepFrequency_hz / 2.0, 8)));

class StepListener : public RealTimeStepListener, public IsMovingListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onRealTimeStep(std::shared_ptr<const Step> step) override {
        std::lock_guard<std::mutex> lock(mutex_);
        steps.push_back(step);
    }
    void onIsUserMovingUpdate(bool stationary) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stationaryFlags.push_back(stationary);
    }
    std::mutex mutex_;
    std::vector<std::shared_ptr<const Step>> steps;
    std::vector<bool> stationaryFlags;
};

// A walk along the corridor of building 1 and beyond: standing `pause_s` first and last, walking
// `length_m` east in between.
SyntheticWalk straightWalk(double length_m, double pause_s, double motionRate_hz) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::Route route;
    route.waypoints = {{12, 25, StandardVenue::kB1Floor0, pause_s},
                       {12 + length_m, 25, StandardVenue::kB1Floor0, pause_s}};
    route.stepLength_m = kStepLength_m;
    route.walkingSpeed_mps = kStepLength_m * kStepFrequency_hz;
    route.stepAmplitude_mps2 = kPhoneSwing_mps2;
    TestSupport::WalkOptions options;
    options.motionRate_hz = motionRate_hz;
    options.barometerRate_hz = 0.0;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    return SyntheticWalk::generate(*venue, route, 7, options);
}

class DeadReckoningWalkTest : public testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        TestSupport::resetMapData();
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(TestSupport::installVenueDescription(*venue_), nullptr);
    }
    void TearDown() override {
        TestSupport::resetMapData();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // Feeds every sensor sample of `walk` at its own time on a manual clock, through the intake, into a
    // started hub; `listener` is registered on ":Step" and ":Moving".
    void runWalk(const SyntheticWalk& walk, StepListener& listener) {
        ManualClock clock(walk.startTime_ms - 1000.0);
        TestSupport::DataSourceBridgeRecorder bridge;
        DataSourceManager intake(nullptr, &bridge);
        DataSourceConfig config;
        config.sourceSensors = true;
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
        DeadReckoningProcessingManager hub(&intake, nullptr, nullptr);
        hub.registerObserver(static_cast<RealTimeStepListener*>(&listener));
        hub.registerObserver(static_cast<IsMovingListener*>(&listener));
        ASSERT_TRUE(hub.start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            const double ahead_ms = r.time_ms - TimeHelper::unixTime_ms();
            if (ahead_ms > 0) clock.advance(std::chrono::nanoseconds(std::llround(ahead_ms * 1e6)));
            intake.addSensorData(
                SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        }
        EngineClock::waitUntilIdle();
        hub.stop();
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

// 100 steps walked at 1.8 Hz: every one is found, at 100 Hz and at 50 Hz, and the summed length is
// within 5 % of the generator's. The walk stops at the half step after the last peak, where the swing
// crosses rest on its way down: a walk that stopped after the next trough would end in a rise back to rest
// as tall as half a swing, which the detector rightly takes for a step.
TEST_F(DeadReckoningWalkTest, StraightWalkOfAHundredStepsGivesEveryStepAndTheDistance) {
    for (const double rate_hz : {100.0, 50.0}) {
        SCOPED_TRACE(std::to_string(rate_hz) + " Hz");
        const SyntheticWalk walk = straightWalk(99.5 * kStepLength_m, 5.0, rate_hz);
        ASSERT_EQ(walk.stepTimes_ms.size(), 100u);
        StepListener listener;
        runWalk(walk, listener);
        std::lock_guard<std::mutex> lock(listener.mutex_);
        ASSERT_EQ(listener.steps.size(), 100u);
        float length = 0.0F;
        for (size_t i = 0; i < listener.steps.size(); ++i) {
            const Step& step = *listener.steps[i];
            length += step.stepLength;
            // The magnetic-field controller summarises the magnetometer samples of every step; heading
            // tracking sees no turn on this straight walk.
            EXPECT_NE(step.magneticData, nullptr) << i;
            EXPECT_NE(step.magneticHeading, nullptr) << i;
            EXPECT_NEAR(step.deltaGyro, 0.0F, 0.05F) << i;
            // The filter delays each peak by a fraction of a step.
            EXPECT_NEAR(listener.steps[i]->unixTime_ms, walk.stepTimes_ms[i] + 150.0, 150.0) << i;
        }
        EXPECT_NEAR(length, 100 * kStepLength_m, 0.05 * 100 * kStepLength_m);  // the generator's 100 steps
    }
}

TEST_F(DeadReckoningWalkTest, TenMinutesStandingStillGiveNoStep) {
    const SyntheticWalk walk = straightWalk(0.0, 300.0, 100.0);  // 300 s before and after a leg of no length
    StepListener listener;
    runWalk(walk, listener);
    std::lock_guard<std::mutex> lock(listener.mutex_);
    EXPECT_TRUE(listener.steps.empty());
    ASSERT_GE(listener.stationaryFlags.size(), 190u);
    for (const bool stationary : listener.stationaryFlags) EXPECT_TRUE(stationary);
}

}  // namespace
}  // namespace VelnoraCpp
