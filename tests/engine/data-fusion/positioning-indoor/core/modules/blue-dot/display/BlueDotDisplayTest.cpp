// The blue-dot manager's display decision, zone repair, visibility and validity, driven through its
// entry points on a small venue (tests/support/BlueDotVenue.h) and read through the recording
// listeners.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/models/BlueDotCriteria.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/BlueDotVenue.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::BlueDotVenue;
using TestSupport::countOf;
using TestSupport::makeEstimate;

const Zone kHallFloor2(BlueDotVenue::kPropertyId, BlueDotVenue::kHall, BlueDotVenue::kHallFloor2);

class BlueDotDisplayTest : public TestSupport::BlueDotFixture {
  protected:
    void TearDown() override {
        manager_.reset();
        BlueDotFixture::TearDown();
    }

    // Seeds the venue (with building 9 when `crowded`) and makes the manager with the recorders.
    void start(bool crowded = false) {
        TestSupport::addBlueDotVenue(venue_, crowded);
        TestSupport::installBlueDotVenue(venue_, crowded);
        makeManager();
    }

    void makeManager() {
        manager_ = std::make_unique<BlueDotManager>(nullptr, nullptr);
        manager_->setPositioningListener(&positions_);
        manager_->setPositionAnimationEventListener(&animation_);
        manager_->setPositionVisibilityListener(&visibility_);
        manager_->setValidBlueDotCallback(&validity_);
    }

    void drain() { manager_->getQueue()->flush(); }

    // Sends one estimate on floor 2 of building 7 and waits until the manager has handled it.
    void estimate(double x, double y, float accuracy, double timestamp, const Zone& zone = kHallFloor2) {
        manager_->onFusedPositionEstimate(makeEstimate(zone, x, y, accuracy, timestamp));
        drain();
    }

    // Shown positions reach the animation listener at once, on the manager's queue, while the engine has
    // no user position, and a refresh never does: those frames count the shown positions. The
    // animation's own frames come from its timer thread and are not counted.
    size_t shownCount() const {
        const auto frames = animation_.frames.all();
        const auto queueThread = positions_.threads.last();
        size_t count = 0;
        for (const auto& frame : frames) {
            if (queueThread.has_value() && frame.thread == *queueThread) ++count;
        }
        return count;
    }

    // Keeps the animation's frames and the refresh timer from falling due.
    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    TestSupport::VenueBuilder venue_{BlueDotVenue::kPropertyId};
    TestSupport::RecordingPositioningListener positions_;
    TestSupport::RecordingAnimationListener animation_;
    TestSupport::RecordingVisibilityListener visibility_;
    TestSupport::RecordingValidBlueDotCallback validity_;
    std::unique_ptr<BlueDotManager> manager_;
};

TEST_F(BlueDotDisplayTest, ASmallMoveOnTheSameFloorIsHeldBackAndTheLastPositionRefreshed) {
    start();
    estimate(20.0, 20.0, 4.0F, 1000.0);
    ASSERT_EQ(shownCount(), 1u);

    estimate(20.3, 20.0, 4.0F, 2000.0);
    EXPECT_EQ(shownCount(), 1u);
    const std::vector<Position> received = positions_.positions.all();
    ASSERT_EQ(received.size(), 2u);
    // The listener hears the shown position again, with the held-back estimate's time.
    EXPECT_DOUBLE_EQ(received[1].getX(), 20.0);
    EXPECT_DOUBLE_EQ(received[1].getTimestamp(), 2000.0);
    ASSERT_NE(manager_->getBlueDotPosition(), nullptr);
    EXPECT_DOUBLE_EQ(manager_->getBlueDotPosition()->getTimestamp(), 2000.0);

    // A refresh whose time is not later than the last position's changes nothing.
    estimate(20.2, 20.0, 4.0F, 2000.0);
    EXPECT_EQ(positions_.positions.size(), 2u);

    // A move above 0.4 m is shown.
    estimate(21.0, 20.0, 4.0F, 3000.0);
    EXPECT_EQ(shownCount(), 2u);
    EXPECT_DOUBLE_EQ(positions_.positions.last()->getX(), 21.0);
}

