// Generated walks through the standard venue fed through the real intake, each barometer sample and step
// at its own time on the engine clock: the barometer height tracker and the horizontal detector, both
// registered with the intake, must find one change of the storeys climbed by stairs or elevator, and none
// on a long walk along one floor. Run at the generator's barometer rate and at 10 Hz.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/BarometerHorizontalDeltaHeightDetector.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BaroTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/HubWalkRoutes.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::elevatorUpTwoStoreys;
using TestSupport::Leg;
using TestSupport::Route;
using TestSupport::SyntheticWalk;
using TestSupport::tenMinutesOnOneFloor;
using SV = TestSupport::StandardVenue;

// Expected climbs are this height times the storey count: 4.5 m for the stairs walk, 9 m for the
// two-storey elevator ride.
constexpr double kFloorHeight_m = 4.5;

// The only climb is the third waypoint, reached by stairs from (37,16) on the lower floor to
// (37,10) on the upper one. The legs on either side stay on one floor, so the recorders should see
// level walking, one rise, and level walking again.
Route stairsUpOneStorey() {
    Route route;
    route.waypoints = {{30, 25, SV::kB1Floor0, 20.0},
                       {37, 16, SV::kB1Floor0},
                       {37, 10, SV::kB1Floor1, 3.0, Leg::Stairs},
                       {40, 25, SV::kB1Floor1, 20.0}};
    return route;
}

struct WalkCase {
    const char* name;
    Route (*route)();
    double barometerRate_hz;
    // Storeys climbed; 0 for none.
    int storeys;
};

class BarometerWalkTest : public ::testing::TestWithParam<WalkCase> {
  protected:
    // Current and the algorithm parameters are process-wide, so they are reset on both sides of a
    // case. State left by one walk would otherwise reach the next one, or another suite in the
    // same binary.
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }
};

TEST_P(BarometerWalkTest, OneChangeOfTheStoreysClimbedAndNoneOnOneFloor) {
    const WalkCase& c = GetParam();
    // A function-local static is built once and shared by every parameter case. The walk is
    // generated anew for each case, because route and barometer rate differ.
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::WalkOptions options;
    options.motionRate_hz = 50.0;
    options.barometerRate_hz = c.barometerRate_hz;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    const SyntheticWalk walk = SyntheticWalk::generate(*venue, c.route(), 7, options);
    // An empty result only means something if the walk is long enough, so the one-floor route must
    // last at least 600000 ms, which is ten minutes.
    if (c.storeys == 0) {
        ASSERT_GE(walk.endTime_ms - walk.startTime_ms, 600000.0);
    }

    // Starting one second before the walk means that the first sample or step moves the clock
    // forward.
    ManualClock clock(walk.startTime_ms - 1000.0);
    TestSupport::DataSourceBridgeRecorder bridge;
    // The recorders live outside the inner block, so they outlive the tracker and detector that
    // report to them and can still be read once those are gone.
    TestSupport::HeightChangeRecorder heights;
    TestSupport::StepBundle steps;
    TestSupport::BarometerChangeRecorder detected;
    {
        DataSourceManager intake(nullptr, &bridge);
        DataSourceConfig config;
        config.sourceSensors = true;
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
        // The same height recorder fills two of the tracker's listener roles, so stable changes,
        // relative heights and vertical labels all end up in one object. Steps reach the tracker
        // through the bundle and not through the intake.
        BarometerDeltaHeightTracker tracker(&intake, &heights, &steps, &heights);
        BarometerHorizontalDeltaHeightDetector detector(&intake);
        detector.setOnPossibleDeltaHeightEventListener(&detected);

        // Barometer samples and steps merged in time order, each at its own time.
        const std::vector<TestSupport::SensorRecord> barometer = walk.sensorsOf(Common::BAROMETER);
        size_t sample = 0;
        size_t step = 0;
        while (sample < barometer.size() || step < walk.stepTimes_ms.size()) {
            // The exhausted-steps test comes first and short-circuits, which keeps stepTimes_ms
            // from being read past its end. When the samples run out the result is false and the
            // remaining steps are taken. On equal times the sample goes first.
            const bool takeSample =
                step >= walk.stepTimes_ms.size() ||
                (sample < barometer.size() && barometer[sample].time_ms <= walk.stepTimes_ms[step]);
            if (takeSample) {
                const TestSupport::SensorRecord& r = barometer[sample++];
                // The clock moves before the sample is handed over, so whatever the engine does
                // with it happens at the sample's own time.
                TestSupport::advanceTo(clock, r.time_ms);
                // The record's time is passed twice, first in nanoseconds and then in
                // milliseconds: 2 ms becomes 2,000,000 ns.
                intake.addSensorData(
                    SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
            } else {
                TestSupport::advanceTo(clock, walk.stepTimes_ms[step]);
                steps.step(walk.stepTimes_ms[step++]);
            }
        }
        tracker.getTransitionStatus();
        // Waiting while tracker, detector and intake still exist lets outstanding work finish
        // before the block destroys them and the results are read.
        EngineClock::waitUntilIdle();
    }

    const std::vector<StableHeightChangeEvent> stable = heights.stable();
    const std::vector<std::shared_ptr<const BarometerChange>> changes = detected.changes();
    for (const TestSupport::HeightChangeRecorder::RelativeHeight& height : heights.relative()) {
        // This runs for the level walks too, where relative heights may be reported although no
        // change may be.
        ASSERT_TRUE(std::isfinite(height.height));
    }
    // Returning here keeps level walks away from the checks below, which index the first recorded
    // change.
    if (c.storeys == 0) {
        EXPECT_TRUE(stable.empty());
        EXPECT_TRUE(heights.vertical().empty());
        EXPECT_TRUE(changes.empty());
        return;
    }
    const double climbed_m = kFloorHeight_m * c.storeys;
    ASSERT_EQ(stable.size(), 1u);
    // The margin grows with the climb: 0.54 m for one storey, 1.08 m for two.
    EXPECT_NEAR(stable[0].deltaHeight, climbed_m, 0.12 * climbed_m);
    EXPECT_EQ(heights.verticalLabels(), (std::vector<std::string>{"Up", "Horizontal 0"}));
    ASSERT_FALSE(heights.relative().empty());
    EXPECT_NEAR(heights.relative().back().height, climbed_m, 0.12 * climbed_m);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->getDirection(), BarometerChange::UP);
    // The detector is allowed a wider margin than the tracker, 0.675 m for one storey and 1.35 m
    // for two.
    EXPECT_NEAR(changes[0]->getDeltaHeight(), climbed_m, 0.15 * climbed_m);
}

// GoogleTest appends these names to the test name, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Walks, BarometerWalkTest,
    ::testing::Values(WalkCase{"StairsOneStoreyAt25Hz", stairsUpOneStorey, 25.0, 1},
                      WalkCase{"StairsOneStoreyAt10Hz", stairsUpOneStorey, 10.0, 1},
                      WalkCase{"ElevatorTwoStoreysAt25Hz", elevatorUpTwoStoreys, 25.0, 2},
                      WalkCase{"ElevatorTwoStoreysAt10Hz", elevatorUpTwoStoreys, 10.0, 2},
                      WalkCase{"TenMinutesOnOneFloorAt25Hz", tenMinutesOnOneFloor, 25.0, 0},
                      WalkCase{"TenMinutesOnOneFloorAt10Hz", tenMinutesOnOneFloor, 10.0, 0}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VelnoraCpp
