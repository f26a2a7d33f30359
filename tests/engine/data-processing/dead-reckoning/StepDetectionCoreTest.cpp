// The step-finding algorithm fed synthetic accelerometer and gravity samples directly, sample by sample,
// without the detector's queue or timer.

#include "engine/data-processing/dead-reckoning/StepDetectionCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/data-processing/dead-reckoning/StepSignals.h"

namespace VelnoraCpp {
namespace {

using Detection = StepDetectionCore::Detection;
using TestSupport::generateWalk;
using TestSupport::sineBounce;

constexpr char kLogTag[] = "StepDetectionCoreTest:";
constexpr double kStart_ms = 1.7e12;

// The steady-state gain of the 2 Hz, 4th-order low-pass at `frequency_hz`.
float lowPassGain(double frequency_hz) {
    return static_cast<float>(1.0 / std::sqrt(1.0 + std::pow(frequency_hz / 2.0, 8)));
}

// What a run of samples gave: the steps in order and the samples on which the filter was set up.
struct CoreRun {
    std::vector<Detection> steps;
    std::vector<double> setUpTimes_ms;
};

void feed(StepDetectionCore& core, const SensorData& sample, CoreRun& run) {
    const Eigen::Vector3f v = sample.getVector();
    const std::array<float, 3> values{v.x(), v.y(), v.z()};
    if (sample.getSensorType() == Common::GRAVITY) {
        core.addGravity(values);
        return;
    }
    const StepDetectionCore::Outcome outcome =
        core.addAccelerometer(sample.getSensorTime_ns(), sample.getSystemTime_ms(), values);
    if (outcome.setUp) run.setUpTimes_ms.push_back(sample.getSystemTime_ms());
    EXPECT_EQ(outcome.filtered, core.isInitialized());
    if (outcome.step) run.steps.push_back(*outcome.step);
}

// Feeds a generated walk into `core`, adding to `run`; returns the time after the last sample.
double feedWalk(StepDetectionCore& core, CoreRun& run, double start_ms, double rate_hz, double duration_s,
                const TestSupport::Bounce& bounce, bool withGravity = true) {
    return generateWalk(start_ms, rate_hz, duration_s, bounce, withGravity,
                        [&](const SensorData& sample) { feed(core, sample, run); });
}

std::vector<Detection> stepsBetween(const CoreRun& run, double from_ms, double to_ms) {
    std::vector<Detection> found;
    for (const Detection& step : run.steps) {
        if (step.time_ms >= from_ms && step.time_ms < to_ms) found.push_back(step);
    }
    return found;
}

// The verdict table: one step per swing once the filter has settled, verified when jerk and pace fit the
// adaptive means, unverified when a clear swing (filtered rise of 1.0 or more) misses the pace, and
// dropped when a small swing does. 0.9 Hz is slower than twice the seed period of 0.4 s, so every one of
// its swings fails the pace and the means never move.
TEST(StepDetectionCoreTest, EachSwingGivesOneStepJudgedByJerkAndPace) {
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
        StepDetectionCore core(kLogTag);
        CoreRun run;
        feedWalk(core, run, kStart_ms, 100.0, 30.0, sineBounce(c.frequency_hz, c.amplitude_mps2));
        // From 2 s after the set-up (3 s) the filter has settled: a whole number of swings lies between
        // 5 s and 29 s of sample time, counted by their peaks.
        const double from = kStart_ms + 5000.0, to = kStart_ms + 5000.0 + 20.0 / c.frequency_hz * 1000.0;
        const std::vector<Detection> steps = stepsBetween(run, from, to);
        if (!c.expectSteps) {
            EXPECT_TRUE(run.steps.empty());
            continue;
        }
        ASSERT_EQ(steps.size(), 20u);
        const float expectedSwing = 2.0F * static_cast<float>(c.amplitude_mps2) * lowPassGain(c.frequency_hz);
        for (const Detection& step : steps) {
            EXPECT_EQ(step.verified, c.expectVerified);
            EXPECT_NEAR(step.peak - step.valley, expectedSwing, 0.05F * expectedSwing);
        }
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_NEAR(steps[i].time_ms - steps[i - 1].time_ms, 1000.0 / c.frequency_hz, 10.5);
        }
    }
}

