/*
 * Checks how a height change is weighed between stairs, escalator, elevator and ramp. The first
 * tests call the static curves and motion weights directly, with no map or history. The later ones
 * run a classifier on the four-floor stack venue: steps and positions go into its histories, map
 * transitions near the closest position give a proximity weight, and both parts are blended into
 * weights per floor. Histories must be filled before a change is classified, and their time comes
 * from the steps and positions themselves, so no test needs a clock.
 */
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightClassifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "tests/engine/data-processing/dead-reckoning/delta_height/ControllerTestSupport.h"
#include "tests/support/MapDataFixture.h"

namespace VelnoraCpp {
namespace {

using TestSupport::stackPosition;
using TestSupport::StackVenue;
using TestSupport::XY;
using Type = DeltaHeightType;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- Curves and motion weights

TEST(DeltaHeightClassifierCurvesTest, SpeedAndHeightSpreadCurvesFollowTheirShapes) {
    struct Case {
        const char* name;
        bool speed;  // else the height-spread curve
        Type type;
        float x;
        float expected;
    };
    // Expected values are written as the fractions they come from. At 0.16 m/s the elevator has
    // 0.08/0.17 and the ramp 0.09/0.17, which add up to 1, so one rises as the other falls over
    // the same 0.17 m/s. For stairs, the midpoint between the foot at 0.0375 and the peak at 0.16
    // gives 0.5.
    const Case cases[] = {
        {"stairs peak at 0.16 m/s", true, Type::STAIRS, 0.16F, 1.0F},
        {"elevator rises to 0.47 at 0.16 m/s", true, Type::ELEVATOR, 0.16F, 0.08F / 0.17F},
        {"ramp falls to 0.53 at 0.16 m/s", true, Type::RAMP, 0.16F, 0.09F / 0.17F},
        {"escalator peak at 0.21 m/s", true, Type::ESCALATOR, 0.21F, 1.0F},
        {"stairs nothing at 0.3 m/s", true, Type::STAIRS, 0.3F, 0.0F},
        {"escalator nothing at 0.3 m/s", true, Type::ESCALATOR, 0.3F, 0.0F},
        {"ramp nothing at 0.3 m/s", true, Type::RAMP, 0.3F, 0.0F},
        {"elevator full at 0.3 m/s", true, Type::ELEVATOR, 0.3F, 1.0F},
        {"stairs halfway up the rising side", true, Type::STAIRS, (0.0375F + 0.16F) / 2.0F, 0.5F},
        {"undefined is always 0", true, Type::UNDEFINED, 0.16F, 0.0F},
        {"NaN speed is 0", true, Type::ELEVATOR, kNaN, 0.0F},
        {"infinite speed is a full elevator", true, Type::ELEVATOR, kInf, 1.0F},
        {"infinite speed is no stairs", true, Type::STAIRS, kInf, 0.0F},
        {"stairs spread peak 0.25 m", false, Type::STAIRS, 0.25F, 1.0F},
        {"escalator spread peak 0.3 m", false, Type::ESCALATOR, 0.3F, 1.0F},
        {"elevator spread full at 0.339 m", false, Type::ELEVATOR, 0.339F, 1.0F},
        {"ramp spread full at 0.145 m", false, Type::RAMP, 0.145F, 1.0F},
        {"no spread estimate (-1) is no stairs", false, Type::STAIRS, -1.0F, 0.0F},
        {"stairs spread at the upper foot", false, Type::STAIRS, 0.3875F, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float w = c.speed ? DeltaHeightClassifier::getWeightBySpeed(c.type, c.x)
                                : DeltaHeightClassifier::getWeightByHeightStd(c.type, c.x);
        EXPECT_NEAR(w, c.expected, 1e-5F);
    }
}

// Each motion weight is a mean of separate terms, so one term that drops to zero lowers the result
// without wiping it out.
TEST(DeltaHeightClassifierCurvesTest, MotionWeightsAverageStepHeightSpeedAndSpread) {
    struct Case {
        const char* name;
        // The order is height spread, average step height, speed. All three are floats, so swapped
        // arguments would still compile.
        float (*weight)(float, float, float);
        float heightStd;
        float avgStepHeight;
        float speed;
        float expected;
    };
    // Stairs with 0.6 m steps keep the speed and spread terms and lose the step term: (1 + 0 + 1)
    // / 3 = 2/3. An elevator loses the same third when steps are short, since 0.5 m of height per
    // step suggests walking. The escalator still reaches 1 with a step height of 9 m, so that
    // input does not count for it.
    const Case cases[] = {
        {"stairs at their peaks", &DeltaHeightClassifier::getStairsWeight, 0.25F, 0.2F, 0.16F, 1.0F},
        {"stairs with tall steps lose a third", &DeltaHeightClassifier::getStairsWeight, 0.25F, 0.6F, 0.16F,
         2.0F / 3.0F},
        {"elevator without steps", &DeltaHeightClassifier::getElevatorWeight, 0.339F, 5.0F, 0.3F, 1.0F},
        {"elevator with short steps", &DeltaHeightClassifier::getElevatorWeight, 0.339F, 0.5F, 0.3F,
         2.0F / 3.0F},
        {"escalator ignores the step height", &DeltaHeightClassifier::getEscalatorWeight, 0.3F, 9.0F, 0.21F,
         1.0F},
        {"ramp at its low ends", &DeltaHeightClassifier::getRampWeight, 0.145F, 0.3F, 0.08F, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.weight(c.heightStd, c.avgStepHeight, c.speed), c.expected, 1e-5F);
    }
}

TEST(DeltaHeightClassifierCurvesTest, TypeNamesAndMapTypes) {
    EXPECT_EQ(DeltaHeightClassifier::deltaHeightTypeToString(Type::STAIRS), "STAIRS");
    EXPECT_EQ(DeltaHeightClassifier::deltaHeightTypeToString(Type::RAMP), "RAMP");
    // A value outside the enumeration must still give a name, so 7 falls back to UNDEFINED.
    EXPECT_EQ(DeltaHeightClassifier::deltaHeightTypeToString(static_cast<Type>(7)), "UNDEFINED");
    EXPECT_EQ(DeltaHeightClassifier::transitionTypeToDeltaHeightType(STAIRS_TYPE), Type::STAIRS);
    EXPECT_EQ(DeltaHeightClassifier::transitionTypeToDeltaHeightType(ESCALATOR_TYPE), Type::ESCALATOR);
    EXPECT_EQ(DeltaHeightClassifier::transitionTypeToDeltaHeightType(ELEVATOR_TYPE), Type::ELEVATOR);
    EXPECT_EQ(DeltaHeightClassifier::transitionTypeToDeltaHeightType(ACCESSIBLE_RAMP_TYPE), Type::RAMP);
    EXPECT_EQ(DeltaHeightClassifier::transitionTypeToDeltaHeightType(ENTRANCE_EXIT_TYPE),
              DeltaHeightClassifier::kNotVertical);
    // The marker is a cast -1, outside the real types, so an entrance cannot be mistaken for a way
    // between floors or for UNDEFINED.
    EXPECT_EQ(static_cast<int>(DeltaHeightClassifier::kNotVertical), -1);
    // The uniform weights hold the four real types only. An UNDEFINED entry would make the maps
    // unequal.
    const DeltaHeightTypeWeights uniform = DeltaHeightClassifier::uniformDeltaHeightTypeWeights();
    EXPECT_EQ(
        uniform,
        (DeltaHeightTypeWeights{
            {Type::STAIRS, 1.0F}, {Type::ESCALATOR, 1.0F}, {Type::ELEVATOR, 1.0F}, {Type::RAMP, 1.0F}}));
}

// ---- Histories, map lookups and classification on the stack venue

class DeltaHeightClassifierTest : public TestSupport::StackVenueFixture {
  protected:
    // The base class comes first because it installs the venue and resets the engine state that
    // the classifier works with. The same registries object is passed for both steps and
    // positions.
    void SetUp() override {
        StackVenueFixture::SetUp();
        classifier_ = std::make_unique<DeltaHeightClassifier>(nullptr, &registries_, &registries_);
        classifier_->setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    }
    // The classifier goes first because its destructor unregisters from the registries, and it
    // should do so before the base class empties the map data.
    void TearDown() override {
        classifier_.reset();
        StackVenueFixture::TearDown();
    }

    void addPosition(int floorNumber, XY at, float accuracy, double time_ms) {
        classifier_->onPositionChange(stackPosition(floorNumber, at, accuracy, time_ms));
    }

    // Declared before the classifier, so it is destroyed after it even if TearDown did not run.
    TestSupport::RecordingRegistries registries_;
    std::unique_ptr<DeltaHeightClassifier> classifier_;
};

TEST_F(DeltaHeightClassifierTest, JoinsAndLeavesTheStepAndPositionRegistries) {
    EXPECT_EQ(registries_.stepListeners.count(classifier_.get()), 1U);
    EXPECT_EQ(registries_.positionListeners.count(classifier_.get()), 1U);
    registries_.broadcastStep(1000.0);
    registries_.broadcastPosition(stackPosition(1, StackVenue::kCorridor, 3.0F, 1000.0));
    // Broadcasting through the registries proves that the registered pointers really lead into the
    // step and position histories.
    EXPECT_EQ(classifier_->getNumSteps(0.0, 2000.0), 1);
    EXPECT_NE(classifier_->getClosestPosition(1000.0), nullptr);

    classifier_.reset();
    EXPECT_TRUE(registries_.stepListeners.empty());
    EXPECT_TRUE(registries_.positionListeners.empty());

    // Registries that are being destroyed are left alone.
    registries_.beingDestroyed = true;
    { DeltaHeightClassifier ignored(nullptr, &registries_, &registries_); }
    // The temporary classifier has already been destroyed here, so an entry left in the set would
    // be a dangling pointer.
    EXPECT_TRUE(registries_.stepListeners.empty());
    DeltaHeightClassifier withoutRegistries(nullptr, nullptr, nullptr);
    EXPECT_FALSE(withoutRegistries.isBeingDestroyed());
}

TEST_F(DeltaHeightClassifierTest, StepCountsUseStepTimesWithinTheHistory) {
    for (double t : {1000.0, 2000.0, 3000.0}) classifier_->onRealTimeStep(TestSupport::stepAt(t));
    // A null step and a step with a NaN time must leave the history unchanged, so the widest range
    // below still counts 3.
    classifier_->onRealTimeStep(nullptr);
    classifier_->onRealTimeStep(TestSupport::stepAt(std::numeric_limits<double>::quiet_NaN()));
    struct Case {
        double start;
        double end;
        int expected;
    };
    // Both ends of the range are inclusive: 1000 to 3000 counts all three steps, while 3000.5 as a
    // start leaves out the one at 3000.
    for (const Case& c :
         {Case{1000.0, 3000.0, 3}, Case{1500.0, 2500.0, 1}, Case{3000.5, 9000.0, 0}, Case{0.0, 999.0, 0}}) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end));
        EXPECT_EQ(classifier_->getNumSteps(c.start, c.end), c.expected);
    }

