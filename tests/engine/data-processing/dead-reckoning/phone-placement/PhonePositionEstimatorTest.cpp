/*
 * Runs the placement estimator on synthetic samples of a motionless phone and checks what its
 * periodic tick decides. Samples go in through onRawSensorData while the manual clock moves along
 * with them. The outcome is read both by polling the estimator and from a recorder set as its
 * change listener. One test supplies the gyroscope stream and reaches a locked placement; the
 * other withholds it and must stay at the initial state.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/PhonePositionEstimator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementChange.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/PoseTestSupport.h"

namespace VelnoraCpp {
namespace {

using TestSupport::kManualStartUnix_ms;

// Feeds a phone lying flat and still (gravity and accelerometer (0, 0, 9.81), no rotation) every 10 ms
// over [from_ms, to_ms), each sample at its own time; without `gyroscope` the gyroscope stays silent.
void feedFlatPhone(ManualClock& clock, PhonePositionEstimator& estimator, double from_ms, double to_ms,
                   bool gyroscope) {
    // The end is excluded, so calls with adjoining ranges continue the stream without a duplicate
    // sample: [S, S + 110) ends with the sample at S + 100 and the next call begins at S + 110.
    for (double t = from_ms; t < to_ms; t += 10.0) {
        TestSupport::advanceClockTo(clock, t);
        estimator.onRawSensorData(TestSupport::motionSample(Common::ACCELEROMETER, t, {0.0F, 0.0F, 9.81F}));
        estimator.onRawSensorData(TestSupport::motionSample(Common::GRAVITY, t, {0.0F, 0.0F, 9.81F}));
        if (gyroscope) {
            estimator.onRawSensorData(TestSupport::motionSample(Common::GYROSCOPE, t, {0.0F, 0.0F, 0.0F}));
        }
    }
}

TEST(PhonePositionEstimatorTest, AFlatStillPhoneIsHeldInLandscapeAndLocksAtTheSecondTick) {
    AlgorithmParams::resetForTesting();
    ManualClock clock(kManualStartUnix_ms);
    // Declared before the estimator, which keeps reporting to it, so that it is destroyed last.
    TestSupport::PlacementChangeRecorder recorder;
    PhonePositionEstimator estimator(nullptr);
    estimator.setPlacementChangeListener(&recorder);
    const double s = kManualStartUnix_ms;

    // The tick starts with the first sample; the first tick (S + 100 ms) switches to the vote.
    feedFlatPhone(clock, estimator, s, s + 110.0, true);
    EXPECT_EQ(estimator.getCurPlacement(), PoseTracker::HAND_LANDSCAPE);
    // The first tick already changes the current placement, but the listener hears nothing until
    // the buffer locks at the tick at S + 200 ms.
    EXPECT_TRUE(recorder.changes().empty());

    feedFlatPhone(clock, estimator, s + 110.0, s + 210.0, true);
    const PlacementConfidence confidence = estimator.getPlacementConfidence();
    EXPECT_EQ(confidence.placement, PoseTracker::HAND_LANDSCAPE);
    EXPECT_EQ(confidence.bufferState, IPlacementBufferState::LOCKED);
    // A confidence of 1.0 means that all the weight in the buffer lies on one placement.
    EXPECT_DOUBLE_EQ(confidence.confidence, 1.0);
    ASSERT_EQ(recorder.changes().size(), 1U);
    EXPECT_EQ(recorder.changes()[0]->getPlacement(), PoseTracker::HAND_LANDSCAPE);
    EXPECT_TRUE(recorder.changes()[0]->isSymmetric());
    EXPECT_EQ(estimator.getPlacementChange()->getPlacement(), PoseTracker::HAND_LANDSCAPE);
    EXPECT_EQ(estimator.detectPhoneHand(), 0);
}

TEST(PhonePositionEstimatorTest, WithoutGyroscopeSamplesNoTickClassifies) {
    AlgorithmParams::resetForTesting();
    ManualClock clock(kManualStartUnix_ms);
    TestSupport::PlacementChangeRecorder recorder;
    PhonePositionEstimator estimator(nullptr);
    estimator.setPlacementChangeListener(&recorder);
    feedFlatPhone(clock, estimator, kManualStartUnix_ms, kManualStartUnix_ms + 1000.0, false);
    // Another 500 ms pass without samples, so ticks over silent streams must not classify either.
    TestSupport::advanceClockTo(clock, kManualStartUnix_ms + 1500.0);

    EXPECT_EQ(estimator.getCurPlacement(), PoseTracker::UNKNOWN);
    const PlacementConfidence confidence = estimator.getPlacementConfidence();
    EXPECT_EQ(confidence.bufferState, IPlacementBufferState::UNLOCKED);
    // An empty map shows that no vote was cast at all, which UNKNOWN alone would not prove.
    EXPECT_TRUE(confidence.confidenceMap.empty());
    EXPECT_TRUE(recorder.changes().empty());
}

}  // namespace
}  // namespace VelnoraCpp