TEST_F(BlueDotDisplayTest, TheSameSmallMoveIsShownWhileLockedToATransition) {
    start();
    estimate(20.0, 20.0, 4.0F, 1000.0);
    // Going down from floor 2: the dot is held on the stairs 2 m away, within the snap distance.
    manager_->onPossibleFloorChangeStarted(FloorChange::DOWN);
    drain();
    ASSERT_EQ(manager_->getProcessorModeForTesting(), 2);
    ASSERT_EQ(shownCount(), 2u);
    const std::shared_ptr<Position> onStairs = manager_->getBlueDotPosition();
    ASSERT_NE(onStairs, nullptr);
    EXPECT_NEAR(onStairs->getX(), 22.0, 1e-6);

    testing::internal::CaptureStdout();
    estimate(22.3, 20.0, 4.0F, 2000.0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shownCount(), 3u);
    EXPECT_EQ(countOf(log, "LockedToTransition: Yes, IsRoutingMode: No"), 1u) << log;
    EXPECT_EQ(countOf(log, "UpdateUI: Yes"), 1u) << log;
}

TEST_F(BlueDotDisplayTest, ShownAccuracyIsTheClampedAverage) {
    const struct {
        const char* name;
        std::vector<float> samples;
        float shown;
    } cases[] = {
        {"a building position of 1.5 m is shown with 3.0 m", {1.5F}, 3.0F},
        {"five samples of 1 m give the 3.0 m floor", {1.0F, 1.0F, 1.0F, 1.0F, 1.0F}, 3.0F},
        {"samples averaging 50 m give the 20.0 m ceiling", {40.0F, 60.0F, 50.0F, 45.0F, 55.0F}, 20.0F},
        {"samples averaging 8 m give 8 m", {6.0F, 10.0F}, 8.0F},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager_->reset();
        drain();
        double x = 12.0;
        double t = 1000.0;
        for (const float sample : c.samples) {
            // Each step moves 1 m, so every estimate is shown.
            estimate(x, 20.0, sample, t);
            x += 1.0;
            t += 1000.0;
        }
        const std::optional<Position> shown = positions_.positions.last();
        ASSERT_TRUE(shown.has_value());
        EXPECT_NEAR(shown->getAccuracy(), c.shown, 1e-3F);
    }
}

TEST_F(BlueDotDisplayTest, AnOutOfFloorPointMovesIntoTheOneTransitionZoneThatContainsIt) {
    start(false);
    // East of building 7's outline, over building 8, near building 7's door.
    estimate(36.0, 14.0, 4.0F, 1000.0);
    const std::optional<Position> shown = positions_.positions.last();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->getPropertyId(), BlueDotVenue::kPropertyId);
    EXPECT_EQ(shown->getBuildingId(), BlueDotVenue::kAnnex);
    EXPECT_EQ(shown->getFloorId(), BlueDotVenue::kAnnexFloor);
    EXPECT_DOUBLE_EQ(shown->getX(), 36.0);
}

TEST_F(BlueDotDisplayTest, AnOutOfFloorPointInTwoContainingZonesIsNotShown) {
    start(true);
    testing::internal::CaptureStdout();
    estimate(36.0, 14.0, 4.0F, 1000.0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shownCount(), 0u);
    EXPECT_EQ(positions_.positions.size(), 0u);
    EXPECT_EQ(manager_->getBlueDotPosition(), nullptr);
    EXPECT_EQ(countOf(log, "out_of_building_error Found multiple indoor zones -> Skip"), 1u) << log;

    // A point inside its own floor is shown as it is.
    estimate(20.0, 20.0, 4.0F, 2000.0);
    ASSERT_TRUE(positions_.positions.last().has_value());
    EXPECT_EQ(positions_.positions.last()->getBuildingId(), BlueDotVenue::kHall);
}

