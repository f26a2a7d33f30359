/*
 * Checks one decision tree of the placement forest, the evaluator that walks such trees, and the
 * symmetry rule for placements. A tree is a table of nodes, each comparing one feature with a
 * threshold, and evaluatePlacementTree follows it from the root until a leaf gives the vote. The
 * votes are placement codes such as 100 or 500, the same codes that PoseTracker names and that
 * PlacementEvent and PlacementChange classify as symmetric or not.
 */
#include "engine/data-processing/dead-reckoning/phone-placement/models/PhonePlacementRandomForest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementEvent.h"

namespace VelnoraCpp {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// 26 features, all 0 except the ones given as (index, value).
std::vector<float> features(std::initializer_list<std::pair<int, float>> set, float rest = 0.0F) {
    // Filling with NaN instead of 0 makes each feature not listed fail its comparison, which the
    // NaN case below relies on.
    std::vector<float> values(26, rest);
    for (const auto& [index, value] : set) values[static_cast<size_t>(index)] = value;
    return values;
}

// The numbers in each path are the nodes visited, with 1 as the root. A feature at or below the
// threshold leads left, anything else right. The last two cases differ at node 7, which looks at
// gravity z: NaN goes right to 15, while the short vector still holds a real 0 at index 2 and goes
// left to 8. Its index 3 is already past the end, so the root sees NaN.
TEST(PhonePlacementRandomForestTest, TreeTwelveVotesAlongItsPaths) {
    struct Case {
        const char* path;
        std::vector<float> features;
        int vote;
    };
    const Case cases[] = {
        {"1, 2, 5: pitch down, hand-held energies, large vertical difference",
         features({{3, -1.0F}, {15, 300.0F}, {21, -12.0F}}), 400},
        {"1, 7, 15, 16, 18: flat, gravity z above 3.94, y above 0.63",
         features({{3, 0.0F}, {2, 5.0F}, {13, 10.0F}, {18, 500.0F}, {1, 0.7F}}), 300},
        {"1, 2, 3: the small gravity energies of a real phone go left at node 2",
         features({{3, -1.0F}, {15, 96.0F}, {21, -3.0F}}), 500},
        {"1, 7, 8, 9, 11: near-vertical, quiet gyro, y above 1.68, roll above 0.29",
         features({{3, 0.0F}, {2, 1.0F}, {17, 1.0F}, {1, 2.0F}, {6, 1.0F}}), 100},
        {"1, 7, 15, 16, 17: a phone lying flat and still", features({{2, 9.81F}, {18, 96.2F}, {5, 1.57F}}),
         200},
        {"NaN fails every test and goes right: 1, 7, 15, 19, 21", features({}, kNaN), 300},
        {"a short vector reads NaN beyond its end: 1, 7, 8, 12, 14", std::vector<float>(3, 0.0F), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(phonePlacement_RandomForest_12(c.features), c.vote);
    }
}

TEST(PhonePlacementRandomForestTest, AFeatureEqualToTheThresholdGoesLeft) {
    // One test on feature 0 against 0.5, which a float holds exactly.
    const PlacementTreeNode stump[] = {{0, 0.5, -100, -500}};
    // The node reads feature, threshold, left child, right child. A negative child is a leaf and
    // holds the vote with its sign turned: -100 votes 100.
    EXPECT_EQ(evaluatePlacementTree(stump, features({{0, 0.5F}})), 100);
    EXPECT_EQ(evaluatePlacementTree(stump, features({{0, std::nextafter(0.5F, 1.0F)}})), 500);
    EXPECT_EQ(evaluatePlacementTree(stump, features({{0, kNaN}})), 500);

    // Tree _12's root: the float nearest -0.73 lies below the double threshold and goes left; the next
    // float above goes right.
    const float root = -0.73F;
    ASSERT_LT(static_cast<double>(root), -0.73);
    const std::vector<float> left = features({{3, root}, {15, 300.0F}, {21, -12.0F}});
    // Stepping towards 0 from a negative number gives the next larger float, which lies above the
    // threshold. The other features stay the same, so the root alone accounts for the different
    // vote.
    const std::vector<float> right = features({{3, std::nextafter(root, 0.0F)}, {15, 300.0F}, {21, -12.0F}});
    EXPECT_EQ(phonePlacement_RandomForest_12(left), 400);
    EXPECT_NE(phonePlacement_RandomForest_12(right), 400);
}

// Broken tables must end in 0, the code of UNKNOWN, instead of reading out of bounds or running
// forever. With all features at 0 the test 0 <= 0.5 goes left: to a node 7 that a one-node table
// does not have, or to node 1, which is the root again. The empty table lacks even a root.
TEST(PhonePlacementRandomForestTest, MalformedTablesVoteNothing) {
    const PlacementTreeNode pointsOutside[] = {{0, 0.5, 7, -500}};
    const PlacementTreeNode loops[] = {{0, 0.5, 1, 1}};
    EXPECT_EQ(evaluatePlacementTree(pointsOutside, features({})), 0);
    EXPECT_EQ(evaluatePlacementTree(loops, features({})), 0);
    EXPECT_EQ(evaluatePlacementTree({}, features({})), 0);
}

TEST(PhonePlacementRandomForestTest, OnlyEarAndTheHandPlacementsAreSymmetric) {
    struct Case {
        int placement;
        const char* name;
        bool symmetric;
    };
    const Case cases[] = {{0, "UNKNOWN", false},         {100, "EAR", true},
                          {200, "HAND_LANDSCAPE", true}, {300, "HAND_PORTRAIT", true},
                          {400, "SWINGING", false},      {500, "POCKET", false},
                          {600, "BAG", false},           {250, "", false}};
    // The value 250 matches no placement: it gets an empty name and counts as not symmetric. Event
    // and change are checked side by side because both have to apply the same rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(PoseTracker::getPhonePlacementName(c.placement), c.name);
        PlacementEvent event;
        event.placement = c.placement;
        EXPECT_EQ(event.symmetric(), c.symmetric);
        const PlacementChange change(1.0, static_cast<PoseTracker::PhonePlacement>(c.placement));
        EXPECT_EQ(change.isSymmetric(), c.symmetric);
    }
    // The flag of a change is fixed when it is made.
    PlacementChange change(1.0, PoseTracker::EAR);
    change.setPlacementChange(PoseTracker::POCKET);
    EXPECT_EQ(change.getPlacement(), PoseTracker::POCKET);
    // Still true although the table above gives false for POCKET, since the flag was taken from
    // EAR at construction.
    EXPECT_TRUE(change.isSymmetric());
}

}  // namespace
}  // namespace VelnoraCpp