    // A step two minutes after the first drops the older ones: the history is measured in step time.
    classifier_->onRealTimeStep(TestSupport::stepAt(122000.5));
    // The cutoff is 122000.5 - 120000 = 2000.5, so the steps at 1000 and 2000 go, and the one at
    // 3000 stays beside the new one.
    EXPECT_EQ(classifier_->getNumSteps(0.0, 1e9), 2);

    // The ring holds what 5 steps a second fill in two minutes (and a tenth); more drop the oldest.
    DeltaHeightClassifier busy(nullptr, nullptr, nullptr);
    // These 700 steps span just 7 seconds, so none is dropped for its age and only the capacity
    // can limit the count.
    for (int i = 0; i < 700; ++i) busy.onRealTimeStep(TestSupport::stepAt(10.0 * i));
    EXPECT_EQ(busy.getNumSteps(0.0, 1e9), DeltaHeightClassifier::kStepHistoryCapacity);
}

TEST_F(DeltaHeightClassifierTest, ClosestPositionPrefersTheEarlierOnTies) {
    EXPECT_EQ(classifier_->getClosestPosition(1000.0), nullptr);
    // x is derived from the time, 1000 giving 10, so the loop below can tell that the whole
    // matching position came back and not just its timestamp.
    for (double t : {1000.0, 2000.0, 4000.0}) addPosition(1, {t / 100.0, 15.0}, 3.0F, t);
    classifier_->onPositionChange(nullptr);
    // If the NaN position were stored, the query at 9000 would return its time of 5000 instead of
    // 4000.
    classifier_->onPositionChange(stackPosition(1, {kNaN, 15.0}, 3.0F, 5000.0));
    struct Case {
        double t;
        double expected;
    };
    // 1500 lies halfway between 1000 and 2000 and 3000 halfway between 2000 and 4000; both give
    // the earlier position. One millisecond later, 3001 is nearer to 4000.
    for (const Case& c :
         {Case{500.0, 1000.0}, Case{1000.0, 1000.0}, Case{1500.0, 1000.0}, Case{1600.0, 2000.0},
          Case{3000.0, 2000.0}, Case{3001.0, 4000.0}, Case{9000.0, 4000.0}}) {
        SCOPED_TRACE(c.t);
        const std::shared_ptr<Position> closest = classifier_->getClosestPosition(c.t);
        ASSERT_NE(closest, nullptr);
        EXPECT_EQ(closest->getTimestamp(), c.expected);
        EXPECT_DOUBLE_EQ(closest->getX(), c.expected / 100.0);
    }

    // Positions more than two minutes older than the newest are dropped; exactly two minutes stay.
    addPosition(1, StackVenue::kCorridor, 3.0F, 124000.0);
    // The cutoff is 124000 - 120000 = 4000, and a position exactly on it is kept. The next one,
    // half a millisecond later, moves the cutoff to 4000.5 and drops it, leaving 124000 as the
    // oldest.
    EXPECT_EQ(classifier_->getClosestPosition(0.0)->getTimestamp(), 4000.0);
    addPosition(1, StackVenue::kCorridor, 3.0F, 124000.5);
    EXPECT_EQ(classifier_->getClosestPosition(0.0)->getTimestamp(), 124000.0);
}

