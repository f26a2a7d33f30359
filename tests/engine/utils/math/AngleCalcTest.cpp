/*
 * Checks angle arithmetic in radians: reduction into one turn, differences between headings, and
 * the mean and spread of a set of headings. Results are half-open ranges, so a half turn has one
 * fixed representation, and the cases gather around that edge and around north, where plain
 * arithmetic would go wrong. The statistics take a mean as an argument, so a caller computes the
 * average first and passes it on. Empty input gives an empty optional, while infinite or NaN
 * angles give NaN.
 */
#include "engine/utils/helpers/AngleCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/utils/data-structures/CircularBuffer.h"

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.1415927F;
// Exactly twice `kPi` in float, so reducing either constant can be compared without a tolerance.
constexpr float kTwoPi = 6.2831855F;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(AngleCalcTest, ReductionByWholeTurns) {
    struct Case {
        float angle;
        float mod2pi;
        float modNegPi2Pi;
    };
    // `mod2pi` gives [0, 2π) and `modNegPi2Pi` gives [-π, π), so π itself becomes -π in the
    // second. Three turns back and 1 more, the last case, ends at 2π - 1 or at -1.
    const Case cases[] = {
        {-0.5F, 5.7831855F, -0.5F},
        {kTwoPi, 0.0F, 0.0F},
        {7.0F, 7.0F - kTwoPi, 7.0F - kTwoPi},
        {kPi, kPi, -kPi},
        {-kPi, kPi, -kPi},
        {0.0F, 0.0F, 0.0F},
        {-3.0F * kTwoPi - 1.0F, kTwoPi - 1.0F, -1.0F},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AngleCalc::mod2pi(c.angle), c.mod2pi, 2e-6F) << c.angle;
        EXPECT_NEAR(AngleCalc::modNegPi2Pi(c.angle), c.modNegPi2Pi, 2e-6F) << c.angle;
    }
    // The edges are compared exactly, since a result off by one rounding step could fall outside
    // its range.
    EXPECT_EQ(AngleCalc::mod2pi(-0.5F), 5.7831855F);
    EXPECT_EQ(AngleCalc::mod2pi(kTwoPi), 0.0F);
    EXPECT_EQ(AngleCalc::modNegPi2Pi(kPi), -kPi);
    EXPECT_EQ(AngleCalc::modNegPi2Pi(-kPi), -kPi);
    EXPECT_NEAR(AngleCalc::mod2pi(7.0), 0.7168147, 1e-6);
}

// Angles that stepping by whole turns could never bring into range end at once.
TEST(AngleCalcTest, ReductionOfHugeInfiniteAndNanAngles) {
    // Near 1e9 neighbouring floats are 64 apart, so subtracting 6.28 once gives the same number
    // again and a loop doing so would not end.
    const float huge[] = {1e9F, -1e9F, 3.4e38F, -3.4e38F, 1e30F, 500.0F, -500.0F};
    for (const float angle : huge) {
        const float positive = AngleCalc::mod2pi(angle);
        EXPECT_GE(positive, 0.0F) << angle;
        EXPECT_LT(positive, kTwoPi) << angle;
        const float centred = AngleCalc::modNegPi2Pi(angle);
        EXPECT_GE(centred, -kPi) << angle;
        EXPECT_LT(centred, kPi) << angle;
    }
    EXPECT_NEAR(AngleCalc::mod2pi(500.0F), std::fmod(500.0F, kTwoPi), 1e-4F);
    // 1e300 is beyond the range of float, so a finite result needs the reduction to be done in
    // double.
    EXPECT_TRUE(std::isfinite(AngleCalc::mod2pi(1e300)));
    // NaN is unequal even to itself, so the results are tested with isnan and not compared.
    for (const float angle : {kInf, -kInf, kNan}) {
        EXPECT_TRUE(std::isnan(AngleCalc::mod2pi(angle))) << angle;
        EXPECT_TRUE(std::isnan(AngleCalc::modNegPi2Pi(angle))) << angle;
        EXPECT_TRUE(std::isnan(AngleCalc::angleDiff(angle, 0.0F))) << angle;
        EXPECT_TRUE(std::isnan(AngleCalc::angleDiffSigned(0.0F, angle))) << angle;
    }
}

TEST(AngleCalcTest, Differences) {
    struct Case {
        float a, b;
        float unsignedDiff, signedDiff;
    };
    // The signed difference is the second angle minus the first, reduced to [-π, π). From 0.1 to
    // 6.2 that is 6.1 - 2π, about -0.183, the short way across north. At exactly half a turn the
    // signed result is -π and the unsigned one π.
    const Case cases[] = {
        {0.1F, 6.2F, 0.1831853F, -0.1831853F},
        {6.2F, 0.1F, 0.1831853F, 0.1831853F},
        {0.0F, kPi, kPi, -kPi},
        {0.0F, kPi / 2, kPi / 2, kPi / 2},  // a right turn from north to east is positive
        {kPi / 2, 0.0F, kPi / 2, -kPi / 2},
        {1.0F, 1.0F, 0.0F, 0.0F},
        {-7.0F, 7.0F, 14.0F - 2 * kTwoPi, 14.0F - 2 * kTwoPi},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AngleCalc::angleDiff(c.a, c.b), c.unsignedDiff, 2e-6F) << c.a << " " << c.b;
        EXPECT_NEAR(AngleCalc::angleDiffSigned(c.a, c.b), c.signedDiff, 2e-6F) << c.a << " " << c.b;
    }
    EXPECT_EQ(AngleCalc::angleDiffSigned(0.0F, kPi), -kPi);
}

