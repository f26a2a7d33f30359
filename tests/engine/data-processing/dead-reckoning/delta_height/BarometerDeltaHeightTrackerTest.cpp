// The barometer height tracker on pressure traces fed straight into its sensor face: what it announces
// (starts and ends of movements), the settled changes it offers, merges and retries, and how gaps, bad
// samples, replayed times and other threads leave those unchanged.

#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "tests/support/BaroTestSupport.h"
#include "tests/support/ClockDriver.h"

namespace VelnoraCpp {
namespace {

using TestSupport::barometerSample;
using TestSupport::HeightChangeRecorder;
using TestSupport::PressureSample;
using TestSupport::pressureTrace;
using TestSupport::StepBundle;

constexpr double kStart_ms = TestSupport::kManualStartUnix_ms;
// Stable 20 s, a fall of 0.5 hPa (about 4.2 m up) over 20 s, stable 20 s.
const std::vector<TestSupport::PressureStretch> kHalfHectopascalFall = {{20, 0}, {20, -0.5}, {20, 0}};
// A rise of about 2.5 m that turns back by about 0.8 m before it settles.
const std::vector<TestSupport::PressureStretch> kOvershoot = {{20, 0}, {10, -0.3}, {4, 0.1}, {20, 0}};

// Feeds every sample, then waits until the tracker has handled them (its status query runs behind them).
void feed(BarometerDeltaHeightTracker& tracker, const std::vector<PressureSample>& samples) {
    for (const PressureSample& sample : samples) {
        tracker.onRawSensorData(barometerSample(sample.time_ms, sample.pressure_hPa));
    }
    tracker.getTransitionStatus();
}

std::vector<float> heightsOf(const std::vector<StableHeightChangeEvent>& events) {
    std::vector<float> heights;
    for (const StableHeightChangeEvent& event : events) heights.push_back(event.deltaHeight);
    return heights;
}

class BarometerDeltaHeightTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override { AlgorithmParams::resetForTesting(); }

    HeightChangeRecorder recorder_;
    StepBundle steps_;
};

TEST_F(BarometerDeltaHeightTrackerTest, HeightFormulasFollowTheInternationalBarometricFormula) {
    EXPECT_FLOAT_EQ(BarometerDeltaHeightTracker::convertPressureToHeight(1013.25F), 0.0F);
    EXPECT_NEAR(BarometerDeltaHeightTracker::convertPressureToHeight(1001.3F), 100.0F, 0.5F);
    // Falling pressure is a gain in height, and the difference formula agrees with the absolute one.
    const float gained =
        BarometerDeltaHeightTracker::convertPressureDifferenceToHeightDifference(1013.25F, 1012.75F);
    EXPECT_NEAR(gained, 4.18F, 0.02F);
    EXPECT_NEAR(gained, BarometerDeltaHeightTracker::convertPressureToHeight(1012.75F), 0.01F);
    EXPECT_FLOAT_EQ(
        BarometerDeltaHeightTracker::convertPressureDifferenceToHeightDifference(1012.75F, 1013.25F),
        -gained);
}

TEST_F(BarometerDeltaHeightTrackerTest, AFallOfHalfAHectopascalIsOneAnnouncedRiseOfAboutFourMetres) {
    {
        BarometerDeltaHeightTracker tracker(nullptr, &recorder_, nullptr, &recorder_);
        feed(tracker, pressureTrace(kHalfHectopascalFall, 10.0));
    }
    EXPECT_EQ(recorder_.verticalLabels(), (std::vector<std::string>{"Up", "Horizontal 0"}));
    const std::vector<HeightChangeRecorder::VerticalChange> vertical = recorder_.vertical();
    ASSERT_EQ(vertical.size(), 2u);
    // The start is announced once the running change exceeds 1.5 m, and well before the end.
    EXPECT_GT(vertical[0].event.deltaHeight, 1.5F);
    EXPECT_LT(vertical[0].event.deltaHeight, 2.5F);

    const std::vector<StableHeightChangeEvent> stable = recorder_.stable();
    ASSERT_EQ(stable.size(), 1u);
    EXPECT_NEAR(stable[0].deltaHeight, 4.2F, 0.3F);
    EXPECT_GT(stable[0].heightStd, 0.0F);
    EXPECT_LT(stable[0].heightStd, 1.0F);
    // Start and end lie within the fall, widened by the 4-second smoothing.
    EXPECT_GE(stable[0].startTime, kStart_ms + 19000.0);
    EXPECT_LE(stable[0].endTime, kStart_ms + 45000.0);
    EXPECT_GE(stable[0].endTime - stable[0].startTime, 4000.0);
    EXPECT_EQ(vertical[1].event.startTime, stable[0].startTime);

    const std::vector<HeightChangeRecorder::RelativeHeight> relative = recorder_.relative();
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front().source, RelativeHeightChangeSource::BAROMETER);
    EXPECT_EQ(relative.front().height, 0.0F);
    EXPECT_NEAR(relative.back().height, 4.2F, 0.1F);
}

