/*
 * Tests which processor drives the blue dot and where that processor puts it. A state check
 * answers with a mode number: 0 leaves the dot free to follow estimates, 1 keeps it on a path, 2
 * holds it at a floor transition. The free and predictive cases build positions and paths by hand,
 * while the transition cases seed a small venue so that stairs and doors can be found. Most cases
 * construct a processor directly, feed it estimates, steps, paths or floor changes, then read back
 * the mode and the dot; one goes through the manager and its queue. Parameters and the path hook
 * are shared between tests, so the fixture restores them around each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotManager.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingFree.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingPredictive.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotProcessingTransition.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"
#include "engine/map-routing/PathFollowing.h"
#include "engine/map-routing/models/Path.h"
#include "engine/map-routing/models/PathUpdateEvent.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/BlueDotTestSupport.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/TransitionVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::kManualStartUnix_ms;

// Positions and paths of the map-free cases lie in no building (-1), so no map data is read.
constexpr int kNoBuilding = -1;
// Default floor for positions and paths alike, so a case changes floor only where it passes
// another value, such as kFloor + 1.
constexpr int kFloor = 3;

// The timestamp is the same for each position made here, so results in the map-free cases depend
// on place, floor and accuracy, not on elapsed time.
std::shared_ptr<Position> at(double x, double y, float accuracy = 2.0F, int floorId = kFloor,
                             int buildingId = kNoBuilding) {
    return std::make_shared<Position>(1, buildingId, floorId, x, y, 0.0, accuracy, kManualStartUnix_ms);
}

// Wraps the points in a path and an event whose startIdx marks where the rest of the path begins.
// The index is passed on unchecked on purpose: cases hand in -1, one past the end and the largest
// int to see how the processors cope.
std::shared_ptr<const PathUpdateEvent> pathEvent(std::vector<Mercator> points, int startIdx,
                                                 IPath::Type type = IPath::PREDICTION, int floorId = kFloor,
                                                 int buildingId = kNoBuilding) {
    auto path = std::make_shared<Path>(1, buildingId, floorId, type, std::move(points));
    return std::make_shared<PathUpdateEvent>(path, startIdx);
}

// A path along the x axis from (0, 0) to (50, 0), one point per metre.
std::vector<Mercator> straightPath() {
    // Both ends are included, giving 51 points whose index equals their x coordinate. Valid start
    // indices are therefore 0 to 50, and startIdx 30 means the rest of the path starts at (30, 0).
    std::vector<Mercator> points;
    for (int x = 0; x <= 50; ++x) points.emplace_back(static_cast<double>(x), 0.0);
    return points;
}

std::shared_ptr<const Step> stepOf(float length) {
    // Only the length is filled in; the other fields keep their defaults, so a case that walks the
    // dot depends on stepLength alone.
    auto step = std::make_shared<Step>();
    step->stepLength = length;
    return step;
}

class BlueDotProcessingTest : public ::testing::Test {
  protected:
    // Route paths take routing's recalculation threshold through the path following that routing
    // installs (the routing manager's constructor does, in the engine).
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        BlueDotPathHook::install(&PathFollowing::getInstance());
    }
    // A case may leave the hook at nullptr or change parameters, and a failed ASSERT returns from
    // the test body early. Restoring both here rather than at the end of a test keeps such changes
    // from reaching the next one.
    void TearDown() override {
        BlueDotPathHook::install(&PathFollowing::getInstance());
        AlgorithmParams::resetForTesting();
    }

    // GoogleTest builds a new fixture object for each test, and members are destroyed after
    // TearDown, so this scope spans the whole test including setup.
    TestSupport::ScopedMapData mapData_;
};

// ---- Free processor.

TEST_F(BlueDotProcessingTest, AFreeProcessorWithoutAPathAlwaysStaysFree) {
    // The second argument is the path event; with nullptr there is nothing to follow, so position,
    // accuracy and the accuracy flag must make no difference, not even for a coordinate that is
    // not a number.
    BlueDotProcessingFree free(*at(0.0, 0.0), nullptr);
    EXPECT_FALSE(free.hasPath());
    for (const auto& position : {at(0.0, 0.0), at(1e6, -1e6, 100.0F), at(std::nan(""), 0.0)}) {
        for (bool checkAccuracy : {false, true})
            EXPECT_EQ(free.checkForStateChange(*position, checkAccuracy, true), 0);
    }
}

TEST_F(BlueDotProcessingTest, TheFreeProcessorProposesPredictiveModeOnlyNearTheRestOfThePath) {
    // Each row varies the estimate and the start index against the 10 m limit, which applies to
    // both distance and accuracy. Distance is measured to the part of the path from startIdx on:
    // with startIdx 30 an estimate at (5, 0) lies on the full path, yet is 25 m from (30, 0), so
    // the answer is 0.
    const struct {
        const char* name;
        double x, y;
        float accuracy;
        int startIdx;
        int expected;
    } cases[] = {
        {"9.9 m off with accuracy 5", 5.0, 9.9, 5.0F, 0, 1},
        {"on the path", 20.0, 0.0, 2.0F, 0, 1},
        {"10.1 m off", 5.0, 10.1, 2.0F, 0, 0},
        {"on the path but coarser than the threshold", 5.0, 1.0, 12.0F, 0, 0},
        {"behind the rest of the path", 5.0, 0.0, 2.0F, 30, 0},
        {"at the last point (no segment left)", 50.0, 0.0, 2.0F, 50, 0},
        {"an index beyond the path", 5.0, 0.0, 2.0F, 51, 0},
        {"a negative index", 5.0, 0.0, 2.0F, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new processor per row keeps one row's path and dot from influencing the next.
        BlueDotProcessingFree free(*at(0.0, 0.0), pathEvent(straightPath(), c.startIdx));
        EXPECT_EQ(free.checkForStateChange(*at(c.x, c.y, c.accuracy), true, true), c.expected);
    }
}

TEST_F(BlueDotProcessingTest, ARoutePathUsesTheRouteRecalculationThresholdAndAPredictionTenMetres) {
    // 15 m off: within the 20 m default route threshold, beyond the 10 m one.
    const auto off = at(5.0, 15.0);
    BlueDotProcessingFree free(*at(0.0, 0.0), pathEvent(straightPath(), 0, IPath::ROUTE));
    EXPECT_EQ(free.checkForStateChange(*off, true, true), 1);
    // The same processor is switched from route to prediction and back, which shows that the
    // threshold follows the current path's type and is not kept from the first path.
    free.onPathUpdate(pathEvent(straightPath(), 0, IPath::PREDICTION));
    EXPECT_EQ(free.checkForStateChange(*off, true, true), 0);
    free.onPathUpdate(pathEvent(straightPath(), 0, IPath::ROUTE));
    EXPECT_EQ(free.checkForStateChange(*off, true, true), 1);

    // Clearing the path must also end the wish to follow it: (5, 0) lay exactly on the path just
    // removed, and the answer is still 0.
    free.onPathUpdate(nullptr);
    EXPECT_FALSE(free.hasPath());
    EXPECT_EQ(free.checkForStateChange(*at(5.0, 0.0), true, true), 0);

    // Without routing's path following a route path is followed like any other.
    BlueDotPathHook::install(nullptr);
    free.onPathUpdate(pathEvent(straightPath(), 0, IPath::ROUTE));
    EXPECT_EQ(free.checkForStateChange(*off, true, true), 0);
}

TEST_F(BlueDotProcessingTest, TheFreeDotFollowsEachEstimate) {
    BlueDotProcessingFree free(*at(0.0, 0.0), nullptr);
    std::shared_ptr<IPosition> estimate = at(4.0, -3.0, 7.0F);
    free.processPositionUpdate(estimate);
    ASSERT_NE(free.getPosition(), nullptr);
    EXPECT_EQ(free.getPosition()->getX(), 4.0);
    EXPECT_EQ(free.getPosition()->getY(), -3.0);
    EXPECT_FLOAT_EQ(free.getPosition()->getAccuracy(), 7.0F);
    // A copy: later changes of the estimate do not move the dot.
    estimate->setX(100.0);
    EXPECT_EQ(free.getPosition()->getX(), 4.0);
    // A null estimate is ignored: the dot keeps its last position rather than being cleared.
    free.processPositionUpdate(nullptr);
    EXPECT_EQ(free.getPosition()->getX(), 4.0);
    EXPECT_EQ(free.getMode(), 0);
    EXPECT_EQ(free.getDebugName(), "BlueDotProcessingFree:");
}

// ---- The path-following test shared by the processors.

TEST_F(BlueDotProcessingTest, ThePredictiveTestAnswersForEachInputAsSpecified) {
    const auto path = pathEvent(straightPath(), 0)->path;
    // inPredictiveMode matters when an estimate is both far and coarse. At 40 m with accuracy 12,
    // worse than the 10 m limit, a dot already on the path stays there, because so coarse an
    // estimate is no ground for leaving; with accuracy 2 the same distance ends the mode. When not
    // yet in the mode, a coarse estimate is refused if accuracy is checked, even at 3 m.
    const struct {
        const char* name;
        bool withPath;
        double y;
        float accuracy;
        bool checkAccuracy;
        int pathIdx;
        bool inPredictiveMode;
        bool expected;
    } cases[] = {
        {"no path", false, 0.0, 2.0F, true, 0, true, false},
        {"near and accurate", true, 3.0, 2.0F, true, 0, false, true},
        {"near and coarse, checked", true, 3.0, 12.0F, true, 0, false, false},
        {"near and coarse, not checked", true, 3.0, 12.0F, false, 0, false, true},
        {"far and coarse in predictive mode", true, 40.0, 12.0F, true, 0, true, true},
        {"far and accurate in predictive mode", true, 40.0, 2.0F, true, 0, true, false},
        {"exactly at the threshold", true, 10.0, 2.0F, true, 0, false, true},
        {"index beyond the path", true, 0.0, 2.0F, true, 51, false, false},
        {"negative index", true, 0.0, 2.0F, true, -1, false, false},
        {"a coordinate that is not a number", true, std::nan(""), 2.0F, true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path lies on y = 0 and the estimate at x = 10, so c.y is directly the distance to
        // the path. The limit is inclusive: 10.0 still counts as near.
        EXPECT_EQ(
            BlueDotProcessingPredictive::isStateValid(c.withPath ? path : nullptr, *at(10.0, c.y, c.accuracy),
                                                      c.checkAccuracy, c.pathIdx, 10.0F, c.inPredictiveMode),
            c.expected);
    }
}

TEST_F(BlueDotProcessingTest, TheDistanceToAPathIsToItsNearestSegment) {
    std::vector<Mercator> none;
    // An empty path yields 0, the same value as a point lying on the path, whereas a single point
    // has no segment and yields the largest float. A caller that compares the result with a
    // threshold must therefore handle an empty path separately.
    EXPECT_EQ(BlueDotProcessingPredictive::distanceToPath(*at(1.0, 1.0), none), 0.0F);
    std::vector<Mercator> one{Mercator(0.0, 0.0)};
    EXPECT_EQ(BlueDotProcessingPredictive::distanceToPath(*at(1.0, 1.0), one), Constants::MAX_FLOAT);
    std::vector<Mercator> corner{Mercator(0.0, 0.0), Mercator(10.0, 0.0), Mercator(10.0, 10.0)};
    // (5, 2) is 2 m above the first segment and (13, 6) is 3 m right of the second. (13, 14) lies
    // past the end, so the distance is to the end point (10, 10): 3 m across and 4 m up give 5 m.
    EXPECT_FLOAT_EQ(BlueDotProcessingPredictive::distanceToPath(*at(5.0, 2.0), corner), 2.0F);
    EXPECT_FLOAT_EQ(BlueDotProcessingPredictive::distanceToPath(*at(13.0, 6.0), corner), 3.0F);
    EXPECT_FLOAT_EQ(BlueDotProcessingPredictive::distanceToPath(*at(13.0, 14.0), corner), 5.0F);
}

// ---- Predictive processor.

// Path (0,0), (10,0), (30,0) with the user on the segment from (10,0); the dot at (12,0).
class PredictiveProcessorTest : public BlueDotProcessingTest {
  protected:
    // With the default index 1 the rest of the path starts at (10, 0), so the dot at (12, 0) is
    // already 2 m along it. The point (0, 0) is behind the user and plays no part in the
    // projections.
    BlueDotProcessingPredictive makeProcessor(int startIdx = 1) {
        return BlueDotProcessingPredictive(
            *at(12.0, 0.0),
            pathEvent({Mercator(0.0, 0.0), Mercator(10.0, 0.0), Mercator(30.0, 0.0)}, startIdx));
    }
    // How far one 1 m step moves the dot: the step ratio the last estimate left.
    static double ratioOf(BlueDotProcessingPredictive& processor) {
        const double before = processor.getPosition()->getX();
        processor.processStep(stepOf(1.0F));
        return processor.getPosition()->getX() - before;
    }
};

TEST_F(PredictiveProcessorTest, EstimatesSetTheStepRatioAndJumpOnlyWhenClearlyAhead) {
    // The expected ratio is 1 plus a tenth of the distance between dot and estimate when the
    // estimate is ahead, and 1 minus it when behind: 3 m ahead gives 1.3, 5 m behind gives 0.5. It
    // tops out at 1.5, which is why 7 m and 12 m ahead share that value. The y values are chosen
    // so that the straight-line distance comes out round, for example x 2 m further on and y =
    // sqrt(5) give sqrt(4 + 5) = 3 m.
    const struct {
        const char* name;
        double x, y;
        int floorId;
        bool jumps;
        double ratio;
    } cases[] = {
        // 5 m from the dot, projecting 0.05 m from the start of the rest of the path.
        {"behind", 10.05, std::sqrt(25.0 - 1.95 * 1.95), kFloor, false, 0.5},
        // 3 m from the dot, projecting 4 m ahead of the rest's start.
        {"ahead and near", 14.0, std::sqrt(5.0), kFloor, true, 1.3},
        // 7 m from the dot, projecting 8 m ahead: between half the threshold and the threshold.
        {"ahead in the no-jump band", 18.0, std::sqrt(13.0), kFloor, false, 1.5},
        // 1 m off the path: with the estimate's 4 m accuracy the dot's accuracy becomes 3 m.
        {"ahead and 1 m off the path", 14.0, 1.0, kFloor, true, 1.0 + std::sqrt(5.0) / 10.0},
        // 12 m from the dot, projecting 4 m ahead.
        {"ahead and far", 14.0, std::sqrt(140.0), kFloor, true, 1.5},
        {"ahead on another floor", 18.0, std::sqrt(13.0), kFloor + 1, true, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlueDotProcessingPredictive processor = makeProcessor();
        processor.processPositionUpdate(at(c.x, c.y, 4.0F, c.floorId));
        const auto dot = processor.getPosition();
        if (c.jumps) {
            // A jump lands on the estimate's projection, not on the estimate: x is taken over
            // because the path runs along the x axis, y becomes 0, and the floor is the
            // estimate's.
            EXPECT_NEAR(dot->getX(), c.x, 1e-5);
            EXPECT_NEAR(dot->getY(), 0.0, 1e-9);
            EXPECT_EQ(dot->getFloorId(), c.floorId);
        } else {
            // Without a jump the dot holds its place and only the ratio changes, so it catches up
            // or falls back through later steps.
            EXPECT_EQ(dot->getX(), 12.0);
            EXPECT_EQ(dot->getFloorId(), kFloor);
        }
        // Half the estimate's accuracy plus its distance from the path.
        EXPECT_NEAR(dot->getAccuracy(), 2.0 + c.y, 1e-4);
        // Kept last because it walks the dot by one step.
        EXPECT_NEAR(ratioOf(processor), c.ratio, 1e-4);
    }
}

TEST_F(PredictiveProcessorTest, StepsWalkAlongThePathAcrossSegmentEndsAndStopAtItsEnd) {
    // The second segment turns upwards at (10, 0), so a step from x = 9.5 has to spend part of its
    // length on each segment.
    BlueDotProcessingPredictive walker(
        *at(9.5, 0.0), pathEvent({Mercator(0.0, 0.0), Mercator(10.0, 0.0), Mercator(10.0, 10.0)}, 0));
    // 7 m from the dot and ahead, in the band where no jump is allowed: ratio 1.5, the dot stays.
    walker.processPositionUpdate(at(9.5, 7.0));
    EXPECT_EQ(walker.getPosition()->getX(), 9.5);
    // The ratio scales the step length before walking: 0.7 m times 1.5 is 1.05 m.
    walker.processStep(stepOf(0.7F));  // 1.05 m: 0.5 m to the corner, 0.55 m up
    ASSERT_NE(walker.getPosition(), nullptr);
    EXPECT_NEAR(walker.getPosition()->getX(), 10.0, 1e-5);
    EXPECT_NEAR(walker.getPosition()->getY(), 0.55, 1e-5);

    // Far longer than the path that is left, so the surplus is dropped and the dot rests on the
    // last point (10, 10).
    walker.processStep(stepOf(100.0F));
    EXPECT_NEAR(walker.getPosition()->getX(), 10.0, 1e-9);
    EXPECT_NEAR(walker.getPosition()->getY(), 10.0, 1e-9);
    // A step that is not a number or negative leaves the dot where it is.
    walker.processStep(stepOf(std::nanf("")));
    walker.processStep(stepOf(-3.0F));
    EXPECT_NEAR(walker.getPosition()->getY(), 10.0, 1e-9);
}

TEST_F(PredictiveProcessorTest, AnIndexBeyondThePathIsClampedToItsLastPoint) {
    // The path has three points, so 3 is the first index past the end. The largest int is included
    // because adding one to it before clamping would overflow.
    for (int startIdx : {3, 50, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(startIdx);
        BlueDotProcessingPredictive processor = makeProcessor(startIdx);
        processor.processPositionUpdate(at(29.0, 1.0, 4.0F));
        ASSERT_NE(processor.getPosition(), nullptr);
        // The rest of the path is its last point (30, 0): the estimate is its own projection, 1.4 m from
        // that point, which is not far enough ahead to jump, and it lies on its projection.
        EXPECT_EQ(processor.getPosition()->getX(), 12.0);
        // Half the estimate's accuracy of 4 m plus a distance of 0, since the estimate counts as
        // its own projection here. Measured against the last point instead, the result would be
        // about 3.4 m.
        EXPECT_FLOAT_EQ(processor.getPosition()->getAccuracy(), 2.0F);
    }
}

TEST_F(PredictiveProcessorTest, EstimatesWithValuesThatAreNotNumbersAreSkipped) {
    BlueDotProcessingPredictive processor = makeProcessor();
    // Each estimate carries one bad value, in x, y or accuracy in turn. The last has a usable
    // place 2 m ahead, so without the skip the dot could move or end up with an accuracy that is
    // not a number.
    processor.processPositionUpdate(at(std::nan(""), 1.0));
    processor.processPositionUpdate(at(14.0, std::numeric_limits<double>::infinity()));
    processor.processPositionUpdate(at(14.0, 1.0, std::nanf("")));
    EXPECT_EQ(processor.getPosition()->getX(), 12.0);
    EXPECT_FLOAT_EQ(processor.getPosition()->getAccuracy(), 2.0F);
}

TEST_F(PredictiveProcessorTest, AStateCheckAfterAFloorChangePutsTheDotOnThePathAtItsIndex) {
    BlueDotProcessingPredictive processor = makeProcessor();
    // On the same floor a check only answers the question; the dot stays at x = 12 and is not
    // drawn to the estimate.
    EXPECT_EQ(processor.checkForStateChange(*at(15.0, 2.0), true, true), 1);
    EXPECT_EQ(processor.getPosition()->getX(), 12.0);

    // An estimate on another floor makes the check change the dot as well: it takes the new floor
    // and goes to the path point at index 1, which is (10, 0), not to the projection at x = 15.
    EXPECT_EQ(processor.checkForStateChange(*at(15.0, 2.0, 2.0F, kFloor + 1), true, true), 1);
    EXPECT_EQ(processor.getPosition()->getFloorId(), kFloor + 1);
    EXPECT_EQ(processor.getPosition()->getX(), 10.0);
    EXPECT_EQ(processor.getPosition()->getY(), 0.0);

    // 12 m from the path with accuracy 2 m is beyond the 10 m limit and precise enough to count,
    // so the answer is free mode.
    EXPECT_EQ(processor.checkForStateChange(*at(15.0, 12.0), true, true), 0);
    processor.onPathUpdate(nullptr);
    EXPECT_EQ(processor.checkForStateChange(*at(15.0, 0.0), true, true), 0);
}

// ---- Transition processor.

class TransitionProcessorTest : public BlueDotProcessingTest {
  protected:
    using V = TestSupport::TransitionVenue;

    // GoogleTest calls only this override, so the base version has to be called explicitly to
    // reset the parameters and install the hook. The venue is first described in the builder and
    // then installed, before a test body creates a processor that looks up its transitions.
    void SetUp() override {
        BlueDotProcessingTest::SetUp();
        TestSupport::addTransitionVenue(venue_);
        TestSupport::installTransitionVenue(venue_);
    }

    // Unlike the positions made by at(), these lie in the venue's building, so a transition
    // processor has stairs and doors to search.
    static std::shared_ptr<Position> onFloor(int floorId, double x, double y,
                                             double timestamp = kManualStartUnix_ms, float accuracy = 3.0F) {
        return std::make_shared<Position>(V::kPropertyId, V::kBuilding, floorId, x, y, 0.0, accuracy,
                                          timestamp);
    }
    int doorNode(size_t k) { return venue_.building(V::kBuilding).entranceIds().at(k).buildingNodeId; }

    // The direction NO_CHANGE marks the floor change as over. It starts 4 s before its end, a span
    // that differs from the time since the processor was created, so a log reporting the wrong one
    // would be noticed.
    static FloorChange endOfChange(double endTime) {
        return FloorChange(FloorChange::NO_CHANGE, endTime - 4000.0, endTime, 0.0F);
    }
    // Builds an upward change with a single candidate: one floor pair with the given probability
    // and one transition type taken as certain. Whether an exit can be found from it then depends
    // on the floors and the type alone.
    static FloorChange changeTo(int fromFloor, int toFloor, double prob, FloorChangeType type) {
        FloorChange change(FloorChange::UP, kManualStartUnix_ms, kManualStartUnix_ms, 3.0F);
        auto detail = std::make_shared<FloorChangeDetail>(fromFloor, 0, toFloor, 0, Prob(prob));
        detail->typeProbs[type] = Prob(1.0);
        change.details.push_back(detail);
        return change;
    }

    // No test here moves this clock on. Where time has to pass, it comes from the timestamps of
    // the positions and floor changes.
    ManualClock clock_{kManualStartUnix_ms};
    TestSupport::VenueBuilder venue_;
};

TEST_F(TransitionProcessorTest, GoingUpWithOnlyDownwardStairsNearPicksAClimbingDoorWithinTheSnapDistance) {
    // The stairs at (10,10) lead down from floor 2, those at (30,10) are 18 m away; the west door's
    // property transition at (14,10) climbs and counts in any direction.
    BlueDotProcessingTransition processor(*onFloor(V::kFloor2, 12.0, 10.0), nullptr, FloorChange::UP);
    const auto dot = processor.getPosition();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getX(), 14.0);
    EXPECT_EQ(dot->getY(), 10.0);
    EXPECT_EQ(dot->getFloorId(), V::kFloor2);
    EXPECT_FLOAT_EQ(dot->getAccuracy(), 5.0F);
    EXPECT_EQ(dot->getTimestamp(), kManualStartUnix_ms);
    EXPECT_EQ(processor.getMode(), 2);

    // Going down the nearest transition is the stairs at (10,10).
    BlueDotProcessingTransition down(*onFloor(V::kFloor2, 12.0, 10.0), nullptr, FloorChange::DOWN);
    ASSERT_NE(down.getPosition(), nullptr);
    EXPECT_EQ(down.getPosition()->getX(), 10.0);
}

TEST_F(TransitionProcessorTest, ACandidateExactlyAtTheSnapDistanceIsRejectedWithoutSearchingTheDoors) {
    // The upward stairs at (30,10) lie exactly 6 m away; the east door at (22,10) is 2 m away but the
    // property transitions are searched only when no building candidate lies within the snap distance.
    BlueDotProcessingTransition exact(*onFloor(V::kFloor2, 24.0, 10.0), nullptr, FloorChange::UP);
    EXPECT_EQ(exact.getPosition(), nullptr);
    // Just inside the snap distance the stairs are taken.
    BlueDotProcessingTransition inside(*onFloor(V::kFloor2, 24.5, 10.0), nullptr, FloorChange::UP);
    ASSERT_NE(inside.getPosition(), nullptr);
    EXPECT_EQ(inside.getPosition()->getX(), 30.0);
}

// Through the blue-dot manager: a transition processor that found nothing near enough is dropped and the
// processor in place stays.
TEST_F(TransitionProcessorTest, TheManagerKeepsItsProcessorWhenNoTransitionIsWithinTheSnapDistance) {
    const struct {
        const char* name;
        double x;
        int mode;
    } cases[] = {{"stairs exactly at the snap distance", 24.0, 0}, {"stairs just inside it", 24.5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlueDotManager manager(nullptr, nullptr);
        // The estimate gives the manager a position to start the transition from, so it has to
        // come before the floor change. The manager's work runs through its queue; each flush
        // makes sure that it is done before the mode is read.
        manager.onFusedPositionEstimate(TestSupport::makeEstimate(
            Zone(V::kPropertyId, V::kBuilding, V::kFloor2), c.x, 10.0, 4.0F, kManualStartUnix_ms));
        manager.getQueue()->flush();
        ASSERT_EQ(manager.getProcessorModeForTesting(), 0);
        manager.onPossibleFloorChangeStarted(FloorChange::UP);
        manager.getQueue()->flush();
        EXPECT_EQ(manager.getProcessorModeForTesting(), c.mode);
    }
}

TEST_F(TransitionProcessorTest, WithoutTheBuildingsDataTheDotStaysWhereItWas) {
    BlueDotProcessingTransition processor(
        Position(V::kPropertyId, 77, V::kFloor2, 12.0, 10.0, 0.0, 3.0F, kManualStartUnix_ms), nullptr,
        FloorChange::UP);
    // A building without data leaves the start position in place, unlike a building whose
    // transitions are too far away, where the position is null.
    ASSERT_NE(processor.getPosition(), nullptr);
    EXPECT_EQ(processor.getPosition()->getX(), 12.0);
}

TEST_F(TransitionProcessorTest, TheStateHoldsUntilTenSecondsAfterTheEndOfTheFloorChange) {
    // The change ends 5 s after the processor is created. The rows give the estimate's time after
    // that end, and the log counts from creation: 5 + 9 = 14 seconds. 5 + 9.999 also prints 14, as
    // the fraction is cut off. At exactly 10 s the state is already over.
    const double end = kManualStartUnix_ms + 5000.0;
    const struct {
        double after;
        int expected;
        const char* log;
    } cases[] = {
        {9000.0, 2, "BlueDotProcessingTransition: Remaining in State: 14 seconds"},
        {9999.0, 2, "BlueDotProcessingTransition: Remaining in State: 14 seconds"},
        {10000.0, 0, "BlueDotProcessingTransition: Exiting State: Timed Out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        BlueDotProcessingTransition processor(*onFloor(V::kFloor2, 12.0, 10.0), nullptr, FloorChange::UP);
        // Capturing begins after construction, so only output from the floor change and the check
        // is counted.
        testing::internal::CaptureStdout();
        processor.processFloorChange(endOfChange(end));
        const int answer =
            processor.checkForStateChange(*onFloor(V::kFloor2, 13.0, 10.0, end + c.after), true, true);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(TestSupport::countOf(log, "BlueDotProcessingTransition: Transition Ended after 5 seconds"),
                  1U);
        EXPECT_EQ(TestSupport::countOf(log, c.log), 1U) << log;
        if (c.expected != 2) {
            // The next processor starts from the estimate.
            EXPECT_EQ(processor.getPosition()->getX(), 13.0);
        } else {
            // While the state holds, the dot stays on the door at x = 14 that it snapped to,
            // although the estimate is at x = 13.
            EXPECT_EQ(processor.getPosition()->getX(), 14.0);
        }
    }
}

TEST_F(TransitionProcessorTest, AnInvalidEndLeavesAtThePositionPassedAndTestsThePath) {
    // The path runs along y = 10 on the dot's floor, so the estimate at (20, 11) is 1 m from it
    // and the answer is predictive mode rather than free.
    const auto path = pathEvent({Mercator(0.0, 10.0), Mercator(40.0, 10.0)}, 0, IPath::PREDICTION, V::kFloor2,
                                V::kBuilding);
    BlueDotProcessingTransition processor(*onFloor(V::kFloor2, 12.0, 10.0), path, FloorChange::UP);
    testing::internal::CaptureStdout();
    // No floor change has been processed, so no end time is known; passing false as the last
    // argument is what ends the state here.
    const int answer = processor.checkForStateChange(*onFloor(V::kFloor2, 20.0, 11.0), false, false);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(TestSupport::countOf(log, "BlueDotProcessingTransition: Exiting State: Timed Out"), 1U) << log;
    EXPECT_EQ(processor.getPosition()->getX(), 20.0);
}

TEST_F(TransitionProcessorTest, AnEstimateOnTheNextFloorMovesTheDotToTheExit) {
    // Snapped to the upward stairs at (30,10); the floor change names stairs from floor 2 to floor 3.
    const auto path = pathEvent({Mercator(30.0, 0.0), Mercator(30.0, 20.0)}, 0, IPath::PREDICTION, V::kFloor3,
                                V::kBuilding);
    BlueDotProcessingTransition processor(*onFloor(V::kFloor2, 27.0, 10.0), path, FloorChange::UP);
    ASSERT_NE(processor.getPosition(), nullptr);
    ASSERT_EQ(processor.getPosition()->getX(), 30.0);
    // Names the stairs from floor 2 to floor 3, which gives the processor an exit at (30, 10) on
    // floor 3. Without this call the estimate on floor 3 would end the transition at the estimate
    // itself.
    processor.processFloorChange(changeTo(V::kFloor2, V::kFloor3, 0.9, FloorChangeType::STAIRS));

    // Still on floor 2: the transition goes on.
    EXPECT_EQ(processor.checkForStateChange(*onFloor(V::kFloor2, 29.0, 10.0), true, true), 2);

    testing::internal::CaptureStdout();
    // A coarse estimate: the path test runs without the accuracy test.
    const int answer = processor.checkForStateChange(
        *onFloor(V::kFloor3, 33.0, 12.0, kManualStartUnix_ms + 3000.0, 15.0F), true, true);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(TestSupport::countOf(log, "BlueDotProcessingTransition: Exiting State: Reached Next Floor"), 1U)
        << log;
    const auto dot = processor.getPosition();
    EXPECT_EQ(dot->getFloorId(), V::kFloor3);
    // The dot takes the exit's place and floor, not the estimate's (33, 12), and gets accuracy 2
    // rather than 15. Only the time comes from the estimate.
    EXPECT_EQ(dot->getX(), 30.0);
    EXPECT_EQ(dot->getY(), 10.0);
    EXPECT_FLOAT_EQ(dot->getAccuracy(), 2.0F);
    EXPECT_EQ(dot->getTimestamp(), kManualStartUnix_ms + 3000.0);
}

TEST_F(TransitionProcessorTest, FloorChangesThatNameNoUsableTransitionSetNoExit) {
    // Each change fails to yield an exit for a different reason, and the outcome has to be the
    // same: mode 0, as there is no path, with the dot at the estimate's x = 33 instead of the
    // stairs' x = 30.
    const struct {
        const char* name;
        FloorChange change;
    } cases[] = {
        {"details starting on another floor", changeTo(V::kFloor1, V::kFloor3, 0.9, FloorChangeType::STAIRS)},
        {"an elevator where there is none", changeTo(V::kFloor2, V::kFloor3, 0.9, FloorChangeType::ELEVATOR)},
        {"a floor no transition reaches", changeTo(V::kFloor2, 99, 0.9, FloorChangeType::STAIRS)},
        {"no details and a direction", FloorChange(FloorChange::UP, 0.0, 0.0, 3.0F)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlueDotProcessingTransition processor(*onFloor(V::kFloor2, 27.0, 10.0), nullptr, FloorChange::UP);
        processor.processFloorChange(c.change);
        // Without an exit an estimate on another floor ends the transition at the estimate.
        EXPECT_EQ(processor.checkForStateChange(*onFloor(V::kFloor3, 33.0, 12.0), true, true), 0);
        EXPECT_EQ(processor.getPosition()->getX(), 33.0);
    }
}

TEST_F(TransitionProcessorTest, TheStateTestComparesFloorsWithTheExit) {
    // The dot is on floor 52 and the exit on 53. With an exit the state lasts until the estimate
    // reaches the exit's floor, so even floor 51 keeps it going. Without one it lasts only while
    // the estimate shares the dot's floor.
    const Position dot(1, 5, 52, 0.0, 0.0, 0.0, 3.0F, 0.0);
    const auto exit = std::make_shared<MercatorZone>(1, 5, 53, 0.0, 0.0);
    const struct {
        int floorId;
        bool withExit;
        bool expected;
    } cases[] = {
        {52, false, true}, {52, true, true}, {53, false, false}, {53, true, false}, {51, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floorId << (c.withExit ? " with exit" : ""));
        const Position position(1, 5, c.floorId, 0.0, 0.0, 0.0, 3.0F, 0.0);
        EXPECT_EQ(BlueDotProcessingTransition::isStateValid(dot, position, c.withExit ? exit : nullptr),
                  c.expected);
    }
}

}  // namespace
}  // namespace VelnoraCpp
