// The step detector driven by synthetic vertical acceleration through a stand-in intake, on a manual
// engine clock so that the 3000 ms is-moving check fires at known sample times.

#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "tests/engine/data-processing/dead-reckoning/StepSignals.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::feedWalk;
using TestSupport::HubFakeDataSources;
using TestSupport::kManualStartUnix_ms;
using TestSupport::noBounce;
using TestSupport::RawStepRecorder;
using TestSupport::sineBounce;

constexpr char kSetUpLine[] = "Initializing with new sampling freq";

// The steady-state gain of the 2 Hz, 4th-order low-pass at `frequency_hz`.
float lowPassGain(double frequency_hz) {
    return static_cast<float>(1.0 / std::sqrt(1.0 + std::pow(frequency_hz / 2.0, 8)));
}

class StepDetectorAdaptiveJerkPaceTest : public testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        restart();
    }
    void TearDown() override {
        detector_.reset();
        clock_.reset();
        AlgorithmParams::resetForTesting();
    }

    // A new detector, recorder and manual clock (at the tests' start time).
    void restart() {
        detector_.reset();
        clock_.reset();
        clock_ = std::make_unique<ManualClock>(kManualStartUnix_ms);
        recorder_ = std::make_unique<RawStepRecorder>();
        detector_ = std::make_unique<StepDetectorAdaptiveJerkPace>(&intake_);
        detector_->setOnRawStepDetectedListener(recorder_.get());
        detector_->setIsMovingListener(recorder_.get());
    }

    // Steps whose time lies in [from_ms, to_ms).
    std::vector<StepRaw> stepsBetween(double from_ms, double to_ms) const {
        std::vector<StepRaw> found;
        for (const StepRaw& step : recorder_->steps()) {
            if (step.getTime() >= from_ms && step.getTime() < to_ms) found.push_back(step);
        }
        return found;
    }

    HubFakeDataSources intake_;
    std::unique_ptr<RawStepRecorder> recorder_;
    std::unique_ptr<ManualClock> clock_;
    std::unique_ptr<StepDetectorAdaptiveJerkPace> detector_;
};

TEST_F(StepDetectorAdaptiveJerkPaceTest, RegistersForAccelerometerAndGravityAndUnregistersWhenDestroyed) {
    EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), 1u);
    EXPECT_EQ(intake_.sensorListenerCount(Common::GRAVITY), 1u);
    EXPECT_EQ(intake_.sensorListenerCount(Common::GYROSCOPE), 0u);
    EXPECT_EQ(intake_.rateListenerCount(), 1u);
    detector_.reset();
    EXPECT_EQ(intake_.sensorListenerCount(Common::ACCELEROMETER), 0u);
    EXPECT_EQ(intake_.sensorListenerCount(Common::GRAVITY), 0u);
    EXPECT_EQ(intake_.rateListenerCount(), 0u);
}

// The verdict table: one raw step per swing once the filter has settled, verified when jerk and pace fit
// the adaptive means, unverified when a clear swing (filtered rise of 1.0 or more) misses the pace, and
// dropped when a small swing does. 0.9 Hz is slower than twice the seed period of 0.4 s, so every one of
// its swings fails the pace and the means never move.
TEST_F(StepDetectorAdaptiveJerkPaceTest, EachSwingGivesOneStepJudgedByJerkAndPace) {
    struct Case {
        const char* name;
        double frequency_hz;
        double amplitude_mps2;
        bool expectSteps;
        bool expectVerified;
    };
    const Case cases[] = {
        {"walking pace", 1.8, 1.5, true, true},
        {"slow clear swing", 0.9, 1.5, true, false},
        {"slow small swing", 0.9, 0.3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const double start = TimeHelper::unixTime_ms();
        feedWalk(intake_, clock_.get(), start, 100.0, 30.0, sineBounce(c.frequency_hz, c.amplitude_mps2));
        // From 2 s after the set-up (3 s) the filter has settled: a whole number of swings lies between
        // 5 s and 29 s... of sample time, counted by their peaks.
        const double from = start + 5000.0, to = start + 5000.0 + 20.0 / c.frequency_hz * 1000.0;
        const std::vector<StepRaw> steps = stepsBetween(from, to);
        if (!c.expectSteps) {
            EXPECT_TRUE(recorder_->steps().empty());
            continue;
        }
        ASSERT_EQ(steps.size(), 20u);
        const float expectedSwing = 2.0F * static_cast<float>(c.amplitude_mps2) * lowPassGain(c.frequency_hz);
        for (const StepRaw& step : steps) {
            EXPECT_EQ(step.isVerified(), c.expectVerified);
            EXPECT_NEAR(step.getPeak() - step.getValley(), expectedSwing, 0.05F * expectedSwing);
        }
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_NEAR(steps[i].getTime() - steps[i - 1].getTime(), 1000.0 / c.frequency_hz, 10.5);
        }
    }
}