TEST_F(DeltaHeightClassifierTest, StartAndEndMustLieInsideTheHexGridOfACachedBuilding) {
    addPosition(1, StackVenue::kCorridor, 3.0F, 1000.0);
    addPosition(1, {20.0, 60.0}, 3.0F, 5000.0);  // beyond the building outline
    addPosition(2, StackVenue::kCorridor, 3.0F, 9000.0);
    // The times select the closest positions, so 1000, 5000 and 9000 stand for the three added
    // above. The bad one is tried as the end and as the start, because either alone must fail the
    // check.
    EXPECT_TRUE(classifier_->isStartEndPositionValid(1000.0, 9000.0));
    EXPECT_FALSE(classifier_->isStartEndPositionValid(1000.0, 5000.0));
    EXPECT_FALSE(classifier_->isStartEndPositionValid(5000.0, 9000.0));

    // Map data that is only in the store, not in memory, counts as missing.
    TestSupport::resetMapData();
    EXPECT_FALSE(classifier_->isStartEndPositionValid(1000.0, 9000.0));
    // A missing building gives an empty map, unlike a known building without positions, which
    // lists its floors with zeros.
    EXPECT_TRUE(classifier_->getWeightByTransitionTypeProximity(1000.0, DIRECTION_UP).empty());
}

