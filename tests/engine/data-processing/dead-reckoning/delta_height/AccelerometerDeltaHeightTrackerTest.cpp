// The accelerometer height tracker fed smoothed accelerometer and gravity samples of a phone lying flat,
// whose vertical acceleration follows a scripted profile.

#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightTracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

constexpr double kStart_ms = 1796083200000.0;
constexpr float kGravity = 9.81F;

// Keeps every report of the tracker.
class HeightRecorder : public IHeightChangeEventListener, public IRelativeHeightChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    bool onStableHeightChange(const StableHeightChangeEvent& event) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stable.push_back(event);
        return true;
    }
    bool onVerticalStateChange(Direction direction, const StableHeightChangeEvent& event) override {
        std::lock_guard<std::mutex> lock(mutex_);
        starts.push_back({direction, event});
        return true;
    }
    void onRelativeHeightChange(RelativeHeightChangeSource, float deltaHeight, double timestamp) override {
        std::lock_guard<std::mutex> lock(mutex_);
        relative.push_back({deltaHeight, timestamp});
    }

    struct Start {
        Direction direction;
        StableHeightChangeEvent event;
    };
    struct Relative {
        float height;
        double time_ms;
    };
    std::vector<StableHeightChangeEvent> stable;
    std::vector<Start> starts;
    std::vector<Relative> relative;

  private:
    std::mutex mutex_;
};

SensorData sample(Common::SensorType type, double time_ms, float z) {
    return SensorData(Common::DEVICE_ANDROID, type, time_ms * 1e6, time_ms, {0.0F, 0.0F, z}, 3);
}

// Feeds `duration_s` of 100 Hz samples from `from_s` on (seconds after kStart_ms): the gravity first, then
// the accelerometer reading gravity plus `profile(t)` and a little seeded noise.
void feed(AccelerometerDeltaHeightTracker& tracker, double from_s, double duration_s,
          const std::function<double(double)>& profile, std::mt19937& rng) {
    std::normal_distribution<float> noise(0.0F, 0.002F);
    const int count = static_cast<int>(std::lround(duration_s * 100.0));
    for (int i = 0; i < count; ++i) {
        const double t_s = from_s + i * 0.01;
        const double t_ms = kStart_ms + t_s * 1000.0;
        tracker.onRawSensorData(sample(Common::SMOOTH_GRAVITY, t_ms, kGravity));
        tracker.onRawSensorData(sample(Common::SMOOTH_ACCELEROMETER, t_ms,
                                       kGravity + static_cast<float>(profile(t_s)) + noise(rng)));
    }
    tracker.getExecutor().flush();
}

// +a for `pulse_s`, `plateau_s` at constant speed, -a for `pulse_s`, starting at `start_s`.
std::function<double(double)> twoPulses(double start_s, double a, double pulse_s, double plateau_s,
                                        double b) {
    return [=](double t) {
        const double u = t - start_s;
        if (u >= 0 && u < pulse_s) return a;
        if (u >= pulse_s + plateau_s && u < 2 * pulse_s + plateau_s) return -b;
        return 0.0;
    };
}

// Feeds a generated walk through the real intake (raw samples in, the intake's smoothed streams out) on
// a manual clock, each sample at its own time.
void feedThroughIntake(const TestSupport::SyntheticWalk& walk, HeightRecorder& recorder) {
    ManualClock clock(walk.startTime_ms - 1000.0);
    TestSupport::DataSourceBridgeRecorder bridge;
    DataSourceManager intake(nullptr, &bridge);
    AccelerometerDeltaHeightTracker tracker(&intake, &recorder, &recorder);
    DataSourceConfig config;
    config.sourceSensors = true;
    ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
    for (const TestSupport::SensorRecord& r : walk.sensors) {
        TestSupport::advanceTo(clock, r.time_ms);
        intake.addSensorData(
            SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
    }
    clock.advance(std::chrono::milliseconds(100));
    tracker.getExecutor().flush();
}

class AccelerometerDeltaHeightTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override { AlgorithmParams::resetForTesting(); }
};