TEST_F(BarometerDeltaHeightTrackerTest, AMovementThatSettlesOnAnExactlyFlatPressureStillCloses) {
    // Once the smoothed pressure stops changing at all, the change over a second is exactly 0: that is no
    // turn of direction, and the movement still closes. Seen on a sensor that reports whole hundredths of
    // a hectopascal, and on a settled stretch sampled sparsely.
    struct Case {
        const char* name;
        double settledSpacing_ms;
        double resolution_hPa;
    };
    for (const Case& c : {Case{"hundredths", 100.0, 0.01}, Case{"sparse settled samples", 250.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        HeightChangeRecorder recorder;
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, nullptr, &recorder);
            tracker.onSensorSamplingFreqChange(Common::BAROMETER, 10.0F);
            std::vector<PressureSample> samples = pressureTrace({{20, 0}, {20, -0.5}}, 10.0);
            const std::vector<PressureSample> settled =
                pressureTrace({{40, 0}}, 1000.0 / c.settledSpacing_ms, kStart_ms + 40000.0, 1012.75);
            samples.insert(samples.end(), settled.begin(), settled.end());
            if (c.resolution_hPa > 0.0) {
                for (PressureSample& sample : samples) {
                    sample.pressure_hPa = static_cast<float>(
                        std::round(static_cast<double>(sample.pressure_hPa) / c.resolution_hPa) *
                        c.resolution_hPa);
                }
            }
            feed(tracker, samples);
        }
        ASSERT_EQ(recorder.stable().size(), 1u);
        EXPECT_NEAR(recorder.stable()[0].deltaHeight, 4.2F, 0.3F);
        EXPECT_EQ(recorder.verticalLabels(), (std::vector<std::string>{"Up", "Horizontal 0"}));
    }
}

// A flicker of the pressure that is too short to confirm a movement leaves a possible start behind. The
// stable minute after it ends that candidate: the climb later on starts when it starts, not at the
// flicker, and so its change is judged where the user climbed.
TEST_F(BarometerDeltaHeightTrackerTest, AClimbLongAfterAFlickerStartsWhenTheClimbStarts) {
    {
        BarometerDeltaHeightTracker tracker(nullptr, &recorder_, nullptr, &recorder_);
        feed(tracker, pressureTrace({{5, 0}, {1.5, -0.05}, {60, 0}, {20, -0.5}, {20, 0}}, 10.0));
    }
    const std::vector<StableHeightChangeEvent> stable = recorder_.stable();
    ASSERT_EQ(stable.size(), 1u);
    EXPECT_NEAR(stable[0].deltaHeight, 4.2F, 0.3F);
    // The climb runs from 66.5 s to 86.5 s; the smoothing widens it by 4 s.
    EXPECT_GE(stable[0].startTime, kStart_ms + 62000.0) << (stable[0].startTime - kStart_ms);
    EXPECT_EQ(recorder_.verticalLabels(), (std::vector<std::string>{"Up", "Horizontal 0"}));
}

TEST_F(BarometerDeltaHeightTrackerTest, AConstantPressureReportsNothingButAZeroRelativeHeight) {
    for (const double pressure : {1013.25, 980.0}) {
        SCOPED_TRACE(pressure);
        HeightChangeRecorder recorder;
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, nullptr, &recorder);
            feed(tracker, pressureTrace({{120, 0}}, 10.0, kStart_ms, pressure));
        }
        EXPECT_TRUE(recorder.vertical().empty());
        EXPECT_TRUE(recorder.stable().empty());
        ASSERT_EQ(recorder.relative().size(), 1200u);
        for (const HeightChangeRecorder::RelativeHeight& height : recorder.relative()) {
            ASSERT_EQ(height.height, 0.0F);
        }
    }
}

