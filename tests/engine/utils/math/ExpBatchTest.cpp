/*
 * Holds a batch exponential to two standards: its in-place, portable and single-value forms must
 * agree bit for bit, and the in-place form must stay within one unit in the last place of
 * std::exp. spreadPatterns feeds both sweeps with about a million floats, and sameBits and
 * ulpDistance do the comparing. A last test takes hand-picked inputs around overflow, underflow,
 * zero and NaN.
 */
#include "engine/utils/math/ExpBatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace VelnoraCpp {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Float bit patterns spread over the whole range, both signs, with a stride that is not a power of two
// so that every exponent and many mantissas are met.
std::vector<float> spreadPatterns() {
    std::vector<float> values;
    // The counter needs 64 bits: a 32-bit one would wrap below the limit and the loop would not
    // end. The stride gives 1,047,809 values.
    for (uint64_t bits = 0; bits < (1ULL << 32); bits += 4099) {
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    }
    return values;
}

int64_t ulpDistance(float a, float b) {
    const auto ordered = [](float v) {
        const auto bits = static_cast<int64_t>(std::bit_cast<uint32_t>(v));
        // Float bits are sign and magnitude, so negative values are mirrored to make integer order
        // match float order. Both zeros map to 0, and the smallest negative subnormal, 0x80000001,
        // maps to -1.
        return (bits & 0x80000000LL) != 0 ? 0x80000000LL - bits : bits;
    };
    return std::llabs(ordered(a) - ordered(b));
}

bool sameBits(float a, float b) {
    // Comparing bits tells 0.0 from -0.0, which == does not; two NaNs match whatever their
    // payload.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

TEST(ExpBatchTest, VectorAndPortablePathsGiveTheSameBits) {
    const std::vector<float> inputs = spreadPatterns();
    // Lengths that leave tails of every size after the blocks of eight.
    for (std::size_t cut = 0; cut < 8; ++cut) {
        // 1,047,809 inputs leave a tail of 1 at cut 0, none at cut 1 and 7 at cut 2.
        const std::size_t length = inputs.size() - cut;
        std::vector<float> batch(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(length));
        std::vector<float> portable = batch;
        ExpBatch::inPlace(batch.data(), batch.size());
        ExpBatch::inPlacePortable(portable.data(), portable.size());
        for (std::size_t i = 0; i < length; ++i) {
            ASSERT_TRUE(sameBits(batch[i], portable[i])) << "exp(" << inputs[i] << ")";
            ASSERT_TRUE(sameBits(batch[i], ExpBatch::of(inputs[i]))) << "exp(" << inputs[i] << ")";
        }
    }
}

TEST(ExpBatchTest, AgreesWithTheLibraryWithinOneUnitInTheLastPlace) {
    const std::vector<float> inputs = spreadPatterns();
    std::vector<float> results = inputs;
    ExpBatch::inPlace(results.data(), results.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const float expected = std::exp(inputs[i]);
        // NaN has no meaningful distance, so it is handled first. Infinity needs no such case,
        // because its pattern directly follows that of the largest finite float.
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(results[i])) << inputs[i];
            continue;
        }
        ASSERT_LE(ulpDistance(results[i], expected), 1) << "exp(" << inputs[i] << ") = " << results[i]
                                                        << ", the library gives " << expected;
    }
}

TEST(ExpBatchTest, EdgeValues) {
    struct Case {
        float x;
        float expected;
    };
    // Float exp overflows just above 88.7, so 87.9 stays finite and 89 does not. Results for -87.9
    // and -100 are subnormal, and -104 rounds to 0.
    const Case cases[] = {
        {0.0F, 1.0F},          {-0.0F, 1.0F},  {kInf, kInf},         {-kInf, 0.0F},
        {89.0F, kInf},         {-104.0F, 0.0F}, {-1e20F, 0.0F},      {1.0F, std::exp(1.0F)},
        {-87.9F, std::exp(-87.9F)}, {87.9F, std::exp(87.9F)}, {-100.0F, std::exp(-100.0F)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameBits(ExpBatch::of(c.x), c.expected)) << "exp(" << c.x << ")";
        // The same value inside a block of eight and in the tail.
        std::vector<float> block = {0.5F, c.x, -2.0F, 3.0F, 1.0F, -7.5F, 2.0F, -0.125F, c.x};
        ExpBatch::inPlace(block.data(), block.size());
        EXPECT_TRUE(sameBits(block[1], c.expected)) << "exp(" << c.x << ") in a block";
        EXPECT_TRUE(sameBits(block[8], c.expected)) << "exp(" << c.x << ") in the tail";
        EXPECT_TRUE(sameBits(block[0], ExpBatch::of(0.5F)));
        EXPECT_TRUE(sameBits(block[2], ExpBatch::of(-2.0F)));
    }
    EXPECT_TRUE(std::isnan(ExpBatch::of(kNan)));
    std::vector<float> withNan = {1.0F, kNan, 2.0F, 3.0F, 4.0F, 5.0F, 6.0F, 7.0F};
    ExpBatch::inPlace(withNan.data(), withNan.size());
    EXPECT_TRUE(std::isnan(withNan[1]));
    EXPECT_TRUE(sameBits(withNan[7], ExpBatch::of(7.0F)));
    ExpBatch::inPlace(withNan.data(), 0);
}

}  // namespace
}  // namespace VelnoraCpp
