#include "engine/data-fusion/positioning-indoor/particle-filter/BlockMersenneTwister.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace VelnoraCpp