TEST_F(BarometerDeltaHeightTrackerTest, AChangeThatTurnsBackBeforeSettlingEndsFalseUnlessTheChangeIsTaken) {
    struct Case {
        const char* name;
        bool accept;
        const char* end;
    };
    for (const Case& c : {Case{"taken", true, "Horizontal 0"}, Case{"rejected", false, "Horizontal -10"}}) {
        SCOPED_TRACE(c.name);
        HeightChangeRecorder recorder;
        recorder.setDefaultAnswer(c.accept);
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, nullptr, &recorder);
            feed(tracker, pressureTrace(kOvershoot, 10.0));
        }
        EXPECT_EQ(recorder.verticalLabels(), (std::vector<std::string>{"Up", c.end}));
        ASSERT_EQ(recorder.stable().size(), 1u);
        EXPECT_GT(recorder.stable()[0].deltaHeight, 1.5F);
    }
}

TEST_F(BarometerDeltaHeightTrackerTest, AGapLongerThanThreeSamplePeriodsKeepsTheMovementFromClosing) {
    // 10 Hz up to the end of the fall, then the settled pressure at another spacing. The largest gap of
    // a stable stretch is three periods of the reported rate, 1000 ms before any rate is known; a rate
    // that is not positive or not finite leaves it there.
    struct Case {
        const char* name;
        std::optional<float> reportedRate_hz;
        double settledSpacing_ms;
        bool closes;
    };
    const Case cases[] = {
        {"10 Hz, 250 ms apart", 10.0F, 250.0, true},
        {"10 Hz, 400 ms apart", 10.0F, 400.0, false},
        {"25 Hz, 100 ms apart", 25.0F, 100.0, true},
        {"25 Hz, 150 ms apart", 25.0F, 150.0, false},
        {"no rate, 900 ms apart", std::nullopt, 900.0, true},
        {"no rate, 1500 ms apart", std::nullopt, 1500.0, false},
        {"0 Hz, 1500 ms apart", 0.0F, 1500.0, false},
        {"NaN, 1500 ms apart", std::numeric_limits<float>::quiet_NaN(), 1500.0, false},
        {"-1 Hz, 900 ms apart", -1.0F, 900.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeightChangeRecorder recorder;
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, nullptr, &recorder);
            if (c.reportedRate_hz) tracker.onSensorSamplingFreqChange(Common::BAROMETER, *c.reportedRate_hz);
            std::vector<PressureSample> samples = pressureTrace({{20, 0}, {20, -0.5}}, 10.0);
            const std::vector<PressureSample> settled =
                pressureTrace({{40, 0}}, 1000.0 / c.settledSpacing_ms, kStart_ms + 40000.0, 1012.75);
            samples.insert(samples.end(), settled.begin(), settled.end());
            feed(tracker, samples);
        }
        EXPECT_EQ(recorder.stable().size(), c.closes ? 1u : 0u);
        for (const HeightChangeRecorder::RelativeHeight& height : recorder.relative()) {
            ASSERT_TRUE(std::isfinite(height.height));
        }
    }
}

TEST_F(BarometerDeltaHeightTrackerTest, TwoSmallRisesAtASimilarSpeedAreOfferedOnceAsTheirSum) {
    // 0.8 m, a 5 s pause, 0.6 m: neither alone reaches a metre nor is announced.
    {
        BarometerDeltaHeightTracker tracker(nullptr, &recorder_, nullptr, &recorder_);
        feed(tracker, pressureTrace({{20, 0}, {6, -0.095}, {5, 0}, {4.5, -0.071}, {20, 0}}, 10.0));
    }
    EXPECT_TRUE(recorder_.vertical().empty());
    const std::vector<StableHeightChangeEvent> stable = recorder_.stable();
    ASSERT_EQ(stable.size(), 1u);
    EXPECT_NEAR(stable[0].deltaHeight, 1.4F, 0.15F);
    // It starts where the first rise started.
    EXPECT_LT(stable[0].startTime, kStart_ms + 23000.0);
    EXPECT_GT(stable[0].endTime, kStart_ms + 31000.0);
}