TEST(AngleCalcTest, CircularMean) {
    struct Case {
        std::vector<float> angles;
        float mean;
        // Cases that don't name a tolerance use this one.
        float tolerance = 2e-6F;
    };
    const Case cases[] = {
        {{6.2F, 0.1F}, 0.0084073F},  // across north, not about 3.15
        // The cosines cancel and their zero sum becomes 1e-12; the sine of single-precision π is slightly
        // negative, so the mean lies just past 3π/2.
        {{0.0F, kPi}, 4.7124F, 1e-4F},
        {{1.0F, 1.0F, 1.0F}, 1.0F},
        {{kPi / 2, kPi}, 3.0F * kPi / 4},
        {{0.5F}, 0.5F},
        // One angle is reduced into [0, 2π) like every other result.
        {{7.0F}, 7.0F - kTwoPi},
        {{-0.5F}, 5.7831855F},
    };
    for (const Case& c : cases) {
        const auto mean = AngleCalc::getAverageHeading(c.angles);
        // Fatal on failure, because the lines below dereference the optional.
        ASSERT_TRUE(mean.has_value());
        EXPECT_NEAR(*mean, c.mean, c.tolerance) << c.angles.size() << " angles from " << c.angles.front();
        EXPECT_GE(*mean, 0.0F);
        EXPECT_LT(*mean, kTwoPi);
    }
    EXPECT_FALSE(AngleCalc::getAverageHeading(std::vector<float>{}).has_value());
    // A braced list can be passed directly, without naming a vector.
    EXPECT_NEAR(*AngleCalc::getAverageHeading({6.2F, 0.1F}), 0.0084F, 1e-4F);
}

TEST(AngleCalcTest, RingBufferInstancesMatchTheListOnes) {
    CircularBuffer<float> ring(3);
    for (const float angle : {5.0F, 6.2F, 0.1F, 0.3F}) ring.add(angle);  // keeps 6.2, 0.1, 0.3
    // Holds the angles the ring keeps, oldest first. Float sums can depend on their order, and the
    // comparisons below are exact.
    const std::vector<float> list = {6.2F, 0.1F, 0.3F};
    const float mean = *AngleCalc::getAverageHeading(list);
    EXPECT_EQ(*AngleCalc::getAverageHeading(ring), mean);
    EXPECT_EQ(*AngleCalc::getHeadingVar(ring, mean), *AngleCalc::getHeadingVar(list, mean));
    EXPECT_EQ(*AngleCalc::getHeadingStd(ring, mean), *AngleCalc::getHeadingStd(list, mean));
    // A ring with room for two but nothing added counts as empty.
    EXPECT_FALSE(AngleCalc::getAverageHeading(CircularBuffer<float>(2)).has_value());
    EXPECT_FALSE(AngleCalc::getHeadingStd(CircularBuffer<float>(2), 0.0F).has_value());
}

TEST(AngleCalcTest, CircularVarianceAndStd) {
    const std::vector<float> pair = {0.1F, 0.3F};
    // The squared distances are summed and divided by n - 1: (0.01 + 0.01) / 1 = 0.02, where
    // dividing by n would give 0.01.
    EXPECT_NEAR(*AngleCalc::getHeadingVar(pair, 0.2F), 0.02F, 1e-6F);
    EXPECT_NEAR(*AngleCalc::getHeadingStd(pair, 0.2F), std::sqrt(0.02F), 1e-6F);
    // Spread across north counts the short arcs.
    const std::vector<float> acrossNorth = {6.2F, 0.1F};
    const float mean = *AngleCalc::getAverageHeading(acrossNorth);
    // Both angles lie 0.0915927 from the mean, half of the short arc of 0.1831853 between them.
    EXPECT_NEAR(*AngleCalc::getHeadingVar(acrossNorth, mean), 2 * 0.0915927F * 0.0915927F, 1e-5F);
    // A single angle has no spread by definition here, even with a mean far from it; n - 1 would
    // be 0.
    EXPECT_EQ(*AngleCalc::getHeadingVar(std::vector<float>{1.0F}, 3.0F), 0.0F);
    EXPECT_EQ(*AngleCalc::getHeadingStd(std::vector<float>{1.0F}, 3.0F), 0.0F);
    EXPECT_FALSE(AngleCalc::getHeadingVar(std::vector<float>{}, 0.0F).has_value());
    EXPECT_FALSE(AngleCalc::getHeadingStd(std::vector<float>{}, 0.0F).has_value());
}

}  // namespace
}  // namespace VelnoraCpp