TEST_F(AccelerometerDeltaHeightTrackerTest, TwoOppositePulsesSettleAsTheirDoubleIntegral) {
    // 0.3 m/s^2 for 2 s and back: 0.6 m/s reached, 1.2 m in the two pulses plus 0.6 m per second of
    // plateau. Short plateaus run the pulses' smoothed swings together, long ones leave a flat between.
    struct Case {
        double a;
        double plateau_s;
    };
    const Case cases[] = {{0.3, 0.0}, {0.3, 2.0}, {0.3, 5.0}, {0.3, 10.0}, {-0.3, 2.0}, {-0.3, 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " plateau " << c.plateau_s);
        HeightRecorder recorder;
        AccelerometerDeltaHeightTracker tracker(nullptr, &recorder, &recorder);
        std::mt19937 rng(7);
        feed(tracker, 0, 10 + 4 + c.plateau_s + 20, twoPulses(10, c.a, 2, c.plateau_s, c.a), rng);

        const double analytic = c.a * 2 * (2 + c.plateau_s);
        ASSERT_EQ(recorder.stable.size(), 1u);
        const StableHeightChangeEvent& change = recorder.stable[0];
        EXPECT_NEAR(change.deltaHeight, analytic, 0.1 * std::abs(analytic));
        EXPECT_FLOAT_EQ(change.heightStd, -1.0F);
        EXPECT_LT(change.startTime, kStart_ms + 10000.0);
        EXPECT_GT(change.endTime, kStart_ms + (14 + c.plateau_s) * 1000.0);
        // One start, up or down, with a height change of 0.
        ASSERT_EQ(recorder.starts.size(), 1u);
        EXPECT_EQ(recorder.starts[0].direction, c.a > 0 ? DIRECTION_UP : DIRECTION_DOWN);
        EXPECT_FLOAT_EQ(recorder.starts[0].event.deltaHeight, 0.0F);
        // The running height ends at the settled total.
        ASSERT_FALSE(recorder.relative.empty());
        EXPECT_FLOAT_EQ(recorder.relative.back().height, change.deltaHeight);
        EXPECT_FALSE(tracker.getTransitionStatus().has_value());
    }
}

