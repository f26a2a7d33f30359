/*
 * Checks the seed source shared by the process: fixing it makes next() repeatable, and passing
 * nullopt returns it to varying seeds.
 */
#include "engine/utils/math/RandomSeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace VelnoraCpp {
namespace {

class RandomSeedTest : public ::testing::Test {
  protected:
    // The fixed seed is static state, so it is cleared here to keep it from reaching the next
    // test.
    void TearDown() override { RandomSeed::fixForTesting(std::nullopt); }
};

std::vector<uint64_t> draw(size_t count) {
    std::vector<uint64_t> seeds;
    for (size_t i = 0; i < count; ++i) seeds.push_back(RandomSeed::next());
    return seeds;
}

TEST_F(RandomSeedTest, AFixedSeedRepeatsItsSequenceAndAnotherSeedGivesAnother) {
    RandomSeed::fixForTesting(7);
    const std::vector<uint64_t> first = draw(4);
    // Fixing the same value again restarts the sequence instead of continuing it at the fifth
    // seed.
    RandomSeed::fixForTesting(7);
    EXPECT_EQ(draw(4), first);
    RandomSeed::fixForTesting(8);
    EXPECT_NE(draw(4), first);
    // Consecutive seeds of one sequence differ from each other.
    EXPECT_NE(first[0], first[1]);
}

TEST_F(RandomSeedTest, UnfixedSeedsDifferFromCallToCall) {
    RandomSeed::fixForTesting(7);
    const std::vector<uint64_t> fixedSeeds = draw(2);
    RandomSeed::fixForTesting(std::nullopt);
    const std::vector<uint64_t> fresh = draw(2);
    EXPECT_NE(fresh[0], fresh[1]);
    EXPECT_NE(fresh, fixedSeeds);
}

}  // namespace
}  // namespace VelnoraCpp