// The filter is set up once the samples span more than 3 s and gravity is known, and again only when
// the rate really changes; the set-up is reported on the sample that caused it.
TEST(StepDetectionCoreTest, SetUpIsReportedOnceAndAgainForANewRate) {
    {
        SCOPED_TRACE("no gravity");
        StepDetectionCore core(kLogTag);
        CoreRun run;
        feedWalk(core, run, kStart_ms, 100.0, 20.0, sineBounce(1.8, 1.5), /*withGravity=*/false);
        EXPECT_TRUE(run.setUpTimes_ms.empty());
        EXPECT_TRUE(run.steps.empty());
        EXPECT_FALSE(core.isInitialized());
        EXPECT_EQ(core.filter(), nullptr);
        EXPECT_NEAR(core.getCurSamplingFreqHz(), 100.0F, 0.5F);
    }
    StepDetectionCore core(kLogTag);
    CoreRun run;
    double t = feedWalk(core, run, kStart_ms, 100.0, 20.0, sineBounce(1.8, 1.5));
    ASSERT_EQ(run.setUpTimes_ms.size(), 1u);
    EXPECT_DOUBLE_EQ(run.setUpTimes_ms[0], kStart_ms + 3010.0);  // the first sample past 3 s
    ASSERT_NE(core.filter(), nullptr);
    EXPECT_EQ(core.filter()->getFilterInput().size(), 1u);
    t = feedWalk(core, run, t, 50.0, 20.0, sineBounce(1.8, 1.5));
    ASSERT_EQ(run.setUpTimes_ms.size(), 2u);
    EXPECT_GT(run.setUpTimes_ms[1], t - 20000.0);
    EXPECT_NEAR(core.getCurSamplingFreqHz(), 50.0F, 0.5F);
    EXPECT_EQ(stepsBetween(run, t - 15000.0, t).size(), 27u);
}

// Non-finite values and a zero gravity vector leave the steps of the clean stream unchanged.
TEST(StepDetectionCoreTest, NonFiniteSamplesAndZeroGravityAreIgnored) {
    StepDetectionCore clean(kLogTag);
    CoreRun cleanRun;
    feedWalk(clean, cleanRun, kStart_ms, 100.0, 20.0, sineBounce(1.8, 1.5));
    ASSERT_FALSE(cleanRun.steps.empty());

    StepDetectionCore noisy(kLogTag);
    CoreRun noisyRun;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int n = 0; n < 2000; ++n) {
        const double t = kStart_ms + n * 10.0;
        const auto z = static_cast<float>(9.81 + 1.5 * std::sin(2.0 * TestSupport::kPi * 1.8 * n / 100.0));
        if (n % 7 == 3) {
            noisy.addGravity({0.0F, 0.0F, 0.0F});
            noisy.addGravity({nan, 0.0F, 9.81F});
            EXPECT_FALSE(noisy.addAccelerometer(t * 1e6, t, {0.0F, inf, z}).step.has_value());
            EXPECT_FALSE(noisy.addAccelerometer(nan, t, {0.0F, 0.0F, z}).step.has_value());
            EXPECT_FALSE(noisy.addAccelerometer(t * 1e6, inf, {0.0F, 0.0F, z}).step.has_value());
        }
        feed(noisy, SensorData(Common::DEVICE_ANDROID, Common::ACCELEROMETER, t * 1e6, t, {0.0F, 0.0F, z}, 3),
             noisyRun);
        if (n % 2 == 0) noisy.addGravity({0.0F, 0.0F, 9.81F});
    }
    ASSERT_EQ(noisyRun.steps.size(), cleanRun.steps.size());
    for (size_t i = 0; i < cleanRun.steps.size(); ++i) {
        EXPECT_EQ(noisyRun.steps[i].peak, cleanRun.steps[i].peak);
        EXPECT_EQ(noisyRun.steps[i].valley, cleanRun.steps[i].valley);
        EXPECT_EQ(noisyRun.steps[i].time_ms, cleanRun.steps[i].time_ms);
    }
}