TEST_F(AccelerometerDeltaHeightTrackerTest, SwingsThatAreNoMovementSettleNothing) {
    struct Case {
        const char* name;
        std::function<double(double)> profile;
        size_t starts;
    };
    const Case cases[] = {
        // The gradient stays 0 (but for noise far below a peak): nothing is announced.
        {"a constant vertical acceleration", [](double) { return 0.2; }, 0},
        // A 0.5 Hz swing keeps a third of its size through the smoothing, but every gradient segment
        // lasts 1 s, below the 1800 ms of a peak.
        {"a fast swing", [](double t) { return t < 10 ? 0.0 : 2.0 * std::sin(3.14159265 * t); }, 0},
        // Sizes are compared: a second pulse three times the first starts a movement of its own (the
        // direction turns), and nothing settles.
        {"a second pulse three times the first", twoPulses(10, 0.3, 2, 1, 0.9), 2},
        // A stop far weaker than the start does not close the movement.
        {"a stop far weaker than the start", twoPulses(10, 0.3, 2, 1, 0.05), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeightRecorder recorder;
        AccelerometerDeltaHeightTracker tracker(nullptr, &recorder, &recorder);
        std::mt19937 rng(7);
        feed(tracker, 0, 40, c.profile, rng);
        EXPECT_TRUE(recorder.stable.empty());
        EXPECT_EQ(recorder.starts.size(), c.starts);
        ASSERT_FALSE(recorder.relative.empty());
        if (c.starts == 0) {
            EXPECT_FLOAT_EQ(recorder.relative.back().height, 0.0F);
        }
    }
}

TEST_F(AccelerometerDeltaHeightTrackerTest, AGapEmptiesTheBuffersAndOutputResumesAfterTheWarmUp) {
    struct Case {
        const char* name;
        bool gravityAfterGap;
    };
    for (const Case& c : {Case{"gravity comes back", true}, Case{"gravity stays away", false}}) {
        SCOPED_TRACE(c.name);
        HeightRecorder recorder;
        AccelerometerDeltaHeightTracker tracker(nullptr, &recorder, &recorder);
        std::mt19937 rng(7);
        // The first pulse of a movement, then 1.5 s without samples, then its second pulse.
        const auto profile = twoPulses(10, 0.3, 2, 2, 0.3);
        feed(tracker, 0, 15, profile, rng);
        ASSERT_EQ(recorder.starts.size(), 1u);
        const size_t before = recorder.relative.size();
        ASSERT_GT(before, 0u);
        if (c.gravityAfterGap) {
            feed(tracker, 16.5, 20, profile, rng);
        } else {
            // Only accelerometer samples: gravity older than 100 ms after a gap is no longer used.
            for (int i = 0; i < 2000; ++i) {
                const double t_ms = kStart_ms + 16500.0 + i * 10.0;
                tracker.onRawSensorData(sample(Common::SMOOTH_ACCELEROMETER, t_ms, kGravity));
            }
            tracker.getExecutor().flush();
        }
        EXPECT_TRUE(recorder.stable.empty());
        if (!c.gravityAfterGap) {
            EXPECT_EQ(recorder.relative.size(), before);
            continue;
        }
        ASSERT_GT(recorder.relative.size(), before);
        const double resumed_ms = recorder.relative[before].time_ms - (kStart_ms + 16500.0);
        // The 3 s means start 4.5 s after the gap, 1 s of them more gives the first smoothed value; its
        // time is the centre of its samples.
        EXPECT_GE(resumed_ms + 2000.0, 4500.0);
        EXPECT_LT(resumed_ms, 6000.0);
        EXPECT_GE(recorder.relative[before].time_ms - recorder.relative[before - 1].time_ms, 4500.0);
    }
}

TEST_F(AccelerometerDeltaHeightTrackerTest, NonFiniteZeroAndBackwardSamplesChangeNothing) {
    const auto profile = twoPulses(10, 0.3, 2, 3, 0.3);
    HeightRecorder clean;
    {
        AccelerometerDeltaHeightTracker tracker(nullptr, &clean, &clean);
        std::mt19937 rng(7);
        feed(tracker, 0, 40, profile, rng);
    }
    ASSERT_EQ(clean.stable.size(), 1u);

    HeightRecorder noisy;
    AccelerometerDeltaHeightTracker tracker(nullptr, &noisy, &noisy);
    std::mt19937 rng(7);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    for (int second = 0; second < 40; ++second) {
        feed(tracker, second, 1, profile, rng);
        const double t_ms = kStart_ms + second * 1000.0 + 995.0;
        for (const SensorData& junk :
             {sample(Common::SMOOTH_ACCELEROMETER, t_ms, nan),
              sample(Common::SMOOTH_ACCELEROMETER, t_ms, inf), sample(Common::SMOOTH_GRAVITY, t_ms, nan),
              sample(Common::SMOOTH_GRAVITY, t_ms, 0.0F), sample(Common::SMOOTH_ACCELEROMETER, nan, kGravity),
              // Times that go back or stand still.
              sample(Common::SMOOTH_ACCELEROMETER, t_ms - 500.0, kGravity + 3.0F),
              sample(Common::SMOOTH_ACCELEROMETER, t_ms - 5.0, kGravity - 3.0F),
              SensorData(Common::DEVICE_ANDROID, Common::SMOOTH_ACCELEROMETER, 0, t_ms, {1.0F}, 3)}) {
            tracker.onRawSensorData(junk);
        }
    }
    tracker.getExecutor().flush();
    ASSERT_EQ(noisy.stable.size(), 1u);
    EXPECT_FLOAT_EQ(noisy.stable[0].deltaHeight, clean.stable[0].deltaHeight);
    for (const HeightRecorder::Relative& r : noisy.relative) ASSERT_TRUE(std::isfinite(r.height));
}

TEST_F(AccelerometerDeltaHeightTrackerTest, TheIntegrationOperationsAreTrapezoidsWithDriftRemoved) {
    const std::vector<ValTime> samples = {{1.0F, 0.0}, {1.0F, 1000.0}, {3.0F, 2000.0}, {5.0F, 3000.0}};
    const std::vector<ValTime> v = AccelerometerDeltaHeightTracker::velocity(samples);
    // The last sample does not enter.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[1].getValue(), 1.0F);
    EXPECT_FLOAT_EQ(v[2].getValue(), 3.0F);
    EXPECT_DOUBLE_EQ(v[2].getTimestamp(), 2000.0);
    EXPECT_FLOAT_EQ(*AccelerometerDeltaHeightTracker::heightDifference(v), 0.5F);
    const std::vector<ValTime> level = AccelerometerDeltaHeightTracker::driftCompensation(v, 1.5F);
    EXPECT_FLOAT_EQ(level[2].getValue(), 0.0F);
    EXPECT_FLOAT_EQ(level[1].getValue(), -0.5F);
    EXPECT_TRUE(AccelerometerDeltaHeightTracker::velocity({}).empty());
    EXPECT_FALSE(AccelerometerDeltaHeightTracker::heightDifference({}).has_value());
}

TEST_F(AccelerometerDeltaHeightTrackerTest, ThroughTheIntakeAnElevatorRideOfTwoStoreysSettlesAsTwoFloors) {
    using namespace TestSupport;
    static const std::unique_ptr<VenueBuilder> venue = standardVenue();
    struct Case {
        const char* name;
        int from;
        int to;
        uint64_t seed;
    };
    const Case cases[] = {{"up", StandardVenue::kB1Floor0, StandardVenue::kB1Floor2, 2},
                          {"down", StandardVenue::kB1Floor2, StandardVenue::kB1Floor0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route route;
        route.waypoints = {{47, 13, c.from, 10.0}, {47, 13, c.to, 20.0, Leg::Elevator}};
        // A slow car (0.75 m/s, reached in 1 s): the intake's 3 s mean and the tracker's own means spread
        // each pulse over about 8 s, so the pulses stay apart and each peak fits the tracker's 12 s.
        route.elevatorSpeed_mps = 0.75;
        route.elevatorAcceleration_mps2 = 0.75;
        WalkOptions options;
        options.barometerRate_hz = 0;
        options.wifiScanMaxInterval_s = 0;
        options.bleScanInterval_s = 0;
        const SyntheticWalk walk = SyntheticWalk::generate(*venue, route, c.seed, options);
        HeightRecorder recorder;
        feedThroughIntake(walk, recorder);
        const double rise = walk.truth.back().height_m - walk.truth.front().height_m;
        ASSERT_EQ(recorder.stable.size(), 1u);
        EXPECT_NEAR(recorder.stable[0].deltaHeight, rise, 0.1 * std::abs(rise));
        ASSERT_EQ(recorder.starts.size(), 1u);
        EXPECT_EQ(recorder.starts[0].direction, rise > 0 ? DIRECTION_UP : DIRECTION_DOWN);
    }
}

TEST_F(AccelerometerDeltaHeightTrackerTest, ThroughTheIntakeTenMinutesWalkingOnOneFloorSettleNothing) {
    using namespace TestSupport;
    static const std::unique_ptr<VenueBuilder> venue = standardVenue();
    Route route;
    const int floor = StandardVenue::kB1Floor0;
    route.waypoints = {{12, 25, floor}};
    while (route.waypoints.size() < 4 * 10 + 1) {
        for (const auto& [x, y] : {std::pair{40.0, 25.0}, {40.0, 36.0}, {12.0, 36.0}, {12.0, 25.0}}) {
            route.waypoints.push_back({x, y, floor});
        }
    }
    WalkOptions options;
    options.barometerRate_hz = 0;
    options.wifiScanMaxInterval_s = 0;
    options.bleScanInterval_s = 0;
    const SyntheticWalk walk = SyntheticWalk::generate(*venue, route, 5, options);
    ASSERT_GE(walk.endTime_ms - walk.startTime_ms, 600000.0);
    HeightRecorder recorder;
    feedThroughIntake(walk, recorder);
    EXPECT_TRUE(recorder.stable.empty());
    ASSERT_FALSE(recorder.relative.empty());
}

}  // namespace
}  // namespace VelnoraCpp
