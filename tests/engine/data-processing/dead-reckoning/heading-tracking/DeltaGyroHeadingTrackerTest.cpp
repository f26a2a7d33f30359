#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HeadingMagTestSupport.h"
#include "tests/support/HubFakeDataSources.h"

namespace VelnoraCpp {
namespace {

using TestSupport::SensorIntake;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const std::vector<float> kFlatGravity = {0.0F, 0.0F, 9.81F};
// Sample times start at the manual clock's start.
constexpr double kT0 = TestSupport::kManualStartUnix_ms;

class DeltaGyroHeadingTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        tracker.startProcessing();
        TestSupport::settle(clock);
    }
    void TearDown() override { AlgorithmParams::resetForTesting(); }

    // Gyroscope samples every 10 ms, the phone still at `start_ms` and then turning flat by `angle`
    // (radians, clockwise seen from above) in `duration_ms`; returns the time of the last sample.
    double turn(double start_ms, float angle, double duration_ms) {
        const int periods = static_cast<int>(std::lround(duration_ms / 10.0));
        const float rate = -angle / static_cast<float>(duration_ms / 1000.0);
        intake.feed(Common::GYROSCOPE, start_ms, {0.0F, 0.0F, 0.0F});
        for (int k = 1; k <= periods; ++k)
            intake.feed(Common::GYROSCOPE, start_ms + 10.0 * k, {0.0F, 0.0F, rate});
        return start_ms + 10.0 * periods;
    }

    ManualClock clock{TestSupport::kManualStartUnix_ms};
    SensorIntake intake{clock};
    DeltaGyroHeadingTracker tracker{intake.listeners()};
};

TEST_F(DeltaGyroHeadingTrackerTest, AFullClockwiseTurnAccumulatesTwoPiUnwrapped) {
    intake.feed(Common::GRAVITY, kT0 + 1000.0, kFlatGravity);
    const double end = turn(kT0 + 1000.0, 2.0F * kPi, 4000.0);
    EXPECT_NEAR(tracker.getCurGyroHeading(), 2.0F * kPi, 0.01F);
    EXPECT_DOUBLE_EQ(tracker.getLatestSampleTime_ms(), end);

    // A step then sees the whole turn as no change of direction, and the next one starts from there.
    const auto estimates = tracker.getHeadingEstimatesForStep(end + 10.0);
    ASSERT_NE(estimates, nullptr);
    ASSERT_NE(estimates->deltaHeading, nullptr);
    EXPECT_NEAR(std::remainder(*estimates->deltaHeading, 2.0F * kPi), 0.0F, 0.01F);
    EXPECT_NEAR(*tracker.getHeadingEstimates()->deltaHeading, 0.0F, 1e-6F);

    tracker.stopProcessing();
    EXPECT_EQ(tracker.getCurGyroHeading(), 0.0F);
    EXPECT_EQ(tracker.getHeadingEstimates(), nullptr);
}

TEST_F(DeltaGyroHeadingTrackerTest, NoEstimatesBeforeGravityAndNoRotationWithoutIt) {
    turn(kT0 + 1000.0, kPi / 2.0F, 1000.0);
    EXPECT_EQ(tracker.getCurGyroHeading(), 0.0F);
    EXPECT_EQ(tracker.getHeadingEstimates(), nullptr);
    intake.feed(Common::GRAVITY, kT0 + 2100.0, kFlatGravity);
    TestSupport::settle(clock);
    ASSERT_NE(tracker.getHeadingEstimates(), nullptr);
}

// Samples handed straight to the tracker, as a fuzzer would, after a clean start and a known rotation:
// none of them may integrate, and the accumulated heading stays a number.
TEST_F(DeltaGyroHeadingTrackerTest, SamplesWithoutAUsableIntervalOrValueAreNotIntegrated) {
    struct Case {
        const char* name;
        Common::SensorType type;
        double sensorTime_ms;
        std::vector<float> values;
    };
    const std::vector<Case> cases = {
        {"same sensor time", Common::GYROSCOPE, 0.0, {0.0F, 0.0F, 5.0F}},
        {"sensor time going back", Common::GYROSCOPE, -50.0, {0.0F, 0.0F, 5.0F}},
        {"gap of a second", Common::GYROSCOPE, 1000.0, {0.0F, 0.0F, 5.0F}},
        {"NaN rate", Common::GYROSCOPE, 10.0, {0.0F, 0.0F, kNaN}},
        {"infinite rate", Common::GYROSCOPE, 10.0, {kInf, 0.0F, 1.0F}},
        {"too few values", Common::GYROSCOPE, 10.0, {1.0F}},
        {"infinite sensor time",
         Common::GYROSCOPE,
         std::numeric_limits<double>::infinity(),
         {0.0F, 0.0F, 5.0F}},
        {"NaN sensor time", Common::GYROSCOPE, std::numeric_limits<double>::quiet_NaN(), {0.0F, 0.0F, 5.0F}},
    };
    double start = kT0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracker.stopProcessing();
        tracker.startProcessing();
        TestSupport::settle(clock);
        // Each case later than the one before, so that the intake's thinning keeps every sample.
        start += 10000.0;
        intake.inject(SensorIntake::sample(Common::GRAVITY, start, kFlatGravity));
        const double last = turn(start, -kPi / 4.0F, 500.0);
        const float before = tracker.getCurGyroHeading();
        ASSERT_NEAR(before, -kPi / 4.0F, 0.01F);
        intake.inject(SensorData(Common::DEVICE_ANDROID, c.type, (last + c.sensorTime_ms) * 1e6, last + 10.0,
                                 c.values, 3));
        const float after = tracker.getCurGyroHeading();
        EXPECT_EQ(after, before);
    }
}

// Gravity that gives no up direction is skipped: the earlier gravity stays the axis of the rotation.
TEST_F(DeltaGyroHeadingTrackerTest, GravityWithoutDirectionKeepsThePreviousOne) {
    intake.inject(SensorIntake::sample(Common::GRAVITY, 1000.0, {0.0F, 0.0F, 0.0F}));
    intake.inject(SensorIntake::sample(Common::GRAVITY, 1000.0, {kNaN, 0.0F, 9.81F}));
    TestSupport::settle(clock);
    EXPECT_EQ(tracker.getHeadingEstimates(), nullptr);
    intake.inject(SensorIntake::sample(Common::GRAVITY, kT0 + 1000.0, kFlatGravity));
    intake.inject(SensorIntake::sample(Common::GRAVITY, kT0 + 1005.0, {0.0F, 0.0F, 0.0F}));
    turn(kT0 + 1010.0, kPi / 2.0F, 1000.0);
    EXPECT_NEAR(tracker.getCurGyroHeading(), kPi / 2.0F, 0.01F);
}

// The tracker registers with the intake from a start task on its own queue. A tracker destroyed while
// that task runs must not stay registered: the intake would hand the next sample to freed memory. The
// race is narrow, so it is run many times; each round checks that nothing is left registered.
TEST(DeltaGyroHeadingTrackerLifetimeTest, ATrackerDestroyedJustAfterItsStartLeavesNoRegistration) {
    TestSupport::HubFakeDataSources intake;
    for (int round = 0; round < 2000; ++round) {
        auto tracker = std::make_unique<DeltaGyroHeadingTracker>(&intake);
        tracker->startProcessing();
        tracker.reset();
        ASSERT_EQ(intake.sensorListenerCount(Common::GYROSCOPE), 0U) << "round " << round;
        ASSERT_EQ(intake.sensorListenerCount(Common::GRAVITY), 0U) << "round " << round;
    }
}

}  // namespace
}  // namespace VelnoraCpp
