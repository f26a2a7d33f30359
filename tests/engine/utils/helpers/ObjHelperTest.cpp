/*
 * Checks removal from a vector by moving the last element into the gap, which avoids shifting the
 * rest but gives up their order, and a small holder that keeps its own copy of a string.
 */
#include "engine/utils/helpers/ObjHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/utils/helpers/StringVal.h"

namespace VelnoraCpp {
namespace {

// An index outside the list, negative or equal to its size, changes nothing, so an empty list is
// accepted too.
TEST(ObjHelperTest, RemoveBySwapMovesTheLastElementIntoTheGap) {
    struct Case {
        std::vector<int> list;
        int32_t index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, {1, 4, 3}},
        {{1, 2, 3, 4}, 3, {1, 2, 3}},
        {{1, 2, 3, 4}, 0, {4, 2, 3}},
        {{7}, 0, {}},
        {{1, 2}, -1, {1, 2}},
        {{1, 2}, 2, {1, 2}},
        {{}, 0, {}},
    };
    // Taken by value because the removal changes the list in place and the table is const.
    for (Case c : cases) {
        ObjHelper::removeBySwap(c.list, c.index);
        EXPECT_EQ(c.list, c.expected) << "index " << c.index;
    }
}

TEST(ObjHelperTest, RemoveBySwapWorksOnMoveOnlyAndSharedElements) {
    std::vector<std::unique_ptr<std::string>> owned;
    for (const char* text : {"a", "b", "c"}) {
        owned.push_back(std::make_unique<std::string>(text));
    }
    ObjHelper::removeBySwap(owned, 0);
    ASSERT_EQ(owned.size(), 2U);
    EXPECT_EQ(*owned[0], "c");
    EXPECT_EQ(*owned[1], "b");
    // Index 1 is now the last element, so there is nothing to move into the gap and the list just
    // gets shorter.
    ObjHelper::removeBySwap(owned, 1);
    ASSERT_EQ(owned.size(), 1U);
    EXPECT_EQ(*owned[0], "c");

    std::vector<std::pair<int32_t, float>> pairs = {{1, 0.5F}, {2, 1.5F}};
    ObjHelper::removeBySwap(pairs, 0);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, float>>{{2, 1.5F}}));
}

TEST(StringValTest, HoldsACopyOfItsValue) {
    std::string source = "Main entrance";
    StringVal value(source);
    source = "changed";
    EXPECT_EQ(value.get(), "Main entrance");
    // A later change to `source` reaches the holder only through `set`.
    value.set(source);
    EXPECT_EQ(value.get(), "changed");
}

}  // namespace
}  // namespace VelnoraCpp