TEST_F(BarometerDeltaHeightTrackerTest, ARejectedChangeIsMergedWithTheNextOneInTheSameDirection) {
    // Two rises of about 2 m, 10 s apart: a taken first rise stands alone; a rejected one is offered again
    // with the second, as one change from the first start, before the second is offered alone.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "taken" : "rejected");
        HeightChangeRecorder recorder;
        recorder.setDefaultAnswer(accept);
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, nullptr, &recorder);
            feed(tracker, pressureTrace({{20, 0}, {8, -0.237}, {10, 0}, {8, -0.237}, {20, 0}}, 10.0));
        }
        const std::vector<StableHeightChangeEvent> stable = recorder.stable();
        ASSERT_EQ(stable.size(), accept ? 2u : 3u);
        EXPECT_NEAR(stable.front().deltaHeight, 2.0F, 0.2F);
        EXPECT_NEAR(stable.back().deltaHeight, 2.0F, 0.2F);
        EXPECT_GT(stable.back().startTime, stable.front().endTime);
        if (!accept) {
            EXPECT_FLOAT_EQ(stable[1].deltaHeight, stable[0].deltaHeight + stable[2].deltaHeight);
            EXPECT_EQ(stable[1].startTime, stable[0].startTime);
            EXPECT_EQ(stable[1].endTime, stable[2].endTime);
        }
        EXPECT_EQ(recorder.verticalLabels(),
                  (std::vector<std::string>{"Up", "Horizontal 0", "Up", "Horizontal 0"}));
    }
}

// A rejected change, then steps: feeds the fall up to `stepsFrom_ms` after the start, then the rest of the
// trace with one step every `stepEvery_ms`, waiting for the tracker before each step. Returns the number of
// steps handed over when the change was offered a second time (0 if it never was).
int retryAfterSteps(BarometerDeltaHeightTracker& tracker, HeightChangeRecorder& recorder, StepBundle& steps,
                    double start_ms, double stepsFrom_ms, double stepEvery_ms) {
    const std::vector<PressureSample> samples =
        pressureTrace({{20, 0}, {20, -0.5}, {40, 0}}, 10.0, start_ms, 1013.25);
    double nextStep_ms = start_ms + stepsFrom_ms;
    int handed = 0;
    for (const PressureSample& sample : samples) {
        if (sample.time_ms >= nextStep_ms) {
            tracker.getTransitionStatus();
            steps.step(nextStep_ms);
            ++handed;
            nextStep_ms += stepEvery_ms;
            if (recorder.stable().size() == 2) return handed;
        }
        tracker.onRawSensorData(barometerSample(sample.time_ms, sample.pressure_hPa));
    }
    tracker.getTransitionStatus();
    return 0;
}

TEST_F(BarometerDeltaHeightTrackerTest, ARejectedChangeIsOfferedAgainAfterFiveStepsOrFifteenSeconds) {
    // The change closes about 45 s after the start and ends (its end candidate) about 41 s after it.
    struct Case {
        const char* name;
        double stepEvery_ms;
        bool acceptedSecondTime;
        int stepsToRetry;
    };
    const Case cases[] = {
        {"five quick steps, rejected again", 500.0, false, 5},
        {"five quick steps, taken", 500.0, true, 5},
        {"slow steps until 15 s after the end", 4000.0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeightChangeRecorder recorder;
        recorder.queueAnswer(false);
        recorder.queueAnswer(c.acceptedSecondTime);
        StepBundle steps;
        double lastStep_ms = 0.0;
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, &steps, &recorder);
            ASSERT_EQ(steps.listenerCount(), 1u);
            const int handed = retryAfterSteps(tracker, recorder, steps, kStart_ms, 46500.0, c.stepEvery_ms);
            EXPECT_EQ(handed, c.stepsToRetry);
            lastStep_ms = kStart_ms + 46500.0 + (handed - 1) * c.stepEvery_ms;
            // Nothing further is offered once the retry is over.
            steps.step(lastStep_ms + 500.0);
            tracker.getTransitionStatus();
        }
        EXPECT_EQ(steps.listenerCount(), 0u);
        const std::vector<StableHeightChangeEvent> stable = recorder.stable();
        ASSERT_EQ(stable.size(), 2u);
        EXPECT_EQ(stable[1].deltaHeight, stable[0].deltaHeight);
        EXPECT_EQ(stable[1].startTime, stable[0].startTime);
        EXPECT_EQ(stable[1].numStepsAfterTransition, c.stepsToRetry);
        const std::vector<HeightChangeRecorder::VerticalChange> vertical = recorder.vertical();
        if (c.acceptedSecondTime) {
            EXPECT_EQ(recorder.verticalLabels(), (std::vector<std::string>{"Up", "Horizontal 0"}));
        } else {
            // The second rejection is announced as a false end at the time of the step (the sample clock).
            EXPECT_EQ(recorder.verticalLabels(),
                      (std::vector<std::string>{"Up", "Horizontal 0", "Horizontal -10"}));
            ASSERT_EQ(vertical.size(), 3u);
            EXPECT_EQ(vertical[2].event.startTime, lastStep_ms);
            EXPECT_EQ(vertical[2].event.endTime, lastStep_ms);
        }
    }
}

