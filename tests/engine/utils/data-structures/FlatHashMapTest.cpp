/*
 * Checks an integer-keyed map against a std::unordered_map that receives the same entries, then
 * checks repeated insertion, copying and clearing.
 */
#include "engine/utils/data-structures/FlatHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <unordered_map>

namespace VelnoraCpp {
namespace {

TEST(FlatHashMapTest, AddsOnceFindsAfterGrowthAndMissesAbsentKeys) {
    FlatHashMap<int64_t, int> map;
    EXPECT_EQ(map.find(0), nullptr);
    std::unordered_map<int64_t, int> reference;
    // Keys that share their low bits, negative keys and the extremes.
    for (int k = 0; k < 5000; ++k) {
        // Shifting by 20 leaves the low 20 bits of every key zero, so a table index taken from
        // those bits alone would put them all in one place.
        const int64_t key = (k % 2 == 0 ? 1 : -1) * (static_cast<int64_t>(k) << 20);
        const auto [value, added] = map.tryEmplace(key);
        EXPECT_EQ(added, reference.count(key) == 0) << key;
        if (added) {
            // A new entry starts at 0 until the caller writes through the returned pointer.
            EXPECT_EQ(*value, 0);
            *value = k;
            reference[key] = k;
        }
    }
    for (const int64_t key : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        *map.tryEmplace(key).first = 7;
        reference[key] = 7;
    }
    EXPECT_EQ(map.size(), reference.size());
    for (const auto& [key, value] : reference) {
        ASSERT_NE(map.find(key), nullptr) << key;
        EXPECT_EQ(*map.find(key), value) << key;
    }
    EXPECT_EQ(map.find(3), nullptr);
    // An existing key keeps its 7 instead of being reset to 0.
    const auto [again, added] = map.tryEmplace(std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(added);
    EXPECT_EQ(*again, 7);

    // Taken before the clear, so the copy must own its entries.
    const FlatHashMap<int64_t, int> copy = map;
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(std::numeric_limits<int64_t>::max()), nullptr);
    ASSERT_NE(copy.find(std::numeric_limits<int64_t>::max()), nullptr);
    EXPECT_EQ(copy.size(), reference.size());
}

}  // namespace
}  // namespace VelnoraCpp