TEST_F(StepDetectorAdaptiveJerkPaceTest, NothingIsReportedBeforeThreeSecondsOfSamplesOrWithoutGravity) {
    const double start = TimeHelper::unixTime_ms();
    feedWalk(intake_, clock_.get(), start, 100.0, 20.0, sineBounce(1.8, 1.5), /*withGravity=*/false);
    EXPECT_TRUE(recorder_->steps().empty());
    EXPECT_TRUE(recorder_->stationary().empty());  // the is-moving timer starts with the set-up

    restart();
    const double second = TimeHelper::unixTime_ms();
    feedWalk(intake_, clock_.get(), second, 100.0, 20.0, sineBounce(1.8, 1.5));
    ASSERT_FALSE(recorder_->steps().empty());
    EXPECT_GT(recorder_->steps().front().getTime(), second + 3000.0);
}

// Stationary (true) with at most one step in a 3000 ms window, moving (false) with more.
TEST_F(StepDetectorAdaptiveJerkPaceTest, MovingCheckCountsTheStepsOfEachWindow) {
    struct Case {
        const char* name;
        TestSupport::Bounce bounce;
        bool stationary;
    };
    const Case cases[] = {
        {"walking", sineBounce(1.8, 1.5), false},
        {"one swing per window", sineBounce(0.3, 1.5), true},
        {"standing", noBounce(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 40.0, c.bounce);
        const std::vector<bool> flags = recorder_->stationary();
        ASSERT_GE(flags.size(), 11u);
        // The first window starts at the set-up, inside the filter's settling.
        for (size_t i = 1; i < flags.size(); ++i) EXPECT_EQ(flags[i], c.stationary) << i;
    }
}

// The same samples give the same steps whether their clock is the engine's (live) or a day in the past
// with the engine clock standing still (a replay at full speed).
TEST_F(StepDetectorAdaptiveJerkPaceTest, ReplayedSamplesGiveTheSameStepsAsLiveOnes) {
    const double live = TimeHelper::unixTime_ms();
    feedWalk(intake_, clock_.get(), live, 100.0, 30.0, sineBounce(1.8, 1.5));
    const std::vector<StepRaw> liveSteps = recorder_->steps();
    ASSERT_GT(liveSteps.size(), 40u);

    restart();
    const double replay = TimeHelper::unixTime_ms() - 86400000.0;
    feedWalk(intake_, nullptr, replay, 100.0, 30.0, sineBounce(1.8, 1.5));
    const std::vector<StepRaw> replayed = recorder_->steps();
    ASSERT_EQ(replayed.size(), liveSteps.size());
    for (size_t i = 0; i < liveSteps.size(); ++i) {
        EXPECT_EQ(replayed[i].getPeak(), liveSteps[i].getPeak());
        EXPECT_EQ(replayed[i].getValley(), liveSteps[i].getValley());
        EXPECT_EQ(replayed[i].isVerified(), liveSteps[i].isVerified());
        EXPECT_DOUBLE_EQ(replayed[i].getTime() - replay, liveSteps[i].getTime() - live);
    }
}

// A pause in the samples (the app in the background) must not rebuild the filter for the low rate that
// an average since the first sample would give; a real change of rate is picked up, once, at the new rate.
TEST_F(StepDetectorAdaptiveJerkPaceTest, RateIsEstimatedOverRecentSamples) {
    testing::internal::CaptureStdout();
    double t = feedWalk(intake_, clock_.get(), TimeHelper::unixTime_ms(), 100.0, 20.0, sineBounce(1.8, 1.5));
    clock_->advance(std::chrono::seconds(60));
    t = feedWalk(intake_, clock_.get(), t + 60000.0, 100.0, 20.0, sineBounce(1.8, 1.5));
    const size_t stepsBeforeChange = recorder_->steps().size();
    EXPECT_NEAR(detector_->getCurSamplingFreqHz(), 100.0F, 0.5F);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, kSetUpLine), 1u) << log.substr(0, 2000);
    EXPECT_EQ(stepsBetween(t - 15000.0, t).size(), 27u);  // 1.8 Hz over the last 15 s after the pause

    testing::internal::CaptureStdout();
    t = feedWalk(intake_, clock_.get(), t, 50.0, 20.0, sineBounce(1.8, 1.5));
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, kSetUpLine), 1u);
    EXPECT_NE(log.find(std::string(kSetUpLine) + ": 50.00"), std::string::npos) << log.substr(0, 2000);
    EXPECT_NEAR(detector_->getCurSamplingFreqHz(), 50.0F, 0.5F);
    EXPECT_GT(recorder_->steps().size(), stepsBeforeChange);
    EXPECT_EQ(stepsBetween(t - 15000.0, t).size(), 27u);
}

