/*
 * Tests the vote buffer that turns single classifier votes into a stable placement. Votes enter
 * through insert with a time and a weight, and their shares within the last three seconds decide
 * both the current placement and the state, which is UNLOCKED, LOCKED or READY. Pose changes and
 * reset move the state as well. The tests need no clock, since time advances through the stamps on
 * the votes. They read the result with settled() and compare the placements sent to the listener
 * with the expected sequence.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/PlacementBufferManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "tests/support/PoseTestSupport.h"

namespace VelnoraCpp {
namespace {

using State = IPlacementBufferState;

constexpr double kStart_ms = 1796083200000.0;

class PlacementBufferManagerTest : public ::testing::Test {
  protected:
    PlacementBufferManagerTest() {
        buffer.setPlacementChangeListener(&recorder);
        buffer.init();
    }

    // One vote of weight 1 from tree 0.
    int vote(int placement, double time_ms) {
        // insert returns the placement that holds after this vote, whereas the state is to be read
        // through settled().
        return buffer.insert(placement, time_ms, PlacementDetectorCommon::TREE_0, 1.0);
    }
    // The buffer's answer once every queued transition has run.
    PlacementConfidence settled() { return buffer.getPlacementConfidence(); }
    std::vector<int> changedPlacements() const {
        std::vector<int> placements;
        for (const auto& change : recorder.changes()) placements.push_back(change->getPlacement());
        return placements;
    }
    // Nineteen POCKET votes at one time, as a first classifier tick with a full forest casts them.
    void lockPocket(double time_ms) {
        // Distinct tree ids with one shared time. The first vote switches the placement and the
        // second locks it, so 19 votes end in LOCKED with a share of 1.0.
        for (int tree = 0; tree < 19; ++tree) {
            buffer.insert(PoseTracker::POCKET, time_ms, static_cast<PlacementDetectorCommon::TreeId>(tree),
                          1.0);
        }
    }
    // Votes 500, 300, 500, 300, 500, ... every 100 ms from kStart_ms to `end_ms`: a 60/40 split.
    void splitVotes(double end_ms) {
        int index = 0;
        for (double t = kStart_ms; t <= end_ms; t += 100.0, ++index) {
            // Within each group of five, positions 1 and 3 go to HAND_PORTRAIT and 0, 2 and 4 to
            // POCKET.
            vote(index % 5 == 1 || index % 5 == 3 ? PoseTracker::HAND_PORTRAIT : PoseTracker::POCKET, t);
        }
    }

    // Declared before the buffer, which holds its address, so the recorder is destroyed after it.
    TestSupport::PlacementChangeRecorder recorder;
    PlacementBufferManager buffer{3.0};
};

// A single vote already has a share of 1.0 but does not lock; that takes a second one. The switch
// itself is silent, so the one event recorded comes with the lock.
TEST_F(PlacementBufferManagerTest, NineteenEqualVotesSwitchAtTheFirstAndLockAtTheSecond) {
    EXPECT_EQ(vote(PoseTracker::POCKET, kStart_ms), PoseTracker::POCKET);
    EXPECT_TRUE(recorder.changes().empty()) << "a switch inside UNLOCKED sends no event";
    for (int tree = 1; tree < 19; ++tree) {
        buffer.insert(PoseTracker::POCKET, kStart_ms, static_cast<PlacementDetectorCommon::TreeId>(tree),
                      1.0);
    }
    const PlacementConfidence confidence = settled();
    EXPECT_EQ(confidence.placement, PoseTracker::POCKET);
    EXPECT_EQ(confidence.bufferState, State::LOCKED);
    EXPECT_DOUBLE_EQ(confidence.confidence, 1.0);
    EXPECT_EQ(confidence.confidenceMap, (std::unordered_map<int, double>{{500, 1.0}}));
    ASSERT_EQ(changedPlacements(), std::vector<int>{500});
    EXPECT_FALSE(recorder.changes()[0]->isSymmetric());
}

TEST_F(PlacementBufferManagerTest, ASixtyFortySplitOverThreeSecondsMakesTheBufferReady) {
    splitVotes(kStart_ms + 3400.0);
    const PlacementConfidence confidence = settled();
    EXPECT_EQ(confidence.bufferState, State::READY);
    EXPECT_EQ(confidence.placement, PoseTracker::POCKET) << "0.6 is neither above 0.75 nor 3 x 0.4";
    EXPECT_EQ(changedPlacements(), std::vector<int>{500});
    // The tolerance covers a window that holds no whole number of five-vote groups: 31 votes may
    // contain 19 for POCKET, a share of 0.613.
    EXPECT_NEAR(confidence.confidenceMap.at(500), 0.6, 0.02);
    EXPECT_NEAR(confidence.confidenceMap.at(300), 0.4, 0.02);
    EXPECT_DOUBLE_EQ(confidence.confidence, confidence.confidenceMap.at(500));
}

TEST_F(PlacementBufferManagerTest, NineOfTenEqualVotesLockBecauseTheLockShareIsComputedInDoubles) {
    EXPECT_EQ(buffer.getMinShare(), 0.75);
    EXPECT_EQ(buffer.getLockShare(), 1.2 * 0.75);
    // In doubles 1.2 * 0.75 comes out just below 0.9, so a share of exactly 9 / 10 is above it. A
    // product rounded to 0.9 or higher would leave nine of ten votes unlocked.
    EXPECT_LT(buffer.getLockShare(), 0.9);

    vote(PoseTracker::POCKET, kStart_ms);
    // The differing vote has to come second, because two equal votes at the start would lock the
    // buffer at once.
    vote(PoseTracker::EAR, kStart_ms + 10.0);
    for (int i = 2; i < 9; ++i) vote(PoseTracker::POCKET, kStart_ms + 10.0 * i);
    EXPECT_EQ(settled().bufferState, State::UNLOCKED) << "8 of 9";
    // Raises the share from 8 / 9, about 0.889, to 9 / 10.
    vote(PoseTracker::POCKET, kStart_ms + 90.0);
    EXPECT_EQ(settled().bufferState, State::LOCKED) << "9 of 10";
}

TEST_F(PlacementBufferManagerTest, ALockedPlacementGivesWayOnlyToThreeTimesItsShare) {
    lockPocket(kStart_ms);
    // 19 votes for 500: 300 needs more than 57 votes (a share above 0.75, three times 500's).
    for (int i = 1; i <= 57; ++i) vote(PoseTracker::HAND_PORTRAIT, kStart_ms + 10.0 * i);
    // With 57 votes against 19 the share is 57 / 76, exactly 0.75, and exactly three times that of
    // POCKET. Both limits have to be exceeded, so the lock holds. All votes lie within 600 ms, so
    // none has left the window.
    PlacementConfidence confidence = settled();
    EXPECT_EQ(confidence.bufferState, State::LOCKED);
    EXPECT_EQ(confidence.placement, PoseTracker::POCKET);

    // Vote 58 makes it 58 / 77, about 0.753, and more than 3 x 19. The placement changes at once,
    // with an event, and the buffer drops to UNLOCKED to gather new agreement.
    EXPECT_EQ(vote(PoseTracker::HAND_PORTRAIT, kStart_ms + 580.0), PoseTracker::HAND_PORTRAIT);
    confidence = settled();
    EXPECT_EQ(confidence.bufferState, State::UNLOCKED);
    EXPECT_EQ(changedPlacements(), (std::vector<int>{500, 300}));
    EXPECT_TRUE(recorder.changes()[1]->isSymmetric());
}

TEST_F(PlacementBufferManagerTest, ReadyReturnsToUnlockedOnlyMoreThanASecondAfterItWasEntered) {
    // Ending at 3000 ms makes the vote stamped there the newest one when READY is entered, so the
    // hold of 1000 ms counts from it.
    splitVotes(kStart_ms + 3000.0);
    ASSERT_EQ(settled().bufferState, State::READY);
    // Agreeing votes every 10 ms soon take 500 above 0.75 of the last 3 s, but the state holds until
    // more than 1000 ms after the newest vote it was entered with.
    for (double t = kStart_ms + 3010.0; t <= kStart_ms + 4000.0; t += 10.0) vote(PoseTracker::POCKET, t);
    EXPECT_EQ(settled().bufferState, State::READY);
    // The vote at 4000 ms is exactly 1000 ms after entry and still too early; this one, at 1010
    // ms, ends the hold.
    vote(PoseTracker::POCKET, kStart_ms + 4010.0);
    const PlacementConfidence confidence = settled();
    EXPECT_EQ(confidence.bufferState, State::UNLOCKED);
    EXPECT_EQ(confidence.placement, PoseTracker::POCKET);
    // The return to UNLOCKED sends an event even though the placement is still 500.
    EXPECT_EQ(changedPlacements(), (std::vector<int>{500, 500}));
}

TEST_F(PlacementBufferManagerTest, OnlyAPoseChangeWithAGyroDeltaMakesTheBufferReady) {
    lockPocket(kStart_ms);
    // This change has no gyro delta set, so the locked state must survive it. The next one differs
    // just in having a delta of 0.5.
    buffer.onPoseChange(std::make_shared<const PoseChange>(kStart_ms));
    EXPECT_EQ(settled().bufferState, State::LOCKED);

    auto turned = std::make_shared<PoseChange>(kStart_ms);
    turned->setDeltaGyroChange(0.5F);
    buffer.onPoseChange(turned);
    const PlacementConfidence confidence = settled();
    EXPECT_EQ(confidence.bufferState, State::READY);
    EXPECT_EQ(confidence.placement, PoseTracker::POCKET);
    EXPECT_EQ(changedPlacements(), std::vector<int>{500}) << "the move to READY sends no event";
    // A null change must be tolerated.
    buffer.onPoseChange(nullptr);
}

TEST_F(PlacementBufferManagerTest, AnEmptyBufferAnswersWithNoConfidenceAndResetForgetsThePlacement) {
    PlacementConfidence confidence = settled();
    EXPECT_EQ(confidence.placement, PoseTracker::UNKNOWN);
    EXPECT_EQ(confidence.bufferState, State::UNLOCKED);
    // With no votes there is no total weight to divide by, and the answer is a plain 0.0 with an
    // empty map.
    EXPECT_EQ(confidence.confidence, 0.0);
    EXPECT_TRUE(confidence.confidenceMap.empty());

    lockPocket(kStart_ms);
    buffer.reset();
    confidence = settled();
    EXPECT_EQ(confidence.placement, PoseTracker::UNKNOWN);
    // After reset the buffer is in READY, not in the UNLOCKED state it has after init, although
    // the placement and the votes are gone in both cases.
    EXPECT_EQ(confidence.bufferState, State::READY);
    EXPECT_TRUE(confidence.confidenceMap.empty());
    EXPECT_EQ(changedPlacements(), std::vector<int>{500}) << "reset sends no event";
}

}  // namespace
}  // namespace VelnoraCpp