// A vertical acceleration so large (finite, as the intake lets it through) that the filter overflows
// costs the swing it falls in, never a step of values that are not numbers, and steps resume once the
// filter has settled again.
TEST(StepDetectionCoreTest, ASampleThatOverflowsTheFilterGivesNoStepAndStepsResume) {
    StepDetectionCore core(kLogTag);
    CoreRun run;
    double t = feedWalk(core, run, kStart_ms, 100.0, 10.0, sineBounce(1.8, 1.5));
    ASSERT_FALSE(run.steps.empty());
    // Two seconds of swings whose vertical component is still a finite float, 1e37 times a step's.
    t = feedWalk(core, run, t, 100.0, 2.0, sineBounce(1.8, 3e37));
    const double resumed = t + 5000.0;
    t = feedWalk(core, run, t, 100.0, 20.0, sineBounce(1.8, 1.5));
    for (const Detection& step : run.steps) {
        EXPECT_TRUE(std::isfinite(step.peak) && std::isfinite(step.valley)) << "step at " << step.time_ms;
    }
    const std::vector<Detection> later = stepsBetween(run, resumed, t);
    ASSERT_GE(later.size(), 20u);
    const float expectedSwing = 2.0F * 1.5F * lowPassGain(1.8);
    for (const Detection& step : later)
        EXPECT_NEAR(step.peak - step.valley, expectedSwing, 0.05F * expectedSwing);
}

// Samples handed over in lists, of any length, give what the same samples give one at a time: the same
// steps to the bit, in order, and the same set-ups, across the start-up, a rate change, non-finite
// samples and a filter overflow (which sets the filter up again in the middle of a list).
TEST(StepDetectionCoreTest, ListsOfSamplesGiveWhatSingleSamplesGive) {
    std::vector<StepDetectionCore::MotionSample> samples;
    const auto collect = [&](const SensorData& sample) {
        const Eigen::Vector3f v = sample.getVector();
        samples.push_back({sample.getSensorTime_ns(),
                           sample.getSystemTime_ms(),
                           {v.x(), v.y(), v.z()},
                           sample.getSensorType()});
    };
    double t = generateWalk(kStart_ms, 100.0, 2.0, sineBounce(1.8, 1.5), /*withGravity=*/false, collect);
    t = generateWalk(t, 100.0, 12.0, sineBounce(1.8, 1.5), true, collect);
    samples.push_back(
        {t * 1e6, t, {std::numeric_limits<float>::quiet_NaN(), 0.0F, 9.8F}, Common::ACCELEROMETER});
    t = generateWalk(t + 10.0, 100.0, 1.0, sineBounce(1.8, 3e37), true, collect);
    t = generateWalk(t, 100.0, 10.0, sineBounce(1.8, 1.5), true, collect);
    t = generateWalk(t, 50.0, 20.0, sineBounce(1.6, 1.5), true, collect);

    StepDetectionCore single(kLogTag);
    CoreRun expected;
    for (const StepDetectionCore::MotionSample& sample : samples) {
        if (sample.type == Common::GRAVITY) {
            single.addGravity(sample.values);
            continue;
        }
        const StepDetectionCore::Outcome outcome =
            single.addAccelerometer(sample.sensorTime_ns, sample.systemTime_ms, sample.values);
        if (outcome.setUp) expected.setUpTimes_ms.push_back(sample.systemTime_ms);
        if (outcome.step) expected.steps.push_back(*outcome.step);
    }
    ASSERT_GE(expected.setUpTimes_ms.size(), 3u);  // start-up, overflow, new rate
    ASSERT_GE(expected.steps.size(), 40u);

    struct Recorder : StepDetectionCore::SampleListener {
        void onFilterSetUp() override { ++setUps; }
        void onStep(const Detection& step) override { steps.push_back(step); }
        size_t setUps = 0;
        std::vector<Detection> steps;
    };
    for (const size_t listLength : {size_t{1}, size_t{7}, size_t{300}, samples.size()}) {
        SCOPED_TRACE(listLength);
        StepDetectionCore listed(kLogTag);
        Recorder recorder;
        for (size_t from = 0; from < samples.size(); from += listLength) {
            listed.addSamples(samples.data() + from, std::min(listLength, samples.size() - from), recorder);
        }
        EXPECT_EQ(recorder.setUps, expected.setUpTimes_ms.size());
        ASSERT_EQ(recorder.steps.size(), expected.steps.size());
        for (size_t i = 0; i < expected.steps.size(); ++i) {
            EXPECT_EQ(recorder.steps[i].peak, expected.steps[i].peak) << i;
            EXPECT_EQ(recorder.steps[i].valley, expected.steps[i].valley) << i;
            EXPECT_EQ(recorder.steps[i].time_ms, expected.steps[i].time_ms) << i;
            EXPECT_EQ(recorder.steps[i].verified, expected.steps[i].verified) << i;
        }
        EXPECT_EQ(listed.getCurSamplingFreqHz(), single.getCurSamplingFreqHz());
    }
}

}  // namespace
}  // namespace VelnoraCpp
