// The barometer's delta-height controller end to end: pressure traces fed through the real sensor intake,
// steps and fused positions through the registries, floor-change news into a recording listener.

#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightProcessingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/engine/data-processing/dead-reckoning/delta_height/ControllerTestSupport.h"
#include "tests/support/BaroTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::FloorChangeRecorder;
using TestSupport::StackVenue;
using Calls = std::vector<std::string>;

// The pressure of 5 m of height near sea level, hPa.
constexpr double kStoreyPressure_hPa = 0.6;

struct ClimbCase {
    const char* name;
    // Sample and step times relative to the engine's clock (a replay runs a day behind it).
    double sampleClockOffset_ms;
};

class BarometerDeltaHeightProcessingControllerTest : public TestSupport::StackVenueFixture,
                                                     public ::testing::WithParamInterface<ClimbCase> {
  protected:
    // Feeds a 25 Hz trace of `stretches` through the intake, starting at `start_ms` of the sample clock,
    // with a step every 0.6 s and a fused position at the foot of the stairs every second while
    // `walking(t)` holds (t in seconds from the start). The engine clock follows the samples.
    template <typename Walking>
    void run(const std::vector<TestSupport::PressureStretch>& stretches, double start_ms, Walking walking,
             TestSupport::XY at = {5.0, 7.0}) {
        ManualClock clock(TestSupport::kManualStartUnix_ms - 1000.0);
        TestSupport::DataSourceBridgeRecorder bridge;
        DataSourceManager intake(nullptr, &bridge);
        DataSourceConfig config;
        config.sourceSensors = true;
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
        {
            BarometerDeltaHeightProcessingController controller(&intake, &registries_, &registries_,
                                                                &recorder_, &recorder_);
            controller.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
            double nextStep_s = 0.0;
            double nextPosition_s = 0.0;
            for (const TestSupport::PressureSample& sample :
                 TestSupport::pressureTrace(stretches, 25.0, start_ms)) {
                const double t_s = (sample.time_ms - start_ms) * 0.001;
                const double engineTime_ms = sample.time_ms - GetParam().sampleClockOffset_ms;
                TestSupport::advanceTo(clock, engineTime_ms);
                if (t_s >= nextPosition_s) {
                    registries_.broadcastPosition(TestSupport::stackPosition(0, at, 5.0F, sample.time_ms));
                    nextPosition_s += 1.0;
                }
                if (t_s >= nextStep_s) {
                    if (walking(t_s)) registries_.broadcastStep(sample.time_ms);
                    nextStep_s += 0.6;
                }
                intake.addSensorData(TestSupport::barometerSample(sample.time_ms, sample.pressure_hPa));
            }
            // The tracker's status query runs behind the samples on its queue, the flush behind its news.
            controller.getTransitionStatus();
            controller.getExecutor()->flush();
        }
    }

    TestSupport::RecordingRegistries registries_;
    FloorChangeRecorder recorder_;
};

TEST_P(BarometerDeltaHeightProcessingControllerTest, AStairsClimbOfOneStoreyIsOneFloorChangeUp) {
    const double start_ms = TestSupport::kManualStartUnix_ms + GetParam().sampleClockOffset_ms;
    // Stable 20 s, 5 m up the stairs over 31.25 s (0.16 m/s), stable 20 s; walking throughout.
    run({{20.0, 0.0}, {31.25, -kStoreyPressure_hPa}, {20.0, 0.0}}, start_ms, [](double) { return true; });

    EXPECT_EQ(recorder_.calls(), (Calls{"started UP", "occurred", "ended valid"}));
    const std::vector<FloorChange> changes = recorder_.changes();
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].direction, FloorChange::UP);
    EXPECT_NEAR(changes[0].deltaHeight, 5.0F, 0.5F);
    // Every floor with a way up is a start candidate; the user's floor leads to the floor above by a
    // complete transition path.
    bool fromUsersFloor = false;
    for (const auto& detail : changes[0].details) {
        EXPECT_EQ(detail->toFloorNumber, detail->fromFloorNumber + 1);
        EXPECT_NE(detail->transitionSequence.getStartNode(), nullptr);
        EXPECT_NE(detail->transitionSequence.getEndNode(), nullptr);
        if (detail->fromFloorId == StackVenue::floorId(0)) {
            fromUsersFloor = true;
            EXPECT_EQ(detail->toFloorId, StackVenue::floorId(1));
            EXPECT_EQ(detail->getMaximalTransitionType(), FloorChangeType::STAIRS);
            EXPECT_GT(detail->prob.get(), 0.9);
        }
    }
    EXPECT_TRUE(fromUsersFloor);

    // The relative height rises monotonically from 0 to the storey.
    const std::vector<FloorChangeRecorder::Height> heights = recorder_.heights();
    ASSERT_FALSE(heights.empty());
    EXPECT_NEAR(heights.front().deltaHeight, 0.0F, 1e-3F);
    EXPECT_NEAR(heights.back().deltaHeight, 5.0F, 0.5F);
    for (size_t i = 1; i < heights.size(); ++i) {
        ASSERT_GE(heights[i].deltaHeight, heights[i - 1].deltaHeight - 1e-3F) << i;
        ASSERT_GT(heights[i].timestamp, heights[i - 1].timestamp) << i;
    }
}

