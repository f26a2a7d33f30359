/*
 * Pins down the small value types of the height code: how transition types translate, how a detail
 * picks its likeliest type, what copies share and which defaults the short constructors fill in.
 */
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChange.h"

#include <gtest/gtest.h>

#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeValidity.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"

namespace VelnoraCpp {
namespace {

// The four types in the table translate both ways. Others are lossy: an entrance becomes
// STABILIZED, and STABILIZED translates back to UNKNOWN_TRANSITION, so a round trip does not
// restore it.
TEST(FloorChangeDetailTest, TranslatesBetweenMapTransitionTypesAndFloorChangeTypes) {
    const struct {
        TransitionType transition;
        FloorChangeType floorChange;
    } cases[] = {
        {STAIRS_TYPE, FloorChangeType::STAIRS},
        {ESCALATOR_TYPE, FloorChangeType::ESCALATOR},
        {ELEVATOR_TYPE, FloorChangeType::ELEVATOR},
        {ACCESSIBLE_RAMP_TYPE, FloorChangeType::RAMP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.transition));
        EXPECT_EQ(FloorChangeDetail::getFloorChangeType(c.transition), c.floorChange);
        EXPECT_EQ(FloorChangeDetail::getTransitionType(c.floorChange), c.transition);
    }
    EXPECT_EQ(FloorChangeDetail::getFloorChangeType(ENTRANCE_EXIT_TYPE), FloorChangeType::STABILIZED);
    EXPECT_EQ(FloorChangeDetail::getFloorChangeType(static_cast<TransitionType>(77)),
              FloorChangeType::STABILIZED);
    EXPECT_EQ(FloorChangeDetail::getTransitionType(FloorChangeType::STABILIZED), UNKNOWN_TRANSITION);
}

TEST(FloorChangeDetailTest, MaximalTransitionTypeIsTheMostProbableType) {
    // The detail's own probability of 0.8 plays no part; only typeProbs is compared, where 0.7 for
    // the elevator wins.
    FloorChangeDetail detail(3, 1, 4, 2, Prob(0.8));
    detail.typeProbs[FloorChangeType::STAIRS] = Prob(0.2);
    detail.typeProbs[FloorChangeType::ELEVATOR] = Prob(0.7);
    detail.typeProbs[FloorChangeType::RAMP] = Prob(0.1);
    EXPECT_EQ(detail.getMaximalTransitionType(), FloorChangeType::ELEVATOR);

    FloorChangeDetail tie;
    tie.typeProbs[FloorChangeType::STAIRS] = Prob(0.4);
    tie.typeProbs[FloorChangeType::ELEVATOR] = Prob(0.4);
    // Either tied type is a correct answer; it must be one of them and the same on every call.
    const FloorChangeType first = tie.getMaximalTransitionType();
    EXPECT_TRUE(first == FloorChangeType::STAIRS || first == FloorChangeType::ELEVATOR);
    EXPECT_EQ(tie.getMaximalTransitionType(), first);
}

// Copying a FloorChange copies the pointers to its details, so raising the probability from 0.5 to
// 0.9 through the original is also seen through the copy. Code that edits a detail edits it for
// all holders.
TEST(FloorChangeTest, CopiesShareTheirDetails) {
    FloorChange change(FloorChange::UP, 1000.0, 9000.0, 4.2F);
    change.details.push_back(std::make_shared<FloorChangeDetail>(3, 1, 4, 2, Prob(0.5)));
    const FloorChange copy(change);
    change.details.front()->prob = Prob(0.9);
    ASSERT_EQ(copy.details.size(), 1U);
    EXPECT_DOUBLE_EQ(copy.details.front()->prob.get(), 0.9);

    // A detail's own copy is deep.
    FloorChangeDetail detailCopy(*change.details.front());
    // The type table belongs to the detail itself, so an entry added to the copy must not appear
    // in the original.
    detailCopy.typeProbs[FloorChangeType::STAIRS] = Prob(1.0);
    EXPECT_TRUE(change.details.front()->typeProbs.empty());
}

TEST(FloorChangeTest, NamesDirections) {
    EXPECT_STREQ(FloorChange::getDirectionName(FloorChange::DOWN), "DOWN");
    EXPECT_STREQ(FloorChange::getDirectionName(FloorChange::NO_CHANGE), "NO_CHANGE");
    EXPECT_STREQ(FloorChange::getDirectionName(FloorChange::UP), "UP");
    // The function accepts plain numbers, so a value that is no direction still needs a printable
    // name.
    EXPECT_STREQ(FloorChange::getDirectionName(5), "UNKNOWN");
}

TEST(StableHeightChangeEventTest, DefaultsOfTheShortConstructors) {
    const StableHeightChangeEvent event(4.2F, 1000.0, 2000.0);
    // A standard deviation cannot be negative, so -1 is recognisable as a value that was not
    // given.
    EXPECT_FLOAT_EQ(event.heightStd, -1.0F);
    EXPECT_EQ(event.numStepsAfterTransition, 0);
    // The deviation goes second, before the two times; the step count is still left at 0.
    const StableHeightChangeEvent withStd(4.2F, 0.3F, 1000.0, 2000.0);
    EXPECT_EQ(withStd.numStepsAfterTransition, 0);
}

}  // namespace
}  // namespace VelnoraCpp
