#include "engine/map-routing/DistanceMap.h"

#include <gtest/gtest.h>

#include <optional>

namespace VelnoraCpp {
namespace {

TEST(DistanceMapTest, PairsAreDirectedAndMissingPairsAreEmpty) {
    DistanceMap map;
    map.addAB(1, 2, 5.0f);
    map.addAB(2, 1, 7.0f);
    map.addAB(1, 3, 0.0f);

    struct Case {
        int a;
        int b;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {1, 2, 5.0f},          // stored direction
        {2, 1, 7.0f},          // the reverse is its own entry
        {1, 3, 0.0f},          // a zero cost is a value, not a miss
        {3, 1, std::nullopt},  // only (1, 3) was stored
        {1, 4, std::nullopt},  // known from-node, unknown to-node
        {4, 1, std::nullopt},  // unknown from-node
        {2, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.getAB(c.a, c.b), c.expected) << c.a << " -> " << c.b;
    }
}

TEST(DistanceMapTest, AddOverwritesOnlyItsOwnPair) {
    DistanceMap map;
    map.addAB(1, 2, 5.0f);
    map.addAB(2, 1, 7.0f);
    map.addAB(1, 2, 9.5f);
    EXPECT_EQ(map.getAB(1, 2), 9.5f);
    EXPECT_EQ(map.getAB(2, 1), 7.0f);
}

TEST(DistanceMapTest, ClearEmptiesEveryEntryAndTheMapStaysUsable) {
    DistanceMap map;
    map.addAB(1, 2, 5.0f);
    map.addAB(3, 4, 6.0f);
    map.clear();
    EXPECT_EQ(map.getAB(1, 2), std::nullopt);
    EXPECT_EQ(map.getAB(3, 4), std::nullopt);
    map.addAB(1, 2, 8.0f);
    EXPECT_EQ(map.getAB(1, 2), 8.0f);
}

TEST(DistanceMapTest, CopiesAreIndependentAtBothLevels) {
    DistanceMap original;
    original.addAB(1, 2, 5.0f);
    DistanceMap copy = original;
    // A new to-node under an existing from-node, an overwrite and a new from-node: none may leak back.
    copy.addAB(1, 3, 6.0f);
    copy.addAB(1, 2, 9.0f);
    copy.addAB(4, 5, 1.0f);
    EXPECT_EQ(original.getAB(1, 2), 5.0f);
    EXPECT_EQ(original.getAB(1, 3), std::nullopt);
    EXPECT_EQ(original.getAB(4, 5), std::nullopt);

    DistanceMap assigned;
    assigned.addAB(7, 8, 2.0f);
    assigned = original;
    EXPECT_EQ(assigned.getAB(7, 8), std::nullopt);
    EXPECT_EQ(assigned.getAB(1, 2), 5.0f);
    original.clear();
    EXPECT_EQ(assigned.getAB(1, 2), 5.0f);
}

}  // namespace
}  // namespace VelnoraCpp
