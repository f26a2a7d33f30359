// The accelerometer's delta-height controller end to end: generated elevator rides fed through the real
// sensor intake, floor changes judged from the engine's current floor into a recording listener.

#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightProcessingController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/engine/data-processing/dead-reckoning/delta_height/ControllerTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StackVenue;

// Generates elevator rides, plays their motion samples through a real DataSourceManager and checks
// the floor change the controller reports. The floor the ride starts from reaches the controller
// through the global Current::floor_id, not through ride(), so a test has to set it before the
// call. ride() builds clock, intake and controller afresh and flushes the controller's queue
// before returning, so the recorder can be read straight afterwards. The registries are shared by
// the rides of one test, the recorder belongs to the caller.
class AccelerometerDeltaHeightProcessingControllerTest : public TestSupport::StackVenueFixture {
  protected:
    // An elevator ride between two floors of the stack venue, generated and fed through the intake on a
    // manual clock (raw motion samples in, the intake's smoothed streams out), each sample at its time.
    void ride(TestSupport::FloorChangeRecorder& recorder, int fromFloorNumber, int toFloorNumber,
              uint64_t seed) {
        using TestSupport::Leg;
        TestSupport::Route route;
        const TestSupport::XY at = StackVenue::kElevator;
        // Both waypoints share x and y, so the height alone changes between them.
        route.waypoints = {{at.x, at.y, StackVenue::floorId(fromFloorNumber), 10.0},
                           {at.x, at.y, StackVenue::floorId(toFloorNumber), 20.0, Leg::Elevator}};
        // A slow car, so that the intake's and the tracker's means keep the two pulses apart.
        route.elevatorSpeed_mps = 0.75;
        // Full speed is reached after 0.75 / 0.75 = 1 s and 0.375 m; braking takes as much again,
        // and the rest of the storey passes at constant speed.
        route.elevatorAcceleration_mps2 = 0.75;
        TestSupport::WalkOptions options;
        // Without pressure samples the height change has to come from the motion samples.
        options.barometerRate_hz = 0;
        options.wifiScanMaxInterval_s = 0;
        options.bleScanInterval_s = 0;
        const TestSupport::SyntheticWalk walk =
            TestSupport::SyntheticWalk::generate(*venue_, route, seed, options);

        // Starts a second before the walk, so the first sample already moves the clock forward.
        // Declared first, the clock also outlives the intake and the controller, which are
        // destroyed before it.
        ManualClock clock(walk.startTime_ms - 1000.0);
        TestSupport::DataSourceBridgeRecorder bridge;
        DataSourceManager intake(nullptr, &bridge);
        DataSourceConfig config;
        config.sourceSensors = true;
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
        AccelerometerDeltaHeightProcessingController controller(&intake, &registries_, &registries_,
                                                                &recorder, &recorder);
        controller.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            TestSupport::advanceTo(clock, r.time_ms);
            // The same instant is passed twice, in nanoseconds (1 ms is 1e6 ns) and in
            // milliseconds.
            intake.addSensorData(
                SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        }
        clock.advance(std::chrono::milliseconds(100));
        // The controller works on its own queue; without the flush the recorder could be read
        // before the last news arrives.
        controller.getExecutor()->flush();
    }

    TestSupport::RecordingRegistries registries_;
};

TEST_F(AccelerometerDeltaHeightProcessingControllerTest, ARideIsJudgedFromTheCurrentFloor) {
    struct Case {
        const char* name;
        // What the engine believes, kept apart from `from`, where the generated ride really
        // begins.
        int currentFloorId;
        int from;
        int to;
        bool changed;
        uint64_t seed;
    };
    // The last case repeats the first ride, seed included, so the missing change can only be due
    // to the unknown floor.
    const Case cases[] = {
        {"up one storey from floor 0", StackVenue::floorId(0), 0, 1, true, 2},
        {"down one storey from floor 2", StackVenue::floorId(2), 2, 1, true, 3},
        {"the current floor is unknown", -1, 0, 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so the count below covers a single ride.
        TestSupport::FloorChangeRecorder recorder;
        Current::floor_id = c.currentFloorId;
        ride(recorder, c.from, c.to, c.seed);
        const std::vector<FloorChange> changes = recorder.changes();
        if (!c.changed) {
            EXPECT_TRUE(changes.empty());
            continue;
        }
        // Fatal, because the lines below index the first element.
        ASSERT_EQ(changes.size(), 1U);
        // The accelerometer's change keeps the sign of its height.
        const float expected = (c.to - c.from) * StackVenue::kFloorHeight;
        // From floor 2 to 1 the expected height is minus one storey, so the sign is checked along
        // with the size, within 15% of a storey.
        EXPECT_NEAR(changes[0].deltaHeight, expected, 0.15F * StackVenue::kFloorHeight);
        EXPECT_EQ(changes[0].direction, expected > 0 ? FloorChange::UP : FloorChange::DOWN);
        // One detail, as the known current floor is the sole start candidate.
        ASSERT_EQ(changes[0].details.size(), 1U);
        EXPECT_EQ(changes[0].details[0]->fromFloorId, c.currentFloorId);
        EXPECT_EQ(changes[0].details[0]->toFloorId, StackVenue::floorId(c.to));
    }
}

TEST(AccelerometerDeltaHeightProcessingControllerNamesTest, TagsAndSource) {
    // Construction and these getters have to work with every collaborator null.
    AccelerometerDeltaHeightProcessingController controller(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(controller.getLogTag(), "AccelerometerDeltaHeightProcessingController:");
    EXPECT_EQ(controller.getSource(), RelativeHeightChangeSource::ACCELEROMETER);
    EXPECT_FALSE(controller.isBeingDestroyed());
    EXPECT_FALSE(controller.getTransitionStatus().has_value());
}

}  // namespace
}  // namespace VelnoraCpp
