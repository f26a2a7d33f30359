/*
 * Checks IndexPair as a hash key. A table pins the hash value and the equality of sample pairs,
 * then the pair keys a HashSet and a HashMap, where a key built anew from the same two numbers
 * must find the stored cell.
 */
#include "engine/map-data/models/general/IndexPair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {
namespace {

TEST(IndexPairTest, HashAndEqualityTable) {
    struct Case {
        int32_t x;
        int32_t y;
        uint64_t hash;
    };
    // The expected hashes fit (x ^ (y << 1)) >> 1 on both values sign-extended to 64 unsigned
    // bits: (3, 5) gives 3 ^ 10 = 9, then 4. (0, 0) and (2, 1) share the hash 0, so telling them
    // apart is left to equality.
    const Case cases[] = {
        {0, 0, 0},
        {1, 2, 2},
        {2, 1, 0},
        {3, 5, 4},
        {-5, -6, 7},
        {-1, 0, 0x7FFFFFFFFFFFFFFF},
        {0, -1, 0x7FFFFFFFFFFFFFFF},
        {2147483647, -2147483647 - 1, 0x7FFFFFFFBFFFFFFF},
    };
    const std::hash<IndexPair> hash;
    for (const Case& c : cases) {
        const IndexPair pair(c.x, c.y);
        EXPECT_EQ(hash(pair), c.hash) << c.x << "," << c.y;
        EXPECT_EQ(pair.getFirst(), c.x);
        EXPECT_EQ(pair.getSecond(), c.y);
        EXPECT_EQ(pair, IndexPair(pair));
    }
    EXPECT_NE(IndexPair(1, 2), IndexPair(2, 1));
}

TEST(IndexPairTest, KeysASetOfCells) {
    HashSet<IndexPair> cells;
    for (int32_t x = -2; x <= 2; ++x) {
        for (int32_t y = -2; y <= 2; ++y) {
            cells.insert(IndexPair(x, y));
            cells.insert(IndexPair(x, y));
        }
    }
    // Five values of x times five of y; the second insert of a pair adds nothing.
    EXPECT_EQ(cells.size(), 25u);
    EXPECT_TRUE(cells.containsKey(IndexPair(-2, 2)));
    EXPECT_FALSE(cells.containsKey(IndexPair(3, 0)));
}

TEST(IndexPairTest, KeysAMapOfCells) {
    // A cell is created on first use: containsKey, set, then operator[].
    HashMap<IndexPair, std::vector<int32_t>> cells;
    const IndexPair at(-1, 4);
    if (!cells.containsKey(at)) {
        cells.set(at, std::make_shared<std::vector<int32_t>>());
    }
    cells[at].push_back(12);
    EXPECT_EQ(cells.get(IndexPair(-1, 4))->size(), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
