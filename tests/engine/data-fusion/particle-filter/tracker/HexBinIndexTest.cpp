/*
 * Checks that the index hands out consecutive numbers from 0 on first insertion, repeats the old
 * number for a known hexagon, and answers -1 for one it does not hold.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/HexBinIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {
namespace {

// Room for four hexagons, 200 added: the index grows many times and keeps every number.
TEST(HexBinIndexTest, NumbersHexagonsInOrderOfFirstInsertionAcrossGrowth) {
    const std::vector<HexCube> hexes = HexCube(1000, -3).getHexSpiral(8);
    ASSERT_GE(hexes.size(), 200u);
    HexBinIndex index;
    index.reset(4);
    EXPECT_EQ(index.find(hexes[0]), -1);
    for (uint32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(index.insert(hexes[i]), std::make_pair(i, true));
        // i / 2 is never above i, so this hexagon is already in: at i = 5 it keeps number 2 and
        // the flag is false.
        EXPECT_EQ(index.insert(hexes[i / 2]), std::make_pair(i / 2, false));
    }
    EXPECT_EQ(index.size(), 200u);
    for (uint32_t i = 0; i < 200; ++i) EXPECT_EQ(index.find(hexes[i]), i);
    for (size_t i = 200; i < hexes.size(); ++i) EXPECT_EQ(index.find(hexes[i]), -1);

    // A reset restarts the numbering too, so hexes[7], which was number 7, becomes 0 below.
    index.reset(200);
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.find(hexes[0]), -1);
    EXPECT_EQ(index.insert(hexes[7]), std::make_pair(0u, true));
}

TEST(HexBinIndexTest, AnIndexNeverResetFindsNothing) {
    const HexBinIndex index;
    EXPECT_EQ(index.find(HexCube()), -1);
    EXPECT_EQ(index.size(), 0u);
}

}  // namespace
}  // namespace VelnoraCpp
