#include "engine/data-fusion/positioning-indoor/particle-filter/BlockMersenneTwister.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>

namespace VelnoraCpp {
namespace {

// Seeds at the ends of the 32-bit range, the standard engine's default, and 64-bit values, which both
// engines take modulo 2^32; several whole states of outputs each, so that every renewal is compared.
TEST(BlockMersenneTwisterTest, GivesTheStandardEngineSequenceForEverySeed) {
    for (const uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{5489}, uint64_t{0xFFFFFFFFU},
                                uint64_t{0x9E3779B97F4A7C15ULL}, uint64_t{0x100000000ULL}}) {
        SCOPED_TRACE(seed);
        std::mt19937 standard(static_cast<std::mt19937::result_type>(seed));
        BlockMersenneTwister ours(seed);
        for (int i = 0; i < 5 * 624 + 7; ++i) ASSERT_EQ(ours(), standard()) << "output " << i;
    }
}

// Two engines seeded side by side, and outputs taken in runs of any length, give each engine's sequence.
TEST(BlockMersenneTwisterTest, SeedingTogetherAndTakingRunsKeepTheSequences) {
    std::mt19937 firstStandard(11);
    std::mt19937 secondStandard(0xFFFFFFFFU);
    BlockMersenneTwister first(11);
    BlockMersenneTwister second(0xFFFFFFFFU);
    BlockMersenneTwister::seedTogether(first, second);
    for (int i = 0; i < 2 * 624 + 5; ++i) ASSERT_EQ(first(), firstStandard()) << "output " << i;
    int taken = 0;
    for (const std::size_t run : {std::size_t{1}, std::size_t{100}, std::size_t{700}, std::size_t{624}}) {
        std::size_t left = run;
        while (left > 0) {
            std::size_t count = left;
            const uint32_t* outputs = second.take(count);
            ASSERT_GE(count, 1U);
            ASSERT_LE(count, left);
            for (std::size_t i = 0; i < count; ++i, ++taken)
                ASSERT_EQ(outputs[i], secondStandard()) << "output " << taken;
            left -= count;
        }
    }
    EXPECT_EQ(second(), secondStandard());
}

}  // namespace
}  // namespace VelnoraCpp