// A rate the filter cannot use never sets it up: samples that all carry one time (no rate at all) and a
// 3 Hz stream (below twice the 2 Hz cut-off) give no step and no is-moving report, and do not crash.
TEST_F(StepDetectorAdaptiveJerkPaceTest, UnusableRatesNeverSetTheFilterUp) {
    const double start = TimeHelper::unixTime_ms();
    for (int n = 0; n < 2000; ++n) {
        const auto z = static_cast<float>(9.81 + 1.5 * std::sin(n * 0.1));
        intake_.feed(
            SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, start * 1e6, start, {0.0F, 0.0F, 9.81F}, 3));
        intake_.feed(SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, start * 1e6, start,
                                {0.0F, 0.0F, z}, 3));
    }
    EngineClock::waitUntilIdle();
    EXPECT_EQ(detector_->getCurSamplingFreqHz(), 0.0F);

    testing::internal::CaptureStdout();
    feedWalk(intake_, clock_.get(), start + 1000.0, 3.0, 30.0, sineBounce(0.5, 1.5));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log, kSetUpLine), 0u);
    EXPECT_EQ(TestSupport::countOf(log, "unusable sampling freq"), 1u);
    EXPECT_TRUE(recorder_->steps().empty());
    EXPECT_TRUE(recorder_->stationary().empty());
}

// Non-finite values and a zero gravity vector, fed straight past the intake's checks, leave the steps of
// the clean stream unchanged.
TEST_F(StepDetectorAdaptiveJerkPaceTest, NonFiniteSamplesAndZeroGravityAreIgnored) {
    const double start = TimeHelper::unixTime_ms();
    feedWalk(intake_, nullptr, start, 100.0, 20.0, sineBounce(1.8, 1.5));
    const std::vector<StepRaw> clean = recorder_->steps();
    ASSERT_FALSE(clean.empty());

    restart();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int n = 0; n < 2000; ++n) {
        const double t = start + n * 10.0;
        const auto z = static_cast<float>(9.81 + 1.5 * std::sin(2.0 * TestSupport::kPi * 1.8 * n / 100.0));
        if (n % 7 == 3) {
            intake_.feed(
                SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t * 1e6, t, {0.0F, 0.0F, 0.0F}, 3));
            intake_.feed(
                SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t * 1e6, t, {nan, 0.0F, 9.81F}, 3));
            intake_.feed(
                SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, t * 1e6, t, {0.0F, inf, z}, 3));
            intake_.feed(
                SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, nan, t, {0.0F, 0.0F, z}, 3));
        }
        intake_.feed(
            SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, t * 1e6, t, {0.0F, 0.0F, z}, 3));
        if (n % 2 == 0) {
            intake_.feed(
                SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t * 1e6, t, {0.0F, 0.0F, 9.81F}, 3));
        }
    }
    EngineClock::waitUntilIdle();
    const std::vector<StepRaw> noisy = recorder_->steps();
    ASSERT_EQ(noisy.size(), clean.size());
    for (size_t i = 0; i < clean.size(); ++i) {
        EXPECT_EQ(noisy[i].getPeak(), clean[i].getPeak());
        EXPECT_EQ(noisy[i].getTime(), clean[i].getTime());
    }
}

}  // namespace
}  // namespace VelnoraCpp
