/*
 * Checks that a RoamingPositioningController asks the hub for little more than sparse fixes and
 * turns each fix into one estimate that belongs to no property, building or floor. Fixes are
 * handed straight to the listener the controller registered in the fake registry, and the tests
 * then wait for the engine clock before reading the blue dot double or the captured log. Each
 * controller is a local variable of its test, built after the fixture's doubles and gone before
 * them. Some collaborators, or all of them, may be null, and two tests rely on that.
 */
#include "engine/service/controllers/RoamingPositioningController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/gps/OnGpsCellularEventListener.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/engine/service/controllers/ControllerTestDoubles.h"
#include "tests/support/AlgorithmControllerDouble.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/LogText.h"

namespace VelnoraCpp {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// A fix at map point (x, y) with a 10 m accuracy radius.
GpsPosition fixAt(double x, double y, double time_ms) {
    return GpsPosition(MercatorTime(x, y, 10.0F, time_ms), std::nullopt);
}

// Derives from the plain test class because nothing here installs map data. Only the shared
// Current state has to be reset on both sides of a test.
class RoamingPositioningControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }

    // The controller's GPS/cellular listener face, as the hub holds it.
    OnGpsCellularEventListener* fixListener() const {
        const auto listeners = processing_.listeners<OnGpsCellularEventListener>();
        // Returns null when there is no listener and also when there are several, so the tests
        // check the result before they call through it.
        return listeners.size() == 1 ? listeners[0] : nullptr;
    }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    TestSupport::FakeProcessingListeners processing_;
    TestSupport::ConfigRecorder hub_;
    TestSupport::AlgorithmControllerDouble blueDot_;
};

// The inner block ends the controller's life in mid-test, so that the last check can see the
// registry empty again.
TEST_F(RoamingPositioningControllerTest, AsksForFixesAndIndoorOutdoorOnlyAndRegistersUntilDestroyed) {
    {
        RoamingPositioningController controller(nullptr, &processing_, &hub_, &blueDot_, nullptr, nullptr);
        EXPECT_EQ(controller.getType(), "RoamingPositioningController:");
        EXPECT_EQ(controller.getLogTag(), "RoamingPositioningController:");
        ASSERT_THAT(hub_.configs(), SizeIs(1));
        // configs() returns a copy of the list that is gone at the end of this statement, so the
        // element is copied; a reference to it would dangle.
        const DataProcessingConfig config = hub_.configs()[0];
        EXPECT_TRUE(config.sourceGpsCellular);
        // Fixes are requested fifteen times less often than by the property controller, which asks
        // for 2000.
        EXPECT_EQ(config.sourceGpsCellularInterval, 30000);
        EXPECT_TRUE(config.isProcessGpsCellular());
        EXPECT_TRUE(config.isProcessIndoorOutdoor());
        EXPECT_FALSE(config.sourceWifiRss || config.sourceBleRss || config.sourceSensors ||
                     config.sourceWifiConnectivity || config.isProcessDeadReckoning() ||
                     config.isSmoothWifiRss());
        EXPECT_EQ(config.getPropertyId(), -1);
        EXPECT_NE(fixListener(), nullptr);
        // The default feasibility: FEASIBLE without an initial location.
        const LocationStateFeasibility answer =
            controller.checkLocationStatusChangeFeasibility(std::make_shared<LocationStatus>(3, 4));
        EXPECT_EQ(answer.feasibility, FEASIBILITY_FEASIBLE);
        EXPECT_EQ(answer.init, nullptr);
    }
    EXPECT_THAT(processing_.listeners<OnGpsCellularEventListener>(), IsEmpty());
}

// Both fixes are sent before the single wait. Two estimates in the same order show that a later
// fix neither replaces nor overtakes one still waiting.
TEST_F(RoamingPositioningControllerTest, EveryFixBecomesOneEstimateWithoutZoneAndWeightOne) {
    RoamingPositioningController controller(nullptr, &processing_, &hub_, &blueDot_, nullptr, nullptr);
    ASSERT_NE(fixListener(), nullptr);
    fixListener()->onProcessedGpsCellularEvent(fixAt(120.5, -40.25, TestSupport::kManualStartUnix_ms));
    fixListener()->onProcessedGpsCellularEvent(fixAt(121.0, -41.0, TestSupport::kManualStartUnix_ms + 1000));
    EngineClock::waitUntilIdle();

    ASSERT_EQ(blueDot_.estimateCount(), 2u);
    const auto estimate = blueDot_.estimates()[0];
    ASSERT_THAT(estimate->weightedPositions, SizeIs(1));
    const PositionWeight& position = *estimate->weightedPositions[0];
    EXPECT_EQ(position.getPropertyId(), -1);
    EXPECT_EQ(position.getBuildingId(), -1);
    EXPECT_EQ(position.getFloorId(), -1);
    EXPECT_DOUBLE_EQ(position.getX(), 120.5);
    EXPECT_DOUBLE_EQ(position.getY(), -40.25);
    EXPECT_DOUBLE_EQ(position.getTimestamp(), TestSupport::kManualStartUnix_ms);
    EXPECT_FLOAT_EQ(position.getWeight(), 1.0F);
    EXPECT_FALSE(estimate->heading.has_value());
    // Compares pointers: the current peak has to be the very object in the list, not an equal
    // copy.
    EXPECT_EQ(estimate->getCurPeak(), estimate->weightedPositions[0]);
    EXPECT_DOUBLE_EQ(blueDot_.estimates()[1]->weightedPositions[0]->getX(), 121.0);
}

TEST_F(RoamingPositioningControllerTest, WithoutBlueDotAFixOnlyLogs) {
    RoamingPositioningController controller(nullptr, &processing_, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(fixListener(), nullptr);
    // Capturing starts before the fix and ends after the wait, because the message may be written
    // by the queued work and not by the call itself.
    testing::internal::CaptureStdout();
    fixListener()->onProcessedGpsCellularEvent(fixAt(1.0, 2.0, TestSupport::kManualStartUnix_ms));
    EngineClock::waitUntilIdle();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestSupport::countOf(log,
                                   "RoamingPositioningController: onProcessedGpsCellularEvent: "
                                   "fused_position_listener_ is null"),
              1u);
    // The text comes from the fix built above: point (1, 2) and the radius of 10 set in fixAt. It
    // appears although there is no one to publish to.
    EXPECT_EQ(TestSupport::countOf(log, "onProcessedGpsCellularEvent (inside): (1.0, 2.0) +/- 10.0"), 1u);
}

// With all six pointers null there is nothing to register with or to send a configuration to.
// Construction, the query and destruction must each cope with that.
TEST_F(RoamingPositioningControllerTest, NoBundlesAtAllIsHarmless) {
    RoamingPositioningController controller(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(controller.isBeingDestroyed());
}

}  // namespace
}  // namespace VelnoraCpp