TEST_F(BarometerDeltaHeightTrackerTest, ReplayedDataWithAnOldClockGivesTheSameChangesAsLiveData) {
    // The engine clock stands at the tests' start time; one run's samples and steps carry that time, the
    // other's a recording made 25 years earlier. Every decision compares sample and step times only.
    ManualClock clock(kStart_ms);
    constexpr double kRecorded_ms = 978307200000.0;  // 2001-01-01
    struct Run {
        std::vector<StableHeightChangeEvent> stable;
        std::vector<HeightChangeRecorder::VerticalChange> vertical;
        int handed = 0;
    };
    const auto run = [&](double start_ms) {
        HeightChangeRecorder recorder;
        recorder.setDefaultAnswer(false);
        StepBundle steps;
        Run result;
        {
            BarometerDeltaHeightTracker tracker(nullptr, &recorder, &steps, &recorder);
            result.handed = retryAfterSteps(tracker, recorder, steps, start_ms, 46500.0, 500.0);
        }
        result.stable = recorder.stable();
        result.vertical = recorder.vertical();
        return result;
    };
    const Run live = run(kStart_ms);
    const Run replay = run(kRecorded_ms);
    EXPECT_EQ(live.handed, 5);
    EXPECT_EQ(replay.handed, live.handed);
    ASSERT_EQ(replay.stable.size(), live.stable.size());
    for (size_t i = 0; i < live.stable.size(); ++i) {
        EXPECT_NEAR(replay.stable[i].deltaHeight, live.stable[i].deltaHeight, 1e-3);
        EXPECT_DOUBLE_EQ(replay.stable[i].startTime - kRecorded_ms, live.stable[i].startTime - kStart_ms);
        EXPECT_DOUBLE_EQ(replay.stable[i].endTime - kRecorded_ms, live.stable[i].endTime - kStart_ms);
        EXPECT_EQ(replay.stable[i].numStepsAfterTransition, live.stable[i].numStepsAfterTransition);
    }
    ASSERT_EQ(replay.vertical.size(), live.vertical.size());
    for (size_t i = 0; i < live.vertical.size(); ++i) {
        EXPECT_EQ(replay.vertical[i].direction, live.vertical[i].direction);
        EXPECT_EQ(replay.vertical[i].event.deltaHeight, live.vertical[i].event.deltaHeight);
        EXPECT_DOUBLE_EQ(replay.vertical[i].event.endTime - kRecorded_ms,
                         live.vertical[i].event.endTime - kStart_ms);
    }
}

TEST_F(BarometerDeltaHeightTrackerTest, BadSamplesAmongGoodOnesChangeNothing) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const std::vector<PressureSample> clean = pressureTrace(kHalfHectopascalFall, 10.0);
    std::vector<PressureSample> dirty;
    const float bad[] = {kNaN, kInf, -kInf, 0.0F, -1013.25F, 1e30F, std::numeric_limits<float>::max()};
    for (size_t i = 0; i < clean.size(); ++i) {
        dirty.push_back(clean[i]);
        // A bad pressure 10 ms after every fifth sample, and one without a finite time.
        if (i % 5 == 0) dirty.push_back({clean[i].time_ms + 10.0, bad[(i / 5) % std::size(bad)]});
        if (i % 50 == 0) dirty.push_back({std::numeric_limits<double>::quiet_NaN(), 1013.0F});
    }
    HeightChangeRecorder reference;
    {
        BarometerDeltaHeightTracker tracker(nullptr, &reference, nullptr, &reference);
        feed(tracker, clean);
    }
    {
        BarometerDeltaHeightTracker tracker(nullptr, &recorder_, nullptr, &recorder_);
        feed(tracker, dirty);
    }
    EXPECT_EQ(recorder_.verticalLabels(), reference.verticalLabels());
    EXPECT_EQ(heightsOf(recorder_.stable()), heightsOf(reference.stable()));
    ASSERT_EQ(recorder_.relative().size(), reference.relative().size());
    for (const HeightChangeRecorder::RelativeHeight& height : recorder_.relative()) {
        ASSERT_TRUE(std::isfinite(height.height));
        ASSERT_TRUE(std::isfinite(height.time_ms));
    }
}