// Within the accuracy radius the weight is 1; beyond it, it falls as exp(-(distance - accuracy) /
// accuracy). At 10 m with accuracy 5 m that is exp(-1), about 0.37. With zero accuracy the formula
// would divide by zero, at the node even 0/0, so the last two cases fix the results at 0 and 1.
TEST_F(DeltaHeightClassifierTest, ProximityWeightsDecayBeyondTheAccuracyAndNeverTurnNaN) {
    struct Case {
        const char* name;
        double distance;  // north of the elevator node, metres
        float accuracy;
        float expected;
    };
    const Case cases[] = {
        {"2 m away with accuracy 5 m", 2.0, 5.0F, 1.0F},
        {"at the accuracy", 5.0, 5.0F, 1.0F},
        {"one accuracy beyond it", 10.0, 5.0F, std::exp(-1.0F)},
        {"zero accuracy away from the node", 5.0, 0.0F, 0.0F},
        {"zero accuracy at the node", 0.0, 0.0F, 1.0F},
    };
    double t = 1000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own time and queries exactly that time, so positions from earlier
        // cases stay in the history without being picked.
        t += 1000.0;
        addPosition(1, {StackVenue::kElevator.x, StackVenue::kElevator.y + c.distance}, c.accuracy, t);
        const FloorDeltaHeightTypeWeights weights =
            classifier_->getWeightByTransitionTypeProximity(t, DIRECTION_UP);
        ASSERT_EQ(weights.size(), 4U);
        for (const auto& [floorId, floorWeights] : weights) {
            for (const auto& [type, w] : floorWeights) EXPECT_TRUE(std::isfinite(w)) << floorId;
        }
        EXPECT_NEAR(weights.at(StackVenue::floorId(1)).at(Type::ELEVATOR), c.expected, 1e-5F);
        EXPECT_EQ(weights.at(StackVenue::floorId(1)).at(Type::ESCALATOR), 0.0F);
    }
}

