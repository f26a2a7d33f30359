/*
 * Checks the detector that compares mean gravity per axis from one tick to the next and reports a
 * pose change to a listener. Most tests feed hand-made gravity vectors straight into the tracker;
 * the last one sends a synthetic walk through a real DataSourceManager. A change is noticed at one
 * tick and delivered at the following one, so each test runs the clock on past its last sample
 * before it reads the recorder. Both sides are covered: flips that must be reported, and tilts,
 * unusable samples and walking that must not.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/PoseTrackerPerAxisPercentChange.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/PoseTestSupport.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::kManualStartUnix_ms;
using Gravity = std::array<float, 3>;

class PoseTrackerPerAxisPercentChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // Gravity samples every 10 ms over [from_ms, to_ms), each fed at its own time on the manual clock.
    static void feedGravity(ManualClock& clock, IRawSensorListener& tracker, double from_ms, double to_ms,
                            const Gravity& g) {
        for (double t = from_ms; t < to_ms; t += 10.0) {
            // The clock moves before the sample is handed over, so a tick due at t runs without
            // the sample stamped t. That is why the window of the tick at S + 4 s ends with the
            // sample at S + 3990.
            TestSupport::advanceClockTo(clock, t);
            tracker.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {g[0], g[1], g[2]}));
        }
    }
};

TEST_F(PoseTrackerPerAxisPercentChangeTest, AFlipOfAnAxisIsReportedOnceOneTickAfterTheTickThatSawIt) {
    struct Case {
        const char* name;
        Gravity before;
        Gravity after;
        size_t reports;
    };
    // An axis counts as changed when its mean moves by more than 2 m/s2 and also by more than 40
    // %. Going from 0.5 to 1.9 is a change of 280 % but of just 1.4 m/s2, and going from 9.5 to
    // 12.0 is 2.5 m/s2 but about 26 %, so neither is reported. The cases with negative means guard
    // the percentage against the sign of the value it is taken from.
    const Case cases[] = {
        {"y from +9.5 to -9.5", {1.0F, 9.5F, 2.2F}, {1.0F, -9.5F, 2.2F}, 1},
        {"y from -9.5 to +9.5, towards positive gravity", {1.0F, -9.5F, 2.2F}, {1.0F, 9.5F, 2.2F}, 1},
        {"upside down, every mean negative, y turning up", {-1.0F, -9.5F, -2.2F}, {-1.0F, 9.5F, -2.2F}, 1},
        {"held still", {1.0F, 9.5F, 2.2F}, {1.0F, 9.5F, 2.2F}, 0},
        {"a tilt of under 2 m/s2 per axis", {1.0F, 9.5F, 2.2F}, {2.5F, 8.8F, 3.5F}, 0},
        {"a small mean changing by far more than 40 %", {0.5F, 9.5F, 2.2F}, {1.9F, 9.3F, 2.2F}, 0},
        {"a large mean moving by more than 2 m/s2 but under 40 %",
         {1.0F, 2.2F, 9.5F},
         {1.0F, 2.2F, 12.0F},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clock, recorder and tracker are new for each case, so no mean or pending report carries
        // over.
        ManualClock clock(kManualStartUnix_ms);
        TestSupport::PoseChangeRecorder recorder;
        {
            PoseTrackerPerAxisPercentChange tracker(nullptr);
            tracker.setOnPoseChangeListener(&recorder);
            // The tick starts with the first sample (at S) and runs at S + 1 s, S + 2 s, ...; the flip
            // comes right after the tick at S + 3 s, so the tick at S + 4 s sees it.
            const double s = kManualStartUnix_ms;
            feedGravity(clock, tracker, s, s + 3000.0, c.before);
            feedGravity(clock, tracker, s + 3000.0, s + 7000.0, c.after);
            // Runs the tick at S + 7 s. Together with the one at S + 6 s it gives a second report
            // the chance to appear, which the expected count of 1 rules out.
            TestSupport::advanceClockTo(clock, s + 7000.0);
        }
        const std::vector<TestSupport::PoseChangeRecorder::Report> reports = recorder.reports();
        ASSERT_EQ(reports.size(), c.reports);
        // Cases without a report end here, as reports[0] would not exist.
        if (reports.empty()) continue;
        EXPECT_DOUBLE_EQ(reports[0].at_ms, kManualStartUnix_ms + 5000.0);
        // Stamped with the mean time of the detecting window (S + 2990 to S + 3990 ms).
        EXPECT_DOUBLE_EQ(reports[0].change->getTimestamp_ms(), kManualStartUnix_ms + 3490.0);
        // The report time is that of the newest sample before the delivering tick, 10 ms earlier
        // than the S + 5000 at which the listener is called.
        EXPECT_DOUBLE_EQ(reports[0].change->getReportTime_ms(), kManualStartUnix_ms + 4990.0);
        // Without a delta-gyro tracker the heading change is known to be 0.
        ASSERT_TRUE(reports[0].change->getDeltaGyroChange().has_value());
        EXPECT_EQ(*reports[0].change->getDeltaGyroChange(), 0.0F);
    }
}

// Both ticks see a change over the limits: at S + 4 s y goes from 9.5 to 0 and z from 2.2 to 9.5,
// at S + 5 s y goes from 0 to -9.5 and z back to 2.2. Each is delivered one tick later, at S + 5 s
// and S + 6 s.
TEST_F(PoseTrackerPerAxisPercentChangeTest, AChangeLastingTwoTicksIsReportedTwiceWithOneStamp) {
    ManualClock clock(kManualStartUnix_ms);
    TestSupport::PoseChangeRecorder recorder;
    {
        PoseTrackerPerAxisPercentChange tracker(nullptr);
        tracker.setOnPoseChangeListener(&recorder);
        const double s = kManualStartUnix_ms;
        feedGravity(clock, tracker, s, s + 3000.0, {1.0F, 9.5F, 2.2F});
        // Half way over at the tick at S + 4 s, the rest of the way at S + 5 s.
        feedGravity(clock, tracker, s + 3000.0, s + 4000.0, {1.0F, 0.0F, 9.5F});
        feedGravity(clock, tracker, s + 4000.0, s + 8000.0, {1.0F, -9.5F, 2.2F});
        TestSupport::advanceClockTo(clock, s + 8000.0);
    }
    const std::vector<TestSupport::PoseChangeRecorder::Report> reports = recorder.reports();
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_DOUBLE_EQ(reports[0].at_ms, kManualStartUnix_ms + 5000.0);
    EXPECT_DOUBLE_EQ(reports[1].at_ms, kManualStartUnix_ms + 6000.0);
    // The second report keeps the stamp of the first, so a change spread over neighbouring ticks
    // can be recognised as one.
    EXPECT_EQ(reports[0].change->getTimestamp_ms(), reports[1].change->getTimestamp_ms());
    // The reports are separate objects, so filling in the second cannot alter the one a listener
    // already holds.
    EXPECT_NE(reports[0].change, reports[1].change);
}

TEST_F(PoseTrackerPerAxisPercentChangeTest, SamplesThatCannotBeGravityAreIgnored) {
    ManualClock clock(kManualStartUnix_ms);
    TestSupport::PoseChangeRecorder recorder;
    {
        PoseTrackerPerAxisPercentChange tracker(nullptr);
        tracker.setOnPoseChangeListener(&recorder);
        const double s = kManualStartUnix_ms;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        feedGravity(clock, tracker, s, s + 3000.0, {1.0F, 9.5F, 2.2F});
        // Flipped values that no gravity sensor gives, and a flip in another stream: none may count.
        for (double t = s + 3000.0; t < s + 6000.0; t += 10.0) {
            TestSupport::advanceClockTo(clock, t);
            // Each rejected sample fails in its own way: a zero vector, two values instead of
            // three, a NaN component, an infinite component, a good vector built with a NaN
            // argument, and a good vector from the accelerometer. Accepting any of the flipped
            // ones could pull the mean of y down and cause a report.
            tracker.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {0.0F, 0.0F, 0.0F}));
            tracker.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {1.0F, -9.5F}));
            tracker.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {nan, -9.5F, 2.2F}));
            tracker.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {1.0F, -inf, 2.2F}));
            tracker.onRawSensorData(
                SensorData(Common::DEVICE_ANDROID, Common::GRAVITY, t * 1e6, nan, {1.0F, -9.5F, 2.2F}, 3));
            tracker.onRawSensorData(TestSupport::motionSample(Common::ACCELEROMETER, t, {1.0F, -9.5F, 2.2F}));
            // An upright sample about every 100 ms keeps the stream alive, so the ticks do have
            // usable gravity to compare. Without it the missing reports could simply mean missing
            // data. The cast is needed because % does not work on doubles.
            if (static_cast<int64_t>(t) % 100 == 0) {
                tracker.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {1.0F, 9.5F, 2.2F}));
            }
        }
        // One more tick, so that a change noticed at S + 6 s would still be delivered and
        // recorded.
        TestSupport::advanceClockTo(clock, s + 7000.0);
    }
    EXPECT_TRUE(recorder.reports().empty());
}

TEST_F(PoseTrackerPerAxisPercentChangeTest, AWalkWithThePhoneHeldFlatThroughTheIntakeChangesNoPose) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::Route route;
    // The route has two right-angle turns. They rotate the phone about the vertical, which leaves
    // gravity on its axes as it was, so they must not count as pose changes.
    route.waypoints = {{12, 25, TestSupport::StandardVenue::kB1Floor0},
                       {40, 25, TestSupport::StandardVenue::kB1Floor0},
                       {40, 36, TestSupport::StandardVenue::kB1Floor0, 2.0},
                       {20, 36, TestSupport::StandardVenue::kB1Floor0}};
    TestSupport::WalkOptions options;
    options.barometerRate_hz = 0.0;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    const TestSupport::SyntheticWalk walk = TestSupport::SyntheticWalk::generate(*venue, route, 7, options);

    ManualClock clock(walk.startTime_ms - 1000.0);
    TestSupport::DataSourceBridgeRecorder bridge;
    TestSupport::PoseChangeRecorder recorder;
    size_t gravitySamples = 0;
    {
        DataSourceManager intake(nullptr, &bridge);
        // The tracker is given the intake and receives its samples from there, not by direct calls
        // as in the other tests. Declared after the intake, it is destroyed first.
        PoseTrackerPerAxisPercentChange tracker(&intake);
        tracker.setOnPoseChangeListener(&recorder);
        DataSourceConfig config;
        config.sourceSensors = true;
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            TestSupport::advanceClockTo(clock, r.time_ms);
            if (r.type == Common::GRAVITY) ++gravitySamples;
            intake.addSensorData(TestSupport::motionSample(r.type, r.time_ms, r.values));
        }
        // Two more seconds cover the tick that could notice a late change and the one that would
        // deliver it.
        TestSupport::advanceClockTo(clock, walk.endTime_ms + 2000.0);
        EXPECT_TRUE(recorder.reports().empty());

        // The tracker was listening all along: turning the phone over afterwards is seen.
        for (double t = walk.endTime_ms + 2000.0; t < walk.endTime_ms + 6000.0; t += 10.0) {
            TestSupport::advanceClockTo(clock, t);
            intake.addSensorData(TestSupport::motionSample(Common::GRAVITY, t, {0.0F, 0.3F, -9.8F}));
        }
    }
    // These two checks keep the test from passing on an empty or very short walk.
    ASSERT_GT(walk.endTime_ms - walk.startTime_ms, 30000.0);
    ASSERT_GT(gravitySamples, 1000U);
    const std::vector<TestSupport::PoseChangeRecorder::Report> reports = recorder.reports();
    ASSERT_FALSE(reports.empty());
    // The first report has to stem from the turn made after the walk, not from a change late in
    // the walk itself.
    EXPECT_GE(reports[0].change->getTimestamp_ms(), walk.endTime_ms);
}

}  // namespace
}  // namespace VelnoraCpp
