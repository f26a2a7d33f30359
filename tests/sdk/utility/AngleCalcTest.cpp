/*
 * Pins down the angle helpers in radians: reduction into one turn, the unsigned and the signed
 * difference, and the two degree factors. The table tests run each row through the call under test
 * and compare within a tolerance, because the inputs are themselves rounded multiples of π.
 * Non-finite input has its own test, since NaN fails every comparison by value. The tests share no
 * state.
 */
#include "sdk/utility/AngleCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace Velnora {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

TEST(AngleCalcTest, Mod2piBringsAnyFiniteAngleIntoOneTurn) {
    struct Case {
        double angle;
        double expected;
    };
    const Case cases[] = {
        {0.0, 0.0},
        {-kPi / 2.0, 3.0 * kPi / 2.0},
        {2.0 * kPi, 0.0},
        {5.0 * kPi / 2.0, kPi / 2.0},
        {-2.0 * kPi, 0.0},
        // Far out: the reduction is exact instead of stepping once per turn.
        {1e300, std::fmod(1e300, 2.0 * kPi)},
        {-1e300, std::fmod(-1e300, 2.0 * kPi) + 2.0 * kPi},
        // Just below a whole negative turn: adding the turn rounds to 2π, which is 0.
        {-1e-300, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const double reduced = AngleCalc::mod2pi(c.angle);
        EXPECT_NEAR(reduced, c.expected, 1e-12);
        // A tolerance of 1e-12 would let a tiny negative result such as -1e-13 pass, so the range
        // [0, 2π) is checked exactly.
        EXPECT_GE(reduced, 0.0);
        EXPECT_LT(reduced, 2.0 * kPi);
    }
}

TEST(AngleCalcTest, NonFiniteAnglesGiveNaN) {
    for (const double angle :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(angle);
        EXPECT_TRUE(std::isnan(AngleCalc::mod2pi(angle)));
        // The cast to float keeps infinities and NaN as they are, so the float function meets the
        // same three inputs.
        EXPECT_TRUE(std::isnan(AngleCalc::angleDiff(static_cast<float>(angle), 0.0F)));
        EXPECT_TRUE(std::isnan(AngleCalc::angleDiffSigned(0.0, angle)));
    }
}

TEST(AngleCalcTest, AngleDiffIsTheSmallestUnsignedDifference) {
    struct Case {
        float a;
        float b;
        float expected;
    };
    const Case cases[] = {
        {0.1F, static_cast<float>(2.0 * kPi - 0.1), 0.2F},
        {1.5F, 1.5F, 0.0F},
        {0.0F, std::numbers::pi_v<float>, std::numbers::pi_v<float>},
        {-0.5F, 0.5F, 1.0F},
        {static_cast<float>(7.0 * kPi), 0.0F, std::numbers::pi_v<float>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b);
        EXPECT_NEAR(AngleCalc::angleDiff(c.a, c.b), c.expected, 1e-6F);
        // The unsigned difference must be symmetric: 0.1 and 2π - 0.1 lie 0.2 apart across zero in
        // either order.
        EXPECT_NEAR(AngleCalc::angleDiff(c.b, c.a), c.expected, 1e-6F);
    }
}

TEST(AngleCalcTest, AngleDiffSignedGoesFromAToBWithinMinusPiToPi) {
    struct Case {
        double a;
        double b;
        double expected;
    };
    // The sign gives the direction of the shorter way: 350° to 10° passes zero and gives +20°, the
    // reverse gives -20°.
    const Case cases[] = {
        {350.0 * kDeg, 10.0 * kDeg, 20.0 * kDeg},
        {10.0 * kDeg, 350.0 * kDeg, -20.0 * kDeg},
        // Opposite angles: the interval is closed at -π and open at π.
        {0.0, kPi, -kPi},
        {kPi, 0.0, -kPi},
        {1.0, 1.0, 0.0},
        {-4.0 * kPi + 0.25, 0.5, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
        EXPECT_NEAR(AngleCalc::angleDiffSigned(c.a, c.b), c.expected, 1e-12);
    }
}

TEST(AngleCalcTest, DegreeFactorsAreSinglePrecision) {
    // The comparison is exact, with the expected quotient formed in float from the float π, so its
    // rounding is part of the expectation.
    EXPECT_EQ(AngleCalc::DEG_TO_RAD, std::numbers::pi_v<float> / 180.0F);
    EXPECT_EQ(AngleCalc::RAD_TO_DEG, 180.0F / std::numbers::pi_v<float>);
}

}  // namespace
}  // namespace Velnora