TEST_P(BarometerDeltaHeightProcessingControllerTest,
       AnElevatorRideOfTwoStoreysIsJudgedOnceFifteenSecondsHavePassed) {
    const double start_ms = TestSupport::kManualStartUnix_ms + GetParam().sampleClockOffset_ms;
    // Walk to the elevator, ride 10 m up at 1 m/s, stand for 20 s, then walk on.
    run(
        {{20.0, 0.0}, {10.0, -2.0 * kStoreyPressure_hPa}, {20.0, 0.0}, {10.0, 0.0}}, start_ms,
        [](double t_s) { return t_s < 18.0 || t_s > 52.0; }, StackVenue::kElevator);

    const std::vector<FloorChange> changes = recorder_.changes();
    ASSERT_EQ(changes.size(), 1U) << ::testing::PrintToString(recorder_.calls());
    EXPECT_NEAR(changes[0].deltaHeight, 10.0F, 1.0F);
    bool fromUsersFloor = false;
    for (const auto& detail : changes[0].details) {
        EXPECT_EQ(detail->toFloorNumber, detail->fromFloorNumber + 2);
        if (detail->fromFloorId != StackVenue::floorId(0)) continue;
        fromUsersFloor = true;
        EXPECT_EQ(detail->toFloorId, StackVenue::floorId(2));
        EXPECT_EQ(detail->getMaximalTransitionType(), FloorChangeType::ELEVATOR);
    }
    EXPECT_TRUE(fromUsersFloor);
    // Offered when the ride settled, the change waited for the steps or the time the validator asks of
    // an elevator, and was then taken on the same sample clock.
    const Calls calls = recorder_.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "started UP");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "occurred"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ended invalid"), 0);
}

TEST_P(BarometerDeltaHeightProcessingControllerTest, ARiseOfLessThanAMetreIsNeverAnnounced) {
    const double start_ms = TestSupport::kManualStartUnix_ms + GetParam().sampleClockOffset_ms;
    run({{20.0, 0.0}, {10.0, -0.1}, {20.0, 0.0}}, start_ms, [](double) { return true; });
    for (const std::string& call : recorder_.calls()) {
        EXPECT_NE(call, "started UP");
        EXPECT_NE(call, "occurred");
    }
    EXPECT_FALSE(recorder_.heights().empty());
}

INSTANTIATE_TEST_SUITE_P(Clocks, BarometerDeltaHeightProcessingControllerTest,
                         ::testing::Values(ClimbCase{"Live", 0.0},
                                           ClimbCase{"ReplayedADayLate", -86400000.0}),
                         [](const ::testing::TestParamInfo<ClimbCase>& info) { return info.param.name; });

TEST(BarometerDeltaHeightProcessingControllerNamesTest, TagsQueueAndSource) {
    BarometerDeltaHeightProcessingController controller(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(controller.getLogTag(), "BarometerDeltaHeightProcessingController:");
    EXPECT_EQ(controller.getSource(), RelativeHeightChangeSource::BAROMETER);
    EXPECT_FALSE(controller.isBeingDestroyed());
    EXPECT_FALSE(controller.getTransitionStatus().has_value());
    EXPECT_EQ(controller.getNumSteps(0.0, 1e12), 0);
    SerialExecutionQueue* named = nullptr;
    SerialExecutionQueue::Queues.read([&](const auto& queues) {
        const auto found = queues.find("DeltaHeightProcessingController:");
        if (found != queues.end()) named = found->second;
    });
    EXPECT_EQ(named, controller.getExecutor());
}

}  // namespace
}  // namespace VelnoraCpp
