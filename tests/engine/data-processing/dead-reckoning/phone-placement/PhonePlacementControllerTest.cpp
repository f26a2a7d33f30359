/*
 * Exercises the controller that marks steps taken near a pose change and reports the current
 * placement. Pose changes enter either by a direct onPoseChange call or from gravity and gyroscope
 * samples fed through a sensor intake, and their effect is read from Step objects passed to
 * onPopulateStepDataEvent. The last test reads the placement event instead and counts the records
 * that reach the internal-state package. Time comes from a manual clock, so window limits can be
 * hit to the millisecond.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/PhonePlacementController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementEvent.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/swig-bridge/CppInternalStateCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/HeadingMagTestSupport.h"
#include "tests/support/PoseTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::kManualStartUnix_ms;

// Counts the placement records of the internal-state package it is handed.
class PlacementRecordCounter : public CppInternalStateCallback {
  public:
    void sendCppInternalStatePackage(int32_t propertyId, HashMap<int32_t, ByteArray> package) override {
        CppInternalStateProto::CppInternalState record;
        const auto bytes = package.get(propertyId);
        // A failed ASSERT returns from this override at once and leaves placementRecords at -1.
        ASSERT_TRUE(bytes && bytes->parseToProtobuf(record));
        placementRecords = record.placementevents_size();
    }
    // Starts at -1 so that a package that never arrived differs from one that arrived with 0
    // placement records.
    int placementRecords = -1;
};

// The three reset classes hold process-wide state, and a test here changes it
// (record_cpp_internal_state). Resetting before and after keeps a test independent of what ran
// earlier and leaves nothing behind for the next one.
class PhonePlacementControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
    }
    void TearDown() override {
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        DeveloperParams::resetForTesting();
    }

    // A new step with its peak at `time_ms`, populated by `controller`.
    static std::shared_ptr<Step> populatedStep(PhonePlacementController& controller, double time_ms) {
        auto step = std::make_shared<Step>();
        // The peak time has to be set before the event, because the controller compares it with
        // the time of the last pose change.
        step->unixTime_ms = time_ms;
        controller.onPopulateStepDataEvent(step);
        return step;
    }
};

TEST_F(PhonePlacementControllerTest, APoseChangeFlagsTheStepsWithin500msAndItsRotationReachesOneStep) {
    ManualClock clock(kManualStartUnix_ms);
    PhonePlacementController controller(nullptr);
    // The report time is 1500 ms later than the change's own timestamp below (S + 3490). The two
    // are kept apart so that the cases show which one counts: a step 300 ms after the report is
    // 1800 ms after the timestamp and is still flagged.
    const double reported_ms = kManualStartUnix_ms + 4990.0;

    const std::shared_ptr<Step> before = populatedStep(controller, reported_ms - 1000.0);
    EXPECT_EQ(before->poseChangeDetected, false) << "no pose change handled yet";
    EXPECT_EQ(before->poseChangeDeltaGyro, 0.0);

    auto change = std::make_shared<PoseChange>(kManualStartUnix_ms + 3490.0);
    change->setReportTime_ms(reported_ms);
    change->setDeltaGyroChange(0.3F);
    controller.onPoseChange(change);
    // A null change must be ignored and must not wipe the one just handled; the first case below
    // would fail if it did.
    controller.onPoseChange(nullptr);
    clock.advance(std::chrono::milliseconds(0));

    struct Case {
        double after_ms;
        bool flagged;
        double rotation;
    };
    // The order of the cases matters. The first step takes the rotation, so the third, although
    // flagged, gets 0.0. The third also shows that the window reaches back before the report: 400
    // ms earlier is inside, while 600 ms later is outside. The expected rotation is 0.3F widened
    // to double, since the comparison is exact and the double 0.3 is a different number.
    const Case cases[] = {{300.0, true, static_cast<double>(0.3F)}, {600.0, false, 0.0}, {-400.0, true, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after_ms);
        const std::shared_ptr<Step> step = populatedStep(controller, reported_ms + c.after_ms);
        EXPECT_EQ(step->poseChangeDetected, c.flagged);
        EXPECT_EQ(step->poseChangeDeltaGyro, c.rotation);
    }
    // Passes if a null step is simply tolerated.
    controller.onPopulateStepDataEvent(nullptr);
}

TEST_F(PhonePlacementControllerTest, AFlipSeenThroughTheIntakeReachesTheNextStepWithTheGyroTurnAroundIt) {
    ManualClock clock(kManualStartUnix_ms);
    TestSupport::SensorIntake intake(clock);
    // Declared before the controller, which is given its address, so it is destroyed after the
    // controller.
    DeltaGyroHeadingTracker gyro(intake.listeners());
    gyro.startProcessing();
    PhonePlacementController controller(intake.listeners());
    controller.setDeltaGyroHeadingTracker(&gyro);
    controller.startProcessing();
    TestSupport::settle(clock);

    // The phone flips over right after the tick at S + 3 s and turns clockwise by 1 rad about gravity
    // over [S + 2.5 s, S + 3.5 s). The change is seen at S + 4 s and reported at S + 5 s with the turn
    // since the reading at S + 2 s.
    const double s = kManualStartUnix_ms;
    for (double t = s; t < s + 5500.0; t += 10.0) {
        const float y = t < s + 3000.0 ? 9.5F : -9.5F;
        const std::vector<float> g = {1.0F, y, 2.2F};
        const float norm = std::sqrt(1.0F + y * y + 2.2F * 2.2F);
        // The rate vector is the unit gravity vector times the rate, so the whole turn is about
        // gravity. With g = (1, 9.5, 2.2) the norm is about 9.80, and it is the same after the
        // flip because y is squared. At -1 rad/s for one second the turn is 1 rad, and the step is
        // expected to carry it as +1.0. Since the axis flips together with gravity, the turn keeps
        // its sense across the flip.
        const float rate = t >= s + 2500.0 && t < s + 3500.0 ? -1.0F : 0.0F;
        intake.feed(Common::GRAVITY, t, g);
        intake.feed(Common::GYROSCOPE, t, {rate * g[0] / norm, rate * g[1] / norm, rate * g[2] / norm});
    }
    TestSupport::settle(clock);

    const std::shared_ptr<Step> next = populatedStep(controller, s + 4800.0);
    EXPECT_EQ(next->poseChangeDetected, true);
    ASSERT_TRUE(next->poseChangeDeltaGyro.has_value());
    // The tolerance of 0.03 rad leaves room for about three 10 ms samples at 1 rad/s.
    EXPECT_NEAR(*next->poseChangeDeltaGyro, 1.0, 0.03);
    // Unflagged although it lies 490 ms after the tick at S + 5 s: the window is measured from the
    // report's stamp, which may precede the tick, as S + 4990 does in the test above.
    const std::shared_ptr<Step> later = populatedStep(controller, s + 5490.0);
    EXPECT_EQ(later->poseChangeDetected, false);
    EXPECT_EQ(later->poseChangeDeltaGyro, 0.0);
}

TEST_F(PhonePlacementControllerTest, WithoutAClassifierTheRecordIsTheDefaultAndNoPlacementIsSent) {
    ManualClock clock(kManualStartUnix_ms);
    AlgorithmParams::record_cpp_internal_state = true;
    // The manager is a singleton, so anything recorded by earlier tests has to go before records
    // are counted.
    CppInternalStateManager::getInstance()->resetForTesting();
    TestSupport::PlacementChangeRecorder placements;
    {
        // The inner scope destroys the controller before the changes and records are checked,
        // while the listener outside it outlives the controller.
        PhonePlacementController controller(nullptr);
        controller.setPlacementChangeListener(&placements);
        controller.startProcessing();

        std::shared_ptr<PlacementEvent> event = controller.getCurPlacementEvent();
        EXPECT_EQ(event->placement, 0);
        EXPECT_EQ(event->bufferState, 2);
        EXPECT_EQ(event->confidence, 0.0);
        EXPECT_TRUE(event->confidenceMap.empty());
        EXPECT_FALSE(event->detectedPoseChange);
        EXPECT_DOUBLE_EQ(event->timestamp_ms, kManualStartUnix_ms);

        // The record counts a pose change handled less than 500 ms of engine time before it.
        controller.onPoseChange(std::make_shared<PoseChange>(1000.0));
        // The change is stamped 1000.0, far from the clock's time, so what counts here is when it
        // was handled. At 499 ms the flag is still set, at exactly 500 ms it is gone.
        clock.advance(std::chrono::milliseconds(499));
        EXPECT_TRUE(controller.getCurPlacementEvent()->detectedPoseChange);
        clock.advance(std::chrono::milliseconds(1));
        EXPECT_FALSE(controller.getCurPlacementEvent()->detectedPoseChange);

        clock.advance(std::chrono::seconds(3));
        controller.stopProcessing();
        clock.advance(std::chrono::milliseconds(0));
    }
    EXPECT_TRUE(placements.changes().empty());
    // The record timer ran for 3.5 s with no classifier to ask: no placement record.
    PlacementRecordCounter counter;
    CppInternalStateManager::getInstance()->setCppInternalStateCallback(&counter);
    CppInternalStateManager::getInstance()->sendPackage();
    CppInternalStateManager::getInstance()->resetForTesting();
    // A 0 also proves that the package was delivered and parsed, because the counter starts at -1.
    EXPECT_EQ(counter.placementRecords, 0);
}

}  // namespace
}  // namespace VelnoraCpp