TEST_F(DeltaHeightClassifierTest, ProximityCountsOnlyTransitionsLeadingTheChangesWay) {
    // The position is 2 m from the elevator node and inside its 5 m accuracy. It lies on floor 0,
    // yet the other floors are weighed from it as well, using the horizontal distance.
    addPosition(0, {35.0, 7.0}, 5.0F, 1000.0);
    const FloorDeltaHeightTypeWeights up =
        classifier_->getWeightByTransitionTypeProximity(1000.0, DIRECTION_UP);
    const FloorDeltaHeightTypeWeights down =
        classifier_->getWeightByTransitionTypeProximity(1000.0, DIRECTION_DOWN);
    // The top floor has nothing leading up, the ground floor nothing leading down.
    for (const auto& [type, w] : up.at(StackVenue::floorId(3))) EXPECT_EQ(w, 0.0F);
    for (const auto& [type, w] : down.at(StackVenue::floorId(0))) EXPECT_EQ(w, 0.0F);
    EXPECT_EQ(up.at(StackVenue::floorId(0)).at(Type::ELEVATOR), 1.0F);
    EXPECT_EQ(down.at(StackVenue::floorId(3)).at(Type::ELEVATOR), 1.0F);
    // The stairs node is about 30.07 m away, so the weight is about exp(-5.01) = 0.007: tiny, but
    // not zero, because the decay has no hard edge.
    EXPECT_GT(down.at(StackVenue::floorId(3)).at(Type::STAIRS), 0.0F);
    // Without any position, every floor is listed with zeros.
    DeltaHeightClassifier empty(nullptr, nullptr, nullptr);
    empty.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    const FloorDeltaHeightTypeWeights none = empty.getWeightByTransitionTypeProximity(1000.0, DIRECTION_UP);
    ASSERT_EQ(none.size(), 4U);
    for (const auto& [floorId, weights] : none) {
        for (const auto& [type, w] : weights) EXPECT_EQ(w, 0.0F);
    }
}

TEST_F(DeltaHeightClassifierTest, ChangesBelowOneMetreAreNoFloorChange) {
    addPosition(1, StackVenue::kCorridor, 5.0F, 0.0);
    // A small change has its own answer, floor -1 with UNDEFINED at 1. An empty map means
    // something else: the change could not be classified.
    const FloorDeltaHeightTypeWeights noChange{{-1, {{Type::UNDEFINED, 1.0F}}}};
    EXPECT_EQ(classifier_->determineDeltaHeightType(StableHeightChangeEvent(0.99F, 0.0, 10000.0)), noChange);
    // The limit applies to the size of the change, so a small descent is treated like a small
    // climb.
    EXPECT_EQ(classifier_->determineDeltaHeightType(StableHeightChangeEvent(-0.99F, 0.0, 10000.0)), noChange);
    const FloorDeltaHeightTypeWeights oneMetre =
        classifier_->determineDeltaHeightType(StableHeightChangeEvent(1.0F, 0.0, 10000.0));
    EXPECT_FALSE(oneMetre.empty());
    // The limit itself counts as a change: exactly 1.0 m is weighed by floor and has no -1 entry.
    EXPECT_EQ(oneMetre.count(-1), 0U);
}

