// Generated walks fed through the real intake, as a phone would feed them, into a running dead-reckoning
// hub: the steps it publishes must match the walker's, their headings the walker's heading, and its floor
// changes the storeys the walker climbed.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/data-sources/DataSourceManager.h"
#include "engine/data-sources/config/DataSourceConfig.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DataSourceBridgeRecorder.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/HubWalkRoutes.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PositionFusionListeners.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp {
namespace {

using TestSupport::elevatorUpTwoStoreys;
using TestSupport::Leg;
using TestSupport::Route;
using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;
using TestSupport::tenMinutesOnOneFloor;

// The generator's step length at the walking pace (1.8 steps a second). The hub takes 0.6 × (peak −
// valley)^0.25 of the low-pass-filtered vertical swing, and its 2 Hz, 4th-order Butterworth passes
// 1 / sqrt(1 + 0.9^8) = 0.836 of a sine at that pace. The swing read as the true length is
// (0.7 / 0.6)^4 / 2 / 0.836 = 1.11 m/s² either way; a handheld phone's 2.5 m/s² is read as
// 0.6 × (2 × 2.5 × 0.836)^0.25 = 0.858 m.
constexpr double kStepLength_m = 0.7;
constexpr double kHandheldStepRead_m = 0.858;

class StepListener : public RealTimeStepListener,
                     public IsMovingListener,
                     public IPossibleFloorChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onPossibleFloorChangeOccurred(const FloorChange& change) override {
        std::lock_guard<std::mutex> lock(mutex_);
        floorChanges.push_back(change);
    }
    void onPossibleFloorChangeStarted(FloorChange::Direction /*direction*/) override {}
    void onPossibleFloorChangeEnded(FloorChangeValidity /*validity*/) override {}
    void onRealTimeStep(std::shared_ptr<const Step> step) override {
        std::lock_guard<std::mutex> lock(mutex_);
        steps.push_back(step);
    }
    void onIsUserMovingUpdate(bool stationary) override {
        std::lock_guard<std::mutex> lock(mutex_);
        stationaryFlags.push_back(stationary);
    }
    std::mutex mutex_;
    std::vector<std::shared_ptr<const Step>> steps;
    std::vector<bool> stationaryFlags;
    std::vector<FloorChange> floorChanges;
    // Whether the hub's transition query reported a vertical movement in progress during the walk.
    std::atomic<bool> sawVerticalMovement{false};
};

// The step and fused-position registries of the engine as the hub's delta-height controller sees them:
// step listeners join the hub's ":Step" channel, and position listeners get the walker's true position
// (a fused position of 3 m accuracy) once a second.
class HubRegistries : public TestSupport::FakeProcessingListeners,
                      public TestSupport::PositionFusionListeners {
  public:
    bool isBeingDestroyed() const override { return false; }
    void registerStepListener(RealTimeStepListener* listener) override {
        if (hub != nullptr) hub->registerObserver(listener);
    }
    void unRegisterStepListener(RealTimeStepListener* listener) override {
        if (hub != nullptr) hub->unRegisterObserver(listener);
    }
    void registerPositioningListener(PositioningListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        positionListeners_.push_back(listener);
    }
    void unRegisterPositioningListener(PositioningListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase(positionListeners_, listener);
    }
    void broadcastPosition(const TestSupport::TruthSample& truth) {
        auto position = std::make_shared<Position>(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                                   truth.floorId, truth.x, truth.y, 3.0F, truth.time_ms);
        Current::user_position.set(*position);
        std::lock_guard<std::mutex> lock(mutex_);
        for (PositioningListener* listener : positionListeners_) listener->onPositionChange(position);
    }

    DeadReckoningProcessingManager* hub = nullptr;

  private:
    std::mutex mutex_;
    std::vector<PositioningListener*> positionListeners_;
};

TestSupport::WalkOptions walkOptions(double motionRate_hz, double barometerRate_hz) {
    TestSupport::WalkOptions options;
    options.motionRate_hz = motionRate_hz;
    options.barometerRate_hz = barometerRate_hz;
    options.wifiScanMaxInterval_s = 0.0;
    options.bleScanInterval_s = 0.0;
    return options;
}

// A walk along the corridor of building 1 and beyond: standing `pause_s` first and last, walking
// `length_m` east in between.
SyntheticWalk straightWalk(double length_m, double pause_s, double motionRate_hz,
                           TestSupport::PhoneSwing swing = TestSupport::PhoneSwing::ReadAsTrueLength) {
    static const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::standardVenue();
    TestSupport::Route route;
    route.waypoints = {{12, 25, StandardVenue::kB1Floor0, pause_s},
                       {12 + length_m, 25, StandardVenue::kB1Floor0, pause_s}};
    return SyntheticWalk::generate(*venue, TestSupport::atWalkingPace(route, swing), 7,
                                   walkOptions(motionRate_hz, 0.0));
}

