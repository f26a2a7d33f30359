/*
 * Rounds fractional cube coordinates to integer hexagons and checks the result against tables of
 * expected triples, first for ordinary points and then for NaN, infinite and huge ones. The index
 * array, the cube and the shared cube come from the same rounding, so they have to agree, and x +
 * y + z has to be zero. A last group checks the operators on the unrounded float components.
 */
#include "engine/hex-processing/HexCubeFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Bounds the rounded x and y. z may reach twice this value, so 2 * kLimit must still fit in
// int32_t.
constexpr int32_t kLimit = HexCubeFloat::kMaxRoundedIndex;

TEST(HexCubeFloatTest, CubeRoundingRecomputesTheWorstComponent) {
    struct Case {
        float x, y, z;
        std::vector<int32_t> expected;
    };
    // Rounding each component alone can break the zero sum. (0.3, 0.4, -0.7) rounds to (0, 0, -1),
    // and y, with the largest error 0.4, is replaced by -(0 + -1) = 1.
    const Case cases[] = {
        {0.0F, 0.0F, 0.0F, {0, 0, 0}},
        {0.5F, -0.5F, 0.0F, {1, -1, 0}},  // halves away from zero, z recomputed on the tie
        {-0.5F, 0.5F, 0.0F, {-1, 1, 0}},
        {2.5F, -1.25F, -1.25F, {2, -1, -1}},  // errors 0.5, 0.25, 0.25: x recomputed
        {1.1F, 0.2F, -1.3F, {1, 0, -1}},      // errors 0.1, 0.2, 0.3: z recomputed
        {1.4F, -0.3F, -1.1F, {1, 0, -1}},     // errors 0.4, 0.3, 0.1: x recomputed
        {0.3F, 0.4F, -0.7F, {0, 1, -1}},      // errors 0.3, 0.4, 0.3: y recomputed
        {0.4F, 0.4F, -0.8F, {0, 1, -1}},      // x ties y: x is kept, y beats z
        {0.45F, -0.05F, -0.4F, {0, 0, 0}},    // x the worst
        {-3.7F, 1.2F, 2.5F, {-4, 1, 3}},
    };
    for (const Case& c : cases) {
        const HexCubeFloat point(c.x, c.y, c.z);
        EXPECT_EQ(point.toHexCubeIdxArrayXYZ(), c.expected) << c.x << "," << c.y << "," << c.z;
        const HexCube cube = point.toHexCube();
        EXPECT_EQ(cube, HexCube(c.expected[0], c.expected[1], c.expected[2]));
        EXPECT_EQ(*point.toHexCubePtr(), cube);
    }
}

TEST(HexCubeFloatTest, NonFiniteAndHugeComponentsGiveValidCubes) {
    struct Case {
        float x, y, z;
        std::vector<int32_t> expected;
    };
    const float nan = std::nanf("");
    // A NaN component counts as 0 and the others are clamped to the limit. With three equal huge
    // values x and y stay at kLimit and z becomes -(kLimit + kLimit).
    const Case cases[] = {
        {nan, nan, nan, {0, 0, 0}},
        {nan, 2.2F, -2.2F, {0, 2, -2}},
        {kInf, -kInf, nan, {kLimit, -kLimit, 0}},
        {kInf, -kInf, 0.0F, {kLimit, -kLimit, 0}},
        {1e30F, 1e30F, 1e30F, {kLimit, kLimit, -2 * kLimit}},
        {-1e30F, -1e30F, -1e30F, {-kLimit, -kLimit, 2 * kLimit}},
        {3e9F, -3e9F, 0.0F, {kLimit, -kLimit, 0}},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        const std::vector<int32_t> indices = HexCubeFloat(c.x, c.y, c.z).toHexCubeIdxArrayXYZ();
        EXPECT_EQ(indices, c.expected) << c.x << "," << c.y << "," << c.z;
        EXPECT_EQ(int64_t{indices[0]} + indices[1] + indices[2], 0);
        // The cube is discarded; it is built only because an invalid one would print to the
        // captured output.
        HexCubeFloat(c.x, c.y, c.z).toHexCube();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "every rounding result is a valid cube";
}

TEST(HexCubeFloatTest, ArithmeticWorksComponentByComponent) {
    // These values are exact in binary, so the sums and products can be compared without a
    // tolerance.
    const HexCubeFloat a(1.5F, -2.0F, 0.5F);
    const HexCubeFloat b(0.25F, 1.0F, -1.25F);
    EXPECT_EQ(a + b, HexCubeFloat(1.75F, -1.0F, -0.75F));
    EXPECT_EQ(a - b, HexCubeFloat(1.25F, -3.0F, 1.75F));
    EXPECT_EQ(-a, HexCubeFloat(-1.5F, 2.0F, -0.5F));
    EXPECT_EQ(+a, a);
    EXPECT_EQ(a * 2.0, HexCubeFloat(3.0F, -4.0F, 1.0F));
    EXPECT_EQ(0.1 * a, a * 0.1);
    // The product is formed in double and narrowed once at the end.
    EXPECT_EQ((a * 0.1).getXIdx(), static_cast<float>(1.5 * 0.1));
    EXPECT_EQ(a / 2.0F, HexCubeFloat(0.75F, -1.0F, 0.25F));
    EXPECT_NE(a, b);
    // Products beyond the single-precision range become infinities.
    EXPECT_EQ((a * 1e300).getXIdx(), kInf);
    EXPECT_EQ((a * 1e300).getYIdx(), -kInf);
    EXPECT_EQ(HexCubeFloat(HexCube(4, -1, -3)), HexCubeFloat(4.0F, -1.0F, -3.0F));
    EXPECT_EQ(HexCube(4, -1, -3).toHexCubeFloat(), HexCubeFloat(4.0F, -1.0F, -3.0F));
}

}  // namespace
}  // namespace VelnoraCpp