TEST_F(DeltaHeightClassifierTest, AnElevatorRideWithoutStepsWeighsTheElevator) {
    // 2 m from the elevator node, accuracy 5 m; 5 m up at 0.3 m/s with an elevator-like spread.
    addPosition(0, {35.0, 7.0}, 5.0F, 0.0);
    // The change ends at 5000 / 0.3 = 16666.7 ms, so this position is the closest to its end and
    // the first one is the closest to its start.
    addPosition(1, {35.0, 7.0}, 5.0F, 16667.0);
    const FloorDeltaHeightTypeWeights weights =
        classifier_->determineDeltaHeightType(StableHeightChangeEvent(5.0F, 0.339F, 0.0, 5000.0 / 0.3));
    // Floors with a way up (0, 1, 2) are weighed and sum to 1; the top floor has none and is absent.
    ASSERT_EQ(weights.size(), 3U);
    EXPECT_EQ(weights.count(StackVenue::floorId(3)), 0U);
    for (const auto& [floorId, floorWeights] : weights) {
        float sum = 0.0F;
        for (const auto& [type, w] : floorWeights) sum += w;
        EXPECT_NEAR(sum, 1.0F, 1e-5F) << floorId;
    }
    // Floor 0: elevator 0.3 * 1 + 0.7 * 1; stairs 0.3 * exp(-(|(5,5)-(35,7)| - 5) / 5) + 0.7 * (0 + 0 + the
    // spread term (0.3875 - 0.339) / (0.3875 - 0.25)) / 3; no escalator or ramp in the building.
    const float stairs = 0.3F * std::exp(-(std::hypot(30.0F, 2.0F) - 5.0F) / 5.0F) +
                         0.7F * ((0.3875F - 0.339F) / (0.3875F - 0.25F)) / 3.0F;
    const DeltaHeightTypeWeights& ground = weights.at(StackVenue::floorId(0));
    // In numbers, the stairs get about 0.002 from proximity and 0.082 from the spread, 0.084 in
    // all. Dividing by the total of 1.084 gives roughly 0.92 for the elevator and 0.08 for the
    // stairs.
    EXPECT_NEAR(ground.at(Type::ELEVATOR), 1.0F / (1.0F + stairs), 1e-4F);
    EXPECT_NEAR(ground.at(Type::STAIRS), stairs / (1.0F + stairs), 1e-4F);
    EXPECT_EQ(ground.at(Type::ESCALATOR), 0.0F);
    EXPECT_EQ(ground.at(Type::RAMP), 0.0F);
}

TEST_F(DeltaHeightClassifierTest, StepsDuringTheChangeFavourTheStairs) {
    addPosition(0, {5.0, 7.0}, 5.0F, 0.0);
    addPosition(1, {5.0, 7.0}, 5.0F, 31250.0);
    // 5 m at 0.16 m/s in 25 steps (0.2 m a step) with a stairs-like spread.
    for (int i = 1; i <= 25; ++i) classifier_->onRealTimeStep(TestSupport::stepAt(1200.0 * i));
    const FloorDeltaHeightTypeWeights weights =
        classifier_->determineDeltaHeightType(StableHeightChangeEvent(5.0F, 0.25F, 0.0, 31250.0));
    const DeltaHeightTypeWeights& ground = weights.at(StackVenue::floorId(0));
    // Proximity and motion are both at their peak for the stairs, 0.3 + 0.7 = 1 before
    // normalising. Loose bounds are enough here, since the exact blend is checked in the elevator
    // test.
    EXPECT_GT(ground.at(Type::STAIRS), 0.6F);
    EXPECT_LT(ground.at(Type::ELEVATOR), 0.3F);
}

TEST_F(DeltaHeightClassifierTest, UnclassifiableChangesGiveNothing) {
    struct Case {
        const char* name;
        StableHeightChangeEvent event;
        bool withPositions;
    };
    // NaN compares false with any limit, so the one-metre threshold alone would not stop it. Zero
    // and negative durations would give an infinite or negative speed.
    const Case cases[] = {
        {"no position history, even for a large change", StableHeightChangeEvent(9.0F, 0.0, 10000.0), false},
        {"no duration", StableHeightChangeEvent(5.0F, 10000.0, 10000.0), true},
        {"end before start", StableHeightChangeEvent(5.0F, 10000.0, 0.0), true},
        {"NaN height", StableHeightChangeEvent(kNaN, 0.0, 10000.0), true},
        {"infinite height", StableHeightChangeEvent(kInf, 0.0, 10000.0), true},
        {"NaN time", StableHeightChangeEvent(5.0F, std::numeric_limits<double>::quiet_NaN(), 10000.0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new classifier for each case keeps the first one truly without history, as positions
        // added for another case cannot carry over.
        DeltaHeightClassifier classifier(nullptr, nullptr, nullptr);
        classifier.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
        // One position is enough, because it is the closest to both start and end. An empty result
        // in these cases is therefore due to the event itself.
        if (c.withPositions) classifier.onPositionChange(stackPosition(1, StackVenue::kCorridor, 5.0F, 0.0));
        EXPECT_TRUE(classifier.determineDeltaHeightType(c.event).empty());
    }
}

}  // namespace
}  // namespace VelnoraCpp