class DeadReckoningWalkTest : public testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        TestSupport::resetMapData();
        venue_ = TestSupport::standardVenue();
        ASSERT_NE(TestSupport::installVenueProperty(*venue_), nullptr);
        MapDataManager::getInstance()->putBuildingData(
            StandardVenue::kBuilding1,
            std::make_shared<InitBuildingDataUiDetectPos>(
                StandardVenue::kBuilding1, venue_->buildingItems(StandardVenue::kBuilding1), 3, nullptr));
    }
    void TearDown() override {
        TestSupport::resetMapData();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // Feeds every sensor sample of `walk` at its own time on a manual clock, through the intake, into a
    // started hub, with the walker's position as the fused position once a second; `listener` is
    // registered on ":Step", ":Moving" and ":FloorChange".
    void runWalk(const SyntheticWalk& walk, StepListener& listener) {
        ManualClock clock(walk.startTime_ms - 1000.0);
        TestSupport::DataSourceBridgeRecorder bridge;
        DataSourceManager intake(nullptr, &bridge);
        DataSourceConfig config;
        config.sourceSensors = true;
        ASSERT_TRUE(intake.onDataSourceConfigChange(&config));
        HubRegistries registries;
        DeadReckoningProcessingManager hub(&intake, &registries, &registries);
        registries.hub = &hub;
        hub.registerObserver(static_cast<RealTimeStepListener*>(&listener));
        hub.registerObserver(static_cast<IsMovingListener*>(&listener));
        hub.registerObserver(static_cast<IPossibleFloorChangeListener*>(&listener));
        ASSERT_TRUE(hub.start(StandardVenue::kPropertyId, StandardVenue::kBuilding1));
        size_t truth = 0;
        double nextPosition_ms = walk.startTime_ms;
        for (const TestSupport::SensorRecord& r : walk.sensors) {
            TestSupport::advanceTo(clock, r.time_ms);
            while (truth + 1 < walk.truth.size() && walk.truth[truth + 1].time_ms <= r.time_ms) ++truth;
            if (r.time_ms >= nextPosition_ms) {
                registries.broadcastPosition(walk.truth[truth]);
                nextPosition_ms += 1000.0;
                if (hub.getCurTransitionStatus().has_value()) listener.sawVerticalMovement = true;
            }
            intake.addSensorData(
                SensorData(Common::DEVICE_ANDROID, r.type, r.time_ms * 1e6, r.time_ms, r.values, 3));
        }
        EngineClock::waitUntilIdle();
        hub.stop();
        registries.hub = nullptr;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

// 100 steps walked at 1.8 Hz: every one is found, at 100 Hz and at 50 Hz, and the summed length is
// within 5 % of what the length model reads of the phone's swing: the generator's 0.7 m, or 0.858 m for a
// phone in the hand. The walk stops at the half step after the last peak, where the swing crosses rest on
// its way down: a walk that stopped after the next trough would end in a rise back to rest as tall as half
// a swing, which the detector rightly takes for a step.
TEST_F(DeadReckoningWalkTest, StraightWalkOfAHundredStepsGivesEveryStepAndTheDistance) {
    const struct {
        TestSupport::PhoneSwing swing;
        double stepRead_m;
    } swings[] = {{TestSupport::PhoneSwing::ReadAsTrueLength, kStepLength_m},
                  {TestSupport::PhoneSwing::Handheld, kHandheldStepRead_m}};
    for (const auto& [swing, stepRead_m] : swings) {
        for (const double rate_hz : {100.0, 50.0}) {
            SCOPED_TRACE(std::to_string(rate_hz) + " Hz, step read as " + std::to_string(stepRead_m) + " m");
            const SyntheticWalk walk = straightWalk(99.5 * kStepLength_m, 5.0, rate_hz, swing);
            ASSERT_EQ(walk.stepTimes_ms.size(), 100u);
            StepListener listener;
            runWalk(walk, listener);
            std::lock_guard<std::mutex> lock(listener.mutex_);
            ASSERT_EQ(listener.steps.size(), 100u);
            float length = 0.0F;
            for (size_t i = 0; i < listener.steps.size(); ++i) {
                const Step& step = *listener.steps[i];
                length += step.stepLength;
                // The magnetic-field controller summarises the magnetometer samples of every step; heading
                // tracking sees no turn on this straight walk.
                EXPECT_NE(step.magneticData, nullptr) << i;
                EXPECT_NE(step.magneticHeading, nullptr) << i;
                EXPECT_NEAR(step.deltaGyro, 0.0F, 0.05F) << i;
                // The filter delays each peak by a fraction of a step.
                EXPECT_NEAR(listener.steps[i]->unixTime_ms, walk.stepTimes_ms[i] + 150.0, 150.0) << i;
            }
            EXPECT_NEAR(length, 100 * stepRead_m, 0.05 * 100 * stepRead_m);  // the generator's 100 steps
        }
    }
}

TEST_F(DeadReckoningWalkTest, TenMinutesStandingStillGiveNoStep) {
    const SyntheticWalk walk = straightWalk(0.0, 300.0, 100.0);  // 300 s before and after a leg of no length
    StepListener listener;
    runWalk(walk, listener);
    std::lock_guard<std::mutex> lock(listener.mutex_);
    EXPECT_TRUE(listener.steps.empty());
    ASSERT_GE(listener.stationaryFlags.size(), 190u);
    for (const bool stationary : listener.stationaryFlags) EXPECT_TRUE(stationary);
}

// A loop of four right-angle turns along the corridor and the hall of building 1, after a stand of
// 10 s in which the attitude filter settles: the last step's attitude heading is within 10 degrees of
// the walker's, at 100 Hz and at 50 Hz, with the phone flat and with its top raised by 45 degrees, as
// a phone is held to read its screen (the turns then reach the gyroscope on two axes, and the field's
// dip is no longer along the screen's normal).
TEST_F(DeadReckoningWalkTest, AfterFourRightAngleTurnsTheHeadingIsWithinTenDegrees) {
    Route route;
    route.waypoints = {{12, 25, StandardVenue::kB1Floor0, 10.0}, {40, 25, StandardVenue::kB1Floor0},
                       {40, 36, StandardVenue::kB1Floor0},       {20, 36, StandardVenue::kB1Floor0},
                       {20, 25, StandardVenue::kB1Floor0},       {34, 25, StandardVenue::kB1Floor0, 2.0}};
    for (const auto& [rate_hz, pitch_deg] :
         {std::pair{100.0, 0.0}, {50.0, 0.0}, {100.0, 45.0}, {50.0, 45.0}}) {
        SCOPED_TRACE(std::to_string(rate_hz) + " Hz, pitch " + std::to_string(pitch_deg) + " degrees");
        TestSupport::WalkOptions options = walkOptions(rate_hz, 0.0);
        options.phonePitch_deg = pitch_deg;
        const SyntheticWalk walk = SyntheticWalk::generate(*venue_, route, 5, options);
        StepListener listener;
        runWalk(walk, listener);
        std::lock_guard<std::mutex> lock(listener.mutex_);
        ASSERT_GE(listener.steps.size(), walk.stepTimes_ms.size());
        const Step& last = *listener.steps.back();
        ASSERT_NE(last.eskfHeading, nullptr);
        // The walker's heading at the last step: east again.
        const float expected = walk.truth.back().heading_rad;
        EXPECT_NEAR(expected, std::numbers::pi_v<float> / 2.0F, 1e-3F);
        EXPECT_LT(AngleCalc::angleDiff(last.eskfHeading->getHeading(), expected), 10.0F * 0.017453293F);
    }
}

// The stairs climbed over 15 m of walking, so that each step rises about 0.2 m as on real stairs.
Route stairsUpOneStorey() {
    Route route;
    route.waypoints = {{30, 25, StandardVenue::kB1Floor0, 20.0},
                       {25, 13, StandardVenue::kB1Floor0},
                       {40, 13, StandardVenue::kB1Floor1, 3.0, Leg::Stairs},
                       {40, 25, StandardVenue::kB1Floor1, 20.0}};
    return route;
}

// With the barometer on, a climb of one storey by stairs gives exactly one floor change on
// ":FloorChange", up, its most likely destination the floor above; an elevator ride of two storeys one
// change of two floors; ten minutes of walking on one floor none.
TEST_F(DeadReckoningWalkTest, FloorChangesMatchTheStoreysClimbed) {
    struct Case {
        const char* name;
        Route (*route)();
        int storeys;
        int toFloorId;
    };
    const Case cases[] = {
        {"stairs up one storey", stairsUpOneStorey, 1, StandardVenue::kB1Floor1},
        {"elevator up two storeys", elevatorUpTwoStoreys, 2, StandardVenue::kB1Floor2},
        {"ten minutes on one floor", tenMinutesOnOneFloor, 0, StandardVenue::kB1Floor0},
    };
    ASSERT_TRUE(AlgorithmParams::runBarometer());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SyntheticWalk walk = SyntheticWalk::generate(*venue_, c.route(), 7, walkOptions(50.0, 25.0));
        if (c.storeys == 0) {
            ASSERT_GE(walk.endTime_ms - walk.startTime_ms, 600000.0);
        }
        StepListener listener;
        runWalk(walk, listener);
        std::lock_guard<std::mutex> lock(listener.mutex_);
        EXPECT_EQ(listener.sawVerticalMovement.load(), c.storeys > 0);
        if (c.storeys == 0) {
            EXPECT_TRUE(listener.floorChanges.empty());
            continue;
        }
        EXPECT_EQ(listener.floorChanges.size(), 1u);
        if (listener.floorChanges.empty()) continue;
        const FloorChange& change = listener.floorChanges.front();
        EXPECT_EQ(change.direction, FloorChange::UP);
        EXPECT_NEAR(change.deltaHeight, 4.5F * static_cast<float>(c.storeys), 1.0F);
        std::shared_ptr<FloorChangeDetail> best;
        for (const std::shared_ptr<FloorChangeDetail>& detail : change.details) {
            if (best == nullptr || detail->prob.get() > best->prob.get()) best = detail;
        }
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->fromFloorId, StandardVenue::kB1Floor0);
        EXPECT_EQ(best->toFloorId, c.toFloorId);
        EXPECT_EQ(best->toFloorNumber - best->fromFloorNumber, c.storeys);
    }
}

}  // namespace
}  // namespace VelnoraCpp