TEST_F(BlueDotDisplayTest, NonFiniteEstimatesReachNoListenerAndLeaveTheAverageAlone) {
    start();
    const double nan = std::nan("");
    const double inf = INFINITY;
    const struct {
        const char* name;
        double x;
        double y;
        float accuracy;
    } cases[] = {
        {"NaN x", nan, 20.0, 4.0F},
        {"infinite y", 20.0, inf, 4.0F},
        // (A NaN candidate accuracy never reaches the manager: the estimate's widening drops it.)
        {"infinite accuracy", 20.0, 20.0, static_cast<float>(inf)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        estimate(c.x, c.y, c.accuracy, 1000.0);
        testing::internal::GetCapturedStdout();
    }
    manager_->onFusedPositionEstimate(nullptr);
    drain();
    EXPECT_EQ(positions_.positions.size(), 0u);
    EXPECT_EQ(manager_->getBlueDotPosition(), nullptr);

    estimate(20.0, 20.0, 8.0F, 2000.0);
    ASSERT_TRUE(positions_.positions.last().has_value());
    EXPECT_NEAR(positions_.positions.last()->getAccuracy(), 8.0F, 1e-3F);
}

// ---- Visibility and validity.

class BlueDotVisibilityTest : public BlueDotDisplayTest {
  protected:
    void SetUp() override {
        BlueDotDisplayTest::SetUp();
        makeManager();
    }
    // One visibility update on a phone without a gyroscope, then one with a gyroscope but no barometer.
    void updateWithoutInertialSensorsThenWithoutBarometer() {
        Current::has_gyroscope = false;
        manager_->updatePositionVisibility();
        Current::has_gyroscope = true;
        Current::has_barometer = false;
        manager_->updatePositionVisibility();
    }
    static void setUserPosition() {
        Current::user_position.set(Position(kHallFloor2, 20.0, 20.0, 3.0F, 1000.0));
    }
};

TEST_F(BlueDotVisibilityTest, ValidityIsReportedOnTheFirstUpdateAndThenOnlyWhenItFlips) {
    // Checks the barometer too, so that both failing checks can be set up.
    AlgorithmParams::setBlueDotCriteria(std::make_shared<BlueDotCriteria>(false, false, true, true, false));
    updateWithoutInertialSensorsThenWithoutBarometer();
    EXPECT_EQ(validity_.types.all(),
              std::vector<ValidBlueDotErrorType>{BLUE_DOT_MISSING_INERTIAL_SENSORS});

    Current::has_barometer = true;
    manager_->updatePositionVisibility();
    manager_->updatePositionVisibility();
    EXPECT_EQ(validity_.types.all(),
              (std::vector<ValidBlueDotErrorType>{BLUE_DOT_MISSING_INERTIAL_SENSORS, BLUE_DOT_NO_ERROR}));
    // The visibility listener hears every update, changed or not.
    EXPECT_EQ(visibility_.visibilities.size(), 4u);
}

TEST_F(BlueDotVisibilityTest, TheDefaultCriteriaFailWithoutInertialSensorsButNotWithoutABarometer) {
    updateWithoutInertialSensorsThenWithoutBarometer();
    EXPECT_EQ(validity_.types.all(),
              (std::vector<ValidBlueDotErrorType>{BLUE_DOT_MISSING_INERTIAL_SENSORS, BLUE_DOT_NO_ERROR}));
}

TEST_F(BlueDotVisibilityTest, VisibilityFollowsThePositioningModeAndTheSimulator) {
    const struct {
        const char* name;
        PositioningMode mode;
        int32_t sdkMode;
        bool userPosition;
        bool gyroscope;
        bool visible;
    } cases[] = {
        {"positioning with a user position", MODE_POSITIONING, 1, true, true, true},
        {"positioning without a user position", MODE_POSITIONING, 1, false, true, false},
        {"research testing with a user position", MODE_RD_TESTING, 1, true, true, true},
        {"info is never visible", MODE_INFO, 1, true, true, false},
        {"calibration is never visible", MODE_CALIBRATION, 1, true, true, false},
        {"wayfinding with a user position and no route", MODE_WAYFINDING, 1, true, true, false},
        {"the simulator is visible in info mode", MODE_INFO, 5, false, true, true},
        {"the simulator hides an invalid blue dot", MODE_INFO, 5, false, false, false},
        {"positioning hides an invalid blue dot", MODE_POSITIONING, 1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Current::positioning_mode.store(c.mode);
        Current::sdk_mode = c.sdkMode;
        Current::has_gyroscope = c.gyroscope;
        Current::user_position.set(std::nullopt);
        if (c.userPosition) setUserPosition();
        manager_->updatePositionVisibility();
        EXPECT_EQ(visibility_.visibilities.last(), c.visible);
        EXPECT_EQ(Current::position_visibility.load(), c.visible);
    }
}

TEST_F(BlueDotVisibilityTest, WithoutAValidBlueDotCallbackTheVisibilityListenerIsStillCalled) {
    manager_->setValidBlueDotCallback(nullptr);
    manager_->updatePositionVisibility();
    manager_->updatePositionVisibility();
    EXPECT_EQ(visibility_.visibilities.size(), 2u);
    EXPECT_EQ(validity_.types.size(), 0u);
}

}  // namespace
}  // namespace VelnoraCpp