TEST_F(BarometerDeltaHeightTrackerTest, KeepsTwoMinutesOfStepsAtFiveStepsASecond) {
    BarometerDeltaHeightTracker tracker(nullptr, &recorder_, &steps_, &recorder_);
    // Ten minutes of steps every 200 ms; the history keeps the last 120 s of them, both ends included.
    const int total = 5 * 600;
    for (int i = 0; i < total; ++i) steps_.step(kStart_ms + 200.0 * i);
    const double newest = kStart_ms + 200.0 * (total - 1);
    EXPECT_EQ(tracker.getNumSteps(0.0, std::numeric_limits<double>::infinity()), 601);
    EXPECT_EQ(tracker.getNumSteps(newest - 120000.0, newest), 601);
    EXPECT_EQ(tracker.getNumSteps(newest - 10000.0, newest - 5000.0), 26);
    EXPECT_EQ(tracker.getNumSteps(newest + 1.0, newest + 1000.0), 0);
}

// Calls back into the tracker from inside its start announcement, as a controller on the tracker's
// thread may: the query runs there directly instead of waiting for the queue it runs on.
class AskingBackRecorder : public HeightChangeRecorder {
  public:
    bool onVerticalStateChange(Direction direction, const StableHeightChangeEvent& event) override {
        if (direction != DIRECTION_HORIZONTAL && tracker != nullptr)
            statusInside = tracker->getTransitionStatus();
        return HeightChangeRecorder::onVerticalStateChange(direction, event);
    }
    BarometerDeltaHeightTracker* tracker = nullptr;
    std::optional<StableHeightChangeEvent> statusInside;
};

TEST_F(BarometerDeltaHeightTrackerTest, StatusQueriesAndStepsFromOtherThreadsRunOnTheTrackersQueue) {
    AskingBackRecorder recorder;
    recorder.setDefaultAnswer(false);
    std::optional<StableHeightChangeEvent> duringFall;
    {
        BarometerDeltaHeightTracker tracker(nullptr, &recorder, &steps_, &recorder);
        recorder.tracker = &tracker;
        const std::vector<PressureSample> samples = pressureTrace(kHalfHectopascalFall, 10.0);
        std::atomic<bool> done{false};
        std::atomic<int> answers{0};
        // Two threads ask for the status and hand steps while the samples arrive.
        std::vector<std::thread> askers;
        for (int k = 0; k < 2; ++k) {
            askers.emplace_back([&, k] {
                double time = kStart_ms + k;
                while (!done.load()) {
                    if (tracker.getTransitionStatus()) answers.fetch_add(1);
                    steps_.step(time += 500.0);
                }
            });
        }
        for (const PressureSample& sample : samples) {
            tracker.onRawSensorData(barometerSample(sample.time_ms, sample.pressure_hPa));
            if (sample.time_ms == kStart_ms + 35000.0) duringFall = tracker.getTransitionStatus();
        }
        tracker.getTransitionStatus();
        done.store(true);
        for (std::thread& asker : askers) asker.join();
        EXPECT_FALSE(tracker.getTransitionStatus().has_value());
        EXPECT_GT(answers.load(), 0);
    }
    // In the middle of the fall the movement is confirmed and more than 1.5 m high.
    ASSERT_TRUE(duringFall.has_value());
    EXPECT_GT(duringFall->deltaHeight, 1.5F);
    EXPECT_LT(duringFall->startTime, kStart_ms + 22000.0);
    // The query from inside the start announcement saw the same movement.
    ASSERT_TRUE(recorder.statusInside.has_value());
    EXPECT_GT(recorder.statusInside->deltaHeight, 1.5F);
    ASSERT_GE(recorder.stable().size(), 1u);
    EXPECT_NEAR(recorder.stable()[0].deltaHeight, 4.2F, 0.3F);
}

}  // namespace
}  // namespace VelnoraCpp
