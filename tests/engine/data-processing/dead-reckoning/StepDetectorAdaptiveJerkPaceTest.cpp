// The step detector driven by synthetic vertical acceleration through a stand-in intake, on a manual
// engine clock so that the 3000 ms is-moving check fires at known sample times.

#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "tests/engine/data-processing/dead-reckoning/StepSignals.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using TestSupport::Bounce;
using TestSupport::feedWalk;
using TestSupport::HubFakeDataSources;
using TestSupport::kManualStartUnix_ms;
using TestSupport::noBounce;
using TestSupport::RawStepRecorder;
using TestSupport::sineBounce;

constexpr char kSetUpLine[] = "Initializing with new sampling freq";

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

// The detector hands every sample to its StepDetectionCore on the queue: the same samples fed to a core
// directly give exactly the same steps, through a change of rate.
TEST_F(StepDetectorAdaptiveJerkPaceTest, ReportsExactlyTheStepsOfItsAlgorithm) {
    StepDetectionCore core(StepDetectorAdaptiveJerkPace::kLogTag);
    std::vector<StepDetectionCore::Detection> expected;
    const auto intoCore = [&](const SensorData& sample) {
        const Eigen::Vector3f v = sample.getVector();
        if (sample.getSensorType() == Common::GRAVITY) {
            core.addGravity({v.x(), v.y(), v.z()});
            return;
        }
        const auto outcome = core.addAccelerometer(sample.getSensorTime_ns(), sample.getSystemTime_ms(),
                                                   {v.x(), v.y(), v.z()});
        if (outcome.step) expected.push_back(*outcome.step);
    };
    const double start = TimeHelper::unixTime_ms();
    double t = TestSupport::generateWalk(start, 100.0, 30.0, sineBounce(1.8, 1.5), true, intoCore);
    TestSupport::generateWalk(t, 50.0, 20.0, sineBounce(0.9, 1.5), true, intoCore);
    t = feedWalk(intake_, clock_.get(), start, 100.0, 30.0, sineBounce(1.8, 1.5));
    feedWalk(intake_, clock_.get(), t, 50.0, 20.0, sineBounce(0.9, 1.5));

    const std::vector<StepRaw> steps = recorder_->steps();
    ASSERT_GT(expected.size(), 60u);
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].getPeak(), expected[i].peak) << i;
        EXPECT_EQ(steps[i].getValley(), expected[i].valley) << i;
        EXPECT_EQ(steps[i].getTime(), expected[i].time_ms) << i;
        EXPECT_EQ(steps[i].isVerified(), expected[i].verified) << i;
    }
}

// A sample with fewer than three values reads the missing ones as 0: a walk whose samples carry only
// their first one or two values (the vertical along the phone's x axis) gives exactly the steps of the
// same walk with all three.
TEST_F(StepDetectorAdaptiveJerkPaceTest, MissingValuesOfShortSamplesReadAsZero) {
    const Bounce bounce = sineBounce(1.8, 1.5);
    const double start = TimeHelper::unixTime_ms();
    const auto feedAlongX = [&](size_t valueCount) {
        const auto values = [valueCount](float x) {
            std::vector<float> all = {x, 0.0F, 0.0F};
            all.resize(valueCount);
            return all;
        };
        for (int64_t n = 0; n < 2000; ++n) {
            const double t_ms = start + static_cast<double>(n) * 10.0;
            TestSupport::advanceTo(*clock_, t_ms);
            const auto x = static_cast<float>(9.81 + bounce(static_cast<double>(n) / 100.0));
            intake_.feed(
                SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, t_ms * 1e6, t_ms, values(x), 3));
            if (n % 2 == 0) {
                intake_.feed(
                    SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t_ms * 1e6, t_ms, values(9.81F), 3));
            }
        }
        EngineClock::waitUntilIdle();
        return recorder_->steps();
    };
    const std::vector<StepRaw> full = feedAlongX(3);
    ASSERT_GT(full.size(), 20u);
    for (const size_t valueCount : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE(valueCount);
        restart();
        const std::vector<StepRaw> steps = feedAlongX(valueCount);
        ASSERT_EQ(steps.size(), full.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].getPeak(), full[i].getPeak()) << i;
            EXPECT_EQ(steps[i].getValley(), full[i].getValley()) << i;
            EXPECT_EQ(steps[i].getTime(), full[i].getTime()) << i;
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

}  // namespace
}  // namespace VelnoraCpp
