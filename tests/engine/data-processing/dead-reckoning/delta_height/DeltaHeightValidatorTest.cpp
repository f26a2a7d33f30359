/*
 * Checks how a measured height becomes a floor change on a venue whose floors 0 to 3 lie 5 m
 * apart. DeltaHeightValidator tries the weighed floors as starts, scores how well the height fits
 * a floor and requires a path near the user. CheatingDeltaHeightValidator instead starts from the
 * global Current::floor_id and skips the scoring. Both need setPropertyBuilding() after the map
 * data is in place, because they answer from the building's tables. The params() helper builds a
 * request that passes unless a test alters one part of it.
 */
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightValidator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/delta_height/CheatingDeltaHeightValidator.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightClassifier.h"
#include "engine/map-data/models/general/Transition.h"
#include "tests/engine/data-processing/dead-reckoning/delta_height/ControllerTestSupport.h"
#include "tests/support/MapDataFixture.h"

namespace VelnoraCpp {
namespace {

using TestSupport::stackPosition;
using TestSupport::StackVenue;
using Type = DeltaHeightType;

constexpr int floorId(int floorNumber) { return StackVenue::floorId(floorNumber); }

// A reversible transition matches both ways between its own two floors but no others, so the
// stairs from 0 to 1 do not match 1 to 2. A one-way transition matches only from its start to its
// end.
TEST(DeltaHeightValidatorRulesTest, TransitionsMatchInTheirDirectionOfTravel) {
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::stackVenue();
    // 101: stairs from floor 0 to 1, reversible; 102 (stairs from 1 to 2) made one-way.
    const Transition stairs(*venue->findTransition(101), 101);
    // This is a copy of the message, so clearing its reversible flag leaves the venue's own
    // transition unchanged.
    PositioningProto::Transition oneWayMessage = *venue->findTransition(102);
    oneWayMessage.set_reversible(false);
    const Transition oneWay(oneWayMessage, 102);
    struct Case {
        const Transition* transition;
        int from;
        int to;
        bool matches;
    };
    for (const Case& c : {Case{&stairs, 0, 1, true}, Case{&stairs, 1, 0, true}, Case{&stairs, 1, 2, false},
                          Case{&oneWay, 1, 2, true}, Case{&oneWay, 2, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(IDeltaHeightValidator::doesTransitionMatch(floorId(c.from), floorId(c.to), *c.transition),
                  c.matches);
    }
}

// STABILIZED doubles as the answer for no usable type: it comes back for an empty map, for weights
// that are zero or negative, and for a type that has no floor change counterpart.
TEST(DeltaHeightValidatorRulesTest, TheBestTypeIsTheLargestPositiveWeight) {
    EXPECT_EQ(IDeltaHeightValidator::findBestTypeMatch({}), FloorChangeType::STABILIZED);
    EXPECT_EQ(IDeltaHeightValidator::findBestTypeMatch({{Type::STAIRS, 0.0F}, {Type::ELEVATOR, -1.0F}}),
              FloorChangeType::STABILIZED);
    EXPECT_EQ(IDeltaHeightValidator::findBestTypeMatch({{Type::STAIRS, 0.2F}, {Type::ELEVATOR, 0.7F}}),
              FloorChangeType::ELEVATOR);
    // Equal weights: the one met first in the map's order.
    const DeltaHeightTypeWeights tie{{Type::STAIRS, 0.5F}, {Type::RAMP, 0.5F}};
    // The expected value is read from the map itself, so the test does not depend on which of the
    // two types the map puts first.
    EXPECT_EQ(IDeltaHeightValidator::findBestTypeMatch(tie),
              IDeltaHeightValidator::convertType(tie.begin()->first));
    EXPECT_EQ(IDeltaHeightValidator::convertType(Type::RAMP), FloorChangeType::RAMP);
    EXPECT_EQ(IDeltaHeightValidator::convertType(Type::UNDEFINED), FloorChangeType::STABILIZED);
    // A value outside the enum must fall back too and not be passed through.
    EXPECT_EQ(IDeltaHeightValidator::convertType(static_cast<Type>(-1)), FloorChangeType::STABILIZED);
}

class DeltaHeightValidatorTest : public TestSupport::StackVenueFixture {
  protected:
    // The base SetUp runs first, so that the venue is there when the validator is pointed at its
    // building.
    void SetUp() override {
        StackVenueFixture::SetUp();
        validator_.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    }

    // A change of `deltaHeight` ending at 100 s, weighed as `type` on `fromFloorNumber` only, with the user
    // in the corridor of that floor (18 m from the stairs and the elevator).
    static PossibleFloorChangeParams params(float deltaHeight, int fromFloorNumber, Type type = Type::STAIRS,
                                            int stepsAfter = 0) {
        // The event lasts 20 s. Stairs are evaluated with the default of 0 steps afterwards, while
        // an elevator ride needs steps or elapsed time before it is judged.
        const StableHeightChangeEvent event(deltaHeight, 0.2F, 80000.0, 100000.0, stepsAfter);
        return PossibleFloorChangeParams(
            RelativeHeightChangeSource::BAROMETER, event, {{floorId(fromFloorNumber), {{type, 1.0F}}}},
            stackPosition(fromFloorNumber, StackVenue::kCorridor, 5.0F, 80000.0),
            stackPosition(fromFloorNumber, StackVenue::kCorridor, 5.0F, 100000.0));
    }

    DeltaHeightValidator validator_;
};

TEST_F(DeltaHeightValidatorTest, HeightsFitTheFloorsFiveMetresApart) {
    struct Case {
        const char* name;
        float deltaHeight;
        int from;
        std::optional<int> to;  // nothing: no floor change
        double prob;
    };
    const Case cases[] = {
        {"4.5 m up reaches the next floor at 0.9", 4.5F, 1, 2, 0.9},
        {"5.5 m up also gives 0.9", 5.5F, 1, 2, 0.9},
        {"6.4 m up gives 0.72", 6.4F, 1, 2, 0.72},
        {"7 m up leaves 2 m, more than 30 % of the next floor", 7.0F, 1, std::nullopt, 0.0},
        {"3 m up reaches no floor", 3.0F, 1, std::nullopt, 0.0},
        {"4.5 m down from floor 2", -4.5F, 2, 1, 0.9},
        {"10 m up from the ground reaches floor 2", 10.0F, 0, 2, 1.0},
        {"7 m up from below the top keeps 0.6, below the threshold", 7.0F, 2, std::nullopt, 0.0},
        {"5 m up from the top floor", 5.0F, 3, std::nullopt, 0.0},
        {"NaN height", std::numeric_limits<float>::quiet_NaN(), 1, std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A named variable is needed because validateFloorChange() takes its params by non-const
        // reference.
        PossibleFloorChangeParams p = params(c.deltaHeight, c.from);
        const std::optional<FloorChange> change = validator_.validateFloorChange(p);
        // Rows without a target floor expect an empty optional; their probability of 0.0 is not
        // looked at.
        if (!c.to.has_value()) {
            EXPECT_FALSE(change.has_value());
            continue;
        }
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(change->direction, c.deltaHeight > 0.0F ? FloorChange::UP : FloorChange::DOWN);
        // The height is reported without its sign, so the direction alone tells up from down. The
        // cheating validator differs here and keeps the sign.
        EXPECT_FLOAT_EQ(change->deltaHeight, std::fabs(c.deltaHeight));
        EXPECT_EQ(change->startTime, 80000.0);
        EXPECT_EQ(change->endTime, 100000.0);
        ASSERT_EQ(change->details.size(), 1U);
        const FloorChangeDetail& detail = *change->details[0];
        EXPECT_EQ(detail.fromFloorId, floorId(c.from));
        EXPECT_EQ(detail.fromFloorNumber, c.from);
        EXPECT_EQ(detail.toFloorId, floorId(*c.to));
        EXPECT_EQ(detail.toFloorNumber, *c.to);
        // The heights are floats, so the fit is compared with a small tolerance.
        EXPECT_NEAR(detail.prob.get(), c.prob, 1e-5);
        EXPECT_EQ(detail.typeProbs.at(FloorChangeType::STAIRS).get(), 1.0);
        ASSERT_NE(detail.transitionSequence.getStartNode(), nullptr);
        ASSERT_NE(detail.transitionSequence.getEndNode(), nullptr);
        EXPECT_EQ(detail.transitionSequence.getStartNode()->getFloorId(), floorId(c.from));
        EXPECT_EQ(detail.transitionSequence.getEndNode()->getFloorId(), floorId(*c.to));
    }
}

// The user's positions are on floor 1, yet floor 0 is a candidate as well, because the weights
// choose the start floors. Two of the four entries produce nothing: floor 3 has no floor above it,
// and -1 is not a floor of the building.
TEST_F(DeltaHeightValidatorTest, EveryWeighedFloorIsTriedAsAStartFloor) {
    PossibleFloorChangeParams p = params(5.0F, 1);
    p.floorTypeWeights[floorId(0)] = {{Type::STAIRS, 0.6F}};
    p.floorTypeWeights[floorId(3)] = {{Type::STAIRS, 1.0F}};  // nothing above the top floor
    p.floorTypeWeights[-1] = DeltaHeightClassifier::uniformDeltaHeightTypeWeights();
    const std::optional<FloorChange> change = validator_.validateFloorChange(p);
    ASSERT_TRUE(change.has_value());
    // Floor 0's path starts 18 m from the user on floor 0 as well; both candidates are complete.
    ASSERT_EQ(change->details.size(), 2U);
    // The size was checked above, so the set cannot hide a floor that was listed twice.
    std::set<int> from;
    for (const auto& detail : change->details) {
        from.insert(detail->fromFloorId);
        EXPECT_EQ(detail->toFloorNumber, detail->fromFloorNumber + 1);
    }
    EXPECT_EQ(from, (std::set<int>{floorId(0), floorId(1)}));
}

// With 3 steps the ride is held back until enough sample time has passed since its end at 100000
// ms: a latest sample at 110000 is too early, one at 116000 is enough. With 6 steps it is
// evaluated at once. A missing time source counts as no time passed.
TEST_F(DeltaHeightValidatorTest, AnElevatorRideWaitsForStepsOrFifteenSecondsOfSampleTime) {
    struct Case {
        const char* name;
        int stepsAfter;
        std::optional<double> latestSampleAfterEnd_ms;  // nothing: no sample-time source
        bool evaluated;
    };
    const Case cases[] = {
        {"3 steps, 10 s after the end", 3, 10000.0, false},
        {"3 steps, 16 s after the end", 3, 16000.0, true},
        {"6 steps, 10 s after the end", 6, 10000.0, true},
        {"3 steps, at the end", 3, 0.0, false},
        {"3 steps, no sample time known", 3, std::nullopt, false},
        {"3 steps, a sample time before the end counts as the end", 3, -30000.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.latestSampleAfterEnd_ms.has_value()) {
            const double latest = 100000.0 + *c.latestSampleAfterEnd_ms;
            // The value is captured by copy because the validator keeps the function beyond this
            // block, where a reference to `latest` would dangle.
            validator_.setLatestSampleTimeSource([latest] { return latest; });
        } else {
            // The rows share one validator, so the source set by an earlier row has to be removed.
            validator_.setLatestSampleTimeSource(nullptr);
        }
        PossibleFloorChangeParams p = params(5.0F, 1, Type::ELEVATOR, c.stepsAfter);
        const std::optional<FloorChange> change = validator_.validateFloorChange(p);
        EXPECT_EQ(change.has_value(), c.evaluated);
        if (change.has_value()) {
            ASSERT_EQ(change->details.size(), 1U);
            EXPECT_EQ(change->details[0]->getMaximalTransitionType(), FloorChangeType::ELEVATOR);
        }
    }
}

// The corridor position is 18 m from the stairs and is accepted, while 27.5 m is too far. The 5 m
// height fits perfectly in both, so a good fit cannot make up for the distance.
TEST_F(DeltaHeightValidatorTest, ACandidateWithoutAPathNearTheUserIsDropped) {
    // 27.5 m from both the stairs and the elevator: no path qualifies, even for a perfect fit.
    PossibleFloorChangeParams far = params(5.0F, 1);
    far.startPosition = stackPosition(1, {20.0, 28.0}, 5.0F, 80000.0);
    far.endPosition = stackPosition(1, {20.0, 28.0}, 5.0F, 100000.0);
    EXPECT_FALSE(validator_.validateFloorChange(far).has_value());

    // Either position alone stands for both.
    PossibleFloorChangeParams endOnly = params(5.0F, 1);
    endOnly.startPosition = nullptr;
    EXPECT_TRUE(validator_.validateFloorChange(endOnly).has_value());
    PossibleFloorChangeParams startOnly = params(5.0F, 1);
    startOnly.endPosition = nullptr;
    EXPECT_TRUE(validator_.validateFloorChange(startOnly).has_value());
    // With neither position there is nothing to measure the distance from, so the change is
    // rejected.
    PossibleFloorChangeParams none = params(5.0F, 1);
    none.startPosition = nullptr;
    none.endPosition = nullptr;
    EXPECT_FALSE(validator_.validateFloorChange(none).has_value());
}

// Covers a validator that was given no building and one whose building, 99, is not in the venue.
// Both reject a change that the fixture's validator would accept.
TEST_F(DeltaHeightValidatorTest, WithoutBuildingDataNothingIsValidated) {
    DeltaHeightValidator unset;
    PossibleFloorChangeParams p = params(5.0F, 1);
    EXPECT_FALSE(unset.validateFloorChange(p).has_value());
    DeltaHeightValidator unknownBuilding;
    unknownBuilding.setPropertyBuilding(StackVenue::kPropertyId, 99);
    EXPECT_FALSE(unknownBuilding.validateFloorChange(p).has_value());
    // The first argument is the direction, 1 for up and -1 for down. The answer is 0 when the
    // building is unknown or, as below floor 0, when there is no next floor.
    EXPECT_EQ(unknownBuilding.getNextFloorTransitionHeight(1, floorId(1)), 0.0F);
    EXPECT_EQ(validator_.getNextFloorTransitionHeight(1, floorId(1)), 5.0F);
    EXPECT_EQ(validator_.getNextFloorTransitionHeight(-1, floorId(0)), 0.0F);
    EXPECT_EQ(validator_.getLogTag(), "DeltaHeightValidator:");
}

TEST_F(DeltaHeightValidatorTest, AZeroFloorHeightInTheMapDataKeepsTheDefault) {
    // Building parameters and transitions both give 0 m between floors.
    TestSupport::resetMapData();
    // The flat venue has to be installed before the new validator is set up. The fixture's
    // validator_ is not used here, since it was set up on the venue with 5 m floors.
    const std::unique_ptr<TestSupport::VenueBuilder> flat = TestSupport::stackVenue(0.0);
    TestSupport::installStackVenue(*flat);
    DeltaHeightValidator validator;
    validator.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    EXPECT_EQ(validator.getNextFloorTransitionHeight(1, floorId(1)),
              DeltaHeightValidator::kDefaultFloorHeight);
    // A height of 4.5 m scoring 0.9 is the same result as on 5 m floors, so the default height is
    // used for the fit and not only returned by the getter.
    PossibleFloorChangeParams p = params(4.5F, 1);
    const std::optional<FloorChange> change = validator.validateFloorChange(p);
    ASSERT_TRUE(change.has_value());
    EXPECT_NEAR(change->details.at(0)->prob.get(), 0.9, 1e-5);

    // The cheating validator takes its start floor from this global, so it must be set before the
    // call. It is held to the same flat venue: 1 m is no floor change, 5 m is one.
    Current::floor_id = floorId(1);
    CheatingDeltaHeightValidator cheating;
    cheating.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    PossibleFloorChangeParams small = params(1.0F, 1);
    EXPECT_FALSE(cheating.validateFloorChange(small).has_value());
    PossibleFloorChangeParams storey = params(5.0F, 1);
    ASSERT_TRUE(cheating.validateFloorChange(storey).has_value());
}

// One thread switches between the real building and the unknown 99 while this one validates. An
// empty answer is allowed at any time, as the tables of building 99 may be in force; a change that
// mixes two buildings is not.
TEST_F(DeltaHeightValidatorTest, ABuildingChangeWhileValidatingIsSafe) {
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (int i = 0; i < 50 && !stop; ++i) {
            validator_.setPropertyBuilding(StackVenue::kPropertyId, i % 2 == 0 ? 99 : StackVenue::kBuilding);
        }
    });
    for (int i = 0; i < 50; ++i) {
        PossibleFloorChangeParams p = params(5.0F, 1);
        const std::optional<FloorChange> change = validator_.validateFloorChange(p);
        // Either building's tables may be in force; a change found is always the right one.
        if (change.has_value()) {
            // EXPECT and not ASSERT: a failed ASSERT would return before the join, and destroying
            // a thread that is still joinable ends the process.
            EXPECT_EQ(change->details.at(0)->toFloorId, floorId(2));
        }
    }
    // Lets the other thread finish early. It must be joined before `stop` and validator_ go away,
    // since it uses both.
    stop = true;
    changer.join();
}

// ---- The accelerometer's validator

class CheatingDeltaHeightValidatorTest : public DeltaHeightValidatorTest {
  protected:
    // Builds on the barometric fixture for its venue and its params() helper, then points the
    // second validator at the same building.
    void SetUp() override {
        DeltaHeightValidatorTest::SetUp();
        cheating_.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    }
    CheatingDeltaHeightValidator cheating_;
};

// Whole floors are taken off the height: a fall of 7.5 m uses up 5 m for one floor, and the 2.5 m
// left over is too little for another. A candidate gets probability 1.0 however rough the fit. An
// unknown current floor (0 or -1) gives no answer, whereas an id that the building lacks still
// gives the direction, only without details.
TEST_F(CheatingDeltaHeightValidatorTest, WalksFromTheCurrentFloor) {
    struct Case {
        const char* name;
        int currentFloorId;
        float deltaHeight;
        bool answered;
        std::optional<int> toFloorNumber;  // nothing: a change without details
    };
    const Case cases[] = {
        {"a fall of 7.5 m is one floor down", floorId(3), -7.5F, true, 2},
        {"a fall of 10 m is two floors down", floorId(3), -10.0F, true, 1},
        {"a fall of 3 m is nothing", floorId(3), -3.0F, false, std::nullopt},
        {"a rise of 3.5 m is one floor up", floorId(1), 3.5F, true, 2},
        {"a rise from the top floor leaves the building", floorId(3), 5.0F, false, std::nullopt},
        {"floor id 0 is unknown", 0, -7.5F, false, std::nullopt},
        {"floor id -1 is unknown", -1, -7.5F, false, std::nullopt},
        {"a floor not in the building gives a change without details", 99, -7.5F, true, std::nullopt},
        {"NaN height", floorId(3), std::numeric_limits<float>::quiet_NaN(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current::floor_id = c.currentFloorId;
        // The params name floor 3 in every row, even where the current floor is another one, which
        // shows that the start floor does not come from them.
        PossibleFloorChangeParams p = params(c.deltaHeight, 3);
        const std::optional<FloorChange> change = cheating_.validateFloorChange(p);
        ASSERT_EQ(change.has_value(), c.answered);
        // For rows without an answer the check above was the whole test.
        if (!change.has_value()) continue;
        // The height keeps its sign.
        EXPECT_EQ(change->deltaHeight, c.deltaHeight);
        EXPECT_EQ(change->direction, c.deltaHeight > 0.0F ? FloorChange::UP : FloorChange::DOWN);
        if (!c.toFloorNumber.has_value()) {
            EXPECT_TRUE(change->details.empty());
            continue;
        }
        ASSERT_EQ(change->details.size(), 1U);
        const FloorChangeDetail& detail = *change->details[0];
        EXPECT_EQ(detail.fromFloorId, c.currentFloorId);
        EXPECT_EQ(detail.toFloorId, floorId(*c.toFloorNumber));
        EXPECT_EQ(detail.toFloorNumber, *c.toFloorNumber);
        EXPECT_EQ(detail.prob.get(), 1.0);
    }
    EXPECT_EQ(cheating_.getLogTag(), "CheatingDeltaHeightValidator:");
}

TEST_F(CheatingDeltaHeightValidatorTest, OnlyCachedBuildingDataIsRead) {
    // Drops the venue that the fixture installed, so setPropertyBuilding() below finds no data for
    // the building.
    TestSupport::resetMapData();
    CheatingDeltaHeightValidator uncached;
    uncached.setPropertyBuilding(StackVenue::kPropertyId, StackVenue::kBuilding);
    Current::floor_id = floorId(3);
    PossibleFloorChangeParams p = params(-7.5F, 3);
    // No tables: the current floor is unknown to them.
    const std::optional<FloorChange> change = uncached.validateFloorChange(p);
    ASSERT_TRUE(change.has_value());
    // With tables, this fall from floor 3 leads to floor 2. Without them it ends like the row with
    // floor 99: a change, but no target floor.
    EXPECT_TRUE(change->details.empty());
}

}  // namespace
}  // namespace VelnoraCpp
