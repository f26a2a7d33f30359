/*
 * Tests probabilities held as logarithms, their conversion to and from plain ones, and their
 * summation. A LogProb stays between the floor LOG_PROB_NEG_INF and 0, a Prob between 0 and 1;
 * values outside are clamped, and the breaches reported on stdout are captured and searched. The
 * log sums in MathCalc work on plain floats, where passing the floor as the maximum asks the
 * function to find the maximum itself. The sum over several sets is tied bit for bit to the sum
 * over one, so a change in the order of additions in one has to be matched in the other.
 */
#include "engine/utils/math/LogProb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {
namespace {

constexpr float kNegInf = Constants::LOG_PROB_NEG_INF;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(LogProbTest, ConstructionKeepsTheValueInRange) {
    struct Case {
        float input;
        float held;
    };
    // Inputs below the floor, minus infinity included, are raised to it. -0.0 is in range because
    // -0.0 <= 0.0F holds.
    const Case cases[] = {
        {-3e20F, kNegInf}, {-kInf, kNegInf}, {kNegInf, kNegInf}, {-5.0F, -5.0F}, {0.0F, 0.0F}, {-0.0F, -0.0F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogProb(c.input).get(), c.held) << c.input;
        // The setter has to apply the same limits as the constructor, or a held value could leave
        // the range later.
        LogProb viaSet;
        viaSet.set(c.input);
        EXPECT_EQ(viaSet.get(), c.held) << c.input;
    }
    EXPECT_FLOAT_EQ(kNegInf, -1.00000002e20F);
}

TEST(LogProbTest, DefaultIsProbabilityZero) {
    const LogProb zero;
    EXPECT_EQ(zero.get(), kNegInf);
    EXPECT_TRUE(zero.isZeroProb());
    EXPECT_EQ(zero.toProb().get(), 0.0);
    EXPECT_FALSE(LogProb(-5.0F).isZeroProb());
}

TEST(LogProbTest, ArithmeticIsProductAndQuotientOfProbabilities) {
    // Floats near 1e20 are about 8.8e12 apart, so adding -5 leaves the floor unchanged.
    EXPECT_EQ((LogProb(kNegInf) + LogProb(-5.0F)).get(), kNegInf);
    // The plain sum would be -2e20; clamping brings it back, so zero times zero stays exactly the
    // zero probability.
    EXPECT_EQ((LogProb(kNegInf) + LogProb(kNegInf)).get(), kNegInf);
    EXPECT_EQ((LogProb(-3.0F) - LogProb(-1.0F)).get(), -2.0F);
    LogProb sum(-1.5F);
    LogProb& returned = (sum += LogProb(-2.0F));
    EXPECT_EQ(&returned, &sum);
    EXPECT_EQ(sum.get(), -3.5F);
    EXPECT_TRUE(LogProb(-2.0F) < LogProb(-1.0F));
    EXPECT_TRUE(LogProb(-1.0F) > LogProb(-2.0F));
    EXPECT_TRUE(LogProb(-1.0F) >= LogProb(-1.0F));
    EXPECT_FALSE(LogProb(-2.0F) >= LogProb(-1.0F));
}

TEST(LogProbTest, ConversionsToAndFromProb) {
    EXPECT_EQ(LogProb(0.0F).toProb().get(), 1.0);
    EXPECT_EQ(LogProb(-3e20F).toProb().get(), 0.0);
    // The expected value takes exp in float and widens it afterwards. Since the comparison is
    // exact, computing exp in double could fail here.
    EXPECT_EQ(LogProb(std::log(0.25F)).toProb().get(), static_cast<double>(std::exp(std::log(0.25F))));
    EXPECT_EQ(Prob(1.0).toLogProb().get(), 0.0F);
    // The logarithm of 0 is minus infinity, which the range turns into the floor.
    EXPECT_EQ(Prob(0.0).toLogProb().get(), kNegInf);
    // In this direction the logarithm is taken in double and narrowed to float at the end.
    EXPECT_EQ(Prob(0.5).toLogProb().get(), static_cast<float>(std::log(0.5)));
    // The smallest positive double still has a finite logarithm, far above the floor.
    EXPECT_NEAR(Prob(std::numeric_limits<double>::denorm_min()).toLogProb().get(), -744.44F, 0.01F);
}

// A breach of the range is a caller's error: it is logged with the failed condition and clamped, and the
// engine goes on.
TEST(LogProbTest, OutOfRangeValuesAreLoggedAndClamped) {
    struct Case {
        float input;
        float held;
    };
    // NaN fails the condition val <= 0.0F like the positive values do, so it logs the same text,
    // but it becomes the floor and not 0.
    const Case cases[] = {{2.0F, 0.0F}, {kInf, 0.0F}, {kNan, kNegInf}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const LogProb value(c.input);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(value.get(), c.held) << c.input;
        EXPECT_NE(log.find("VELNORALib ERROR:    LogProb: "), std::string::npos) << log;
        // The log quotes the condition as written in the source, so rewording that condition
        // breaks this search.
        EXPECT_NE(log.find("val <= 0.0F && \"LogProb is > 0.0\""), std::string::npos) << log;
    }
    testing::internal::CaptureStdout();
    // -1 - (-3) = 2 would be a probability above 1, so the result of a subtraction is checked and
    // clamped as well.
    const LogProb reversed = LogProb(-1.0F) - LogProb(-3.0F);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("LogProb is > 0.0"), std::string::npos);
    EXPECT_EQ(reversed.get(), 0.0F);
}

TEST(ProbTest, VerifyKeepsInRangeAndClampsBreaches) {
    struct Case {
        double input;
        double held;
        const char* message;  // nullptr: no log line
    };
    // NaN is reported through the upper limit, because val <= 1.0 is false for it, yet it is held
    // as 0 and not as 1.
    const Case cases[] = {
        {0.0, 0.0, nullptr},
        {0.25, 0.25, nullptr},
        {1.0, 1.0, nullptr},
        {1.5, 1.0, "val <= 1.0 && \"Prob is > 1.0\""},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, "val <= 1.0 && \"Prob is > 1.0\""},
        {-0.1, 0.0, "val >= 0.0 && \"Prob is < 0.0\""},
        {-std::numeric_limits<double>::infinity(), 0.0, "val >= 0.0 && \"Prob is < 0.0\""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        Prob value(c.input);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(value.get(), c.held) << c.input;
        // GoogleTest allows one stdout capture at a time, so the constructor's output is collected
        // before the setter's capture starts. Both are joined in log, and a value in range must
        // leave it empty.
        testing::internal::CaptureStdout();
        value.set(c.input);
        log += testing::internal::GetCapturedStdout();
        EXPECT_EQ(value.get(), c.held) << c.input;
        if (c.message == nullptr) {
            EXPECT_TRUE(log.empty()) << log;
        } else {
            EXPECT_NE(log.find(std::string("VELNORALib ERROR:    Prob: ")), std::string::npos) << log;
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
    }
    EXPECT_EQ(Prob().get(), 0.0);
    EXPECT_TRUE(Prob(0.2) < Prob(0.3));
    EXPECT_TRUE(Prob(0.3) > Prob(0.2));
    EXPECT_TRUE(Prob(0.3) >= Prob(0.3));
    EXPECT_TRUE(Prob(0.3) <= Prob(0.3));
    EXPECT_FALSE(Prob(0.4) <= Prob(0.3));
}

TEST(LogProbSumTest, SumsProbabilitiesGivenAsLogarithms) {
    const float quarter = std::log(0.25F);
    struct Case {
        const char* name;
        std::vector<float> values;
        float maximum;
        float expected;
        float tolerance;
    };
    // The sum is max + log(Σ exp(v - max)). For two quarters that is log(0.25) + log(1 + 1) =
    // log(0.5), whether the maximum is passed in or found.
    const Case cases[] = {
        {"two quarters, maximum found", {quarter, quarter}, kNegInf, std::log(0.5F), 1e-6F},
        {"two quarters, maximum given", {quarter, quarter}, quarter, std::log(0.5F), 1e-6F},
        {"all zero probabilities", {kNegInf, kNegInf, kNegInf}, kNegInf, kNegInf, 0.0F},
        {"one zero among others",
         {kNegInf, -1.0F, -2.0F},
         kNegInf,
         std::log(std::exp(-1.0F) + std::exp(-2.0F)),
         1e-6F},
        // Without the shift by the maximum every exponential would underflow to 0.
        {"tiny probabilities", {-1000.0F, -1000.0F}, kNegInf, -1000.0F + std::log(2.0F), 1e-4F},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathCalc::getLogProbSumFromLogProbs(c.values, c.maximum), c.expected, c.tolerance)
            << c.name;
    }
    // An empty list gives true minus infinity, below the floor; wrapping it in a LogProb, as the
    // end of this test does, brings it into range.
    EXPECT_EQ(MathCalc::getLogProbSumFromLogProbs({}, kNegInf), -kInf);
    // Finding the maximum (wherever it lies in the list) gives exactly the result of passing it.
    for (const std::size_t count : {1u, 5u, 8u, 1001u}) {
        for (const std::size_t peak : {std::size_t{0}, count / 2, count - 1}) {
            std::vector<float> values(count);
            // These values lie between -1 and -2, so the -0.5 written at peak afterwards is the
            // one maximum.
            for (std::size_t i = 0; i < count; ++i)
                values[i] = -0.01F * static_cast<float>((i * 37) % 101) - 1.0F;
            values[peak] = -0.5F;
            EXPECT_EQ(MathCalc::getLogProbSumFromLogProbs(values, kNegInf),
                      MathCalc::getLogProbSumFromLogProbs(values, -0.5F))
                << count << " " << peak;
        }
    }
    EXPECT_EQ(LogProb(MathCalc::getLogProbSumFromLogProbs({}, kNegInf)).get(), kNegInf);
}

// The sums of several sets at once are, bit for bit, the sums of each set alone: sets of one size summed
// side by side (over several blocks, with NaN, floor, infinite and signed-zero entries) and sets of
// different sizes, none, one or four.
TEST(LogProbTest, LogSumsOfSeveralSetsEqualEachSetsOwnSum) {
    // Values run from 0 down to -1.95 and the seed shifts where the pattern starts: seed 1 begins
    // at 11 · -0.013 = -0.143.
    const auto set = [](std::size_t count, int seed) {
        std::vector<float> values(count);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = -0.013F * static_cast<float>((i * 37 + static_cast<std::size_t>(seed) * 11) % 151);
        return values;
    };
    std::vector<float> special = set(130, 3);
    special[1] = std::numeric_limits<float>::quiet_NaN();
    special[2] = Constants::LOG_PROB_NEG_INF;
    special[3] = -kInf;
    special[64] = -0.0F;
    special[65] = 0.0F;
    const std::vector<std::vector<std::vector<float>>> cases = {
        {set(130, 1), set(130, 2), special},
        {set(1001, 1), set(1001, 2), set(1001, 4)},
        {set(70, 1), special},
        {{}, {}, {}},
        {set(130, 1), set(20, 2), special},
        {set(8, 1)},
        {},
        {set(130, 1), set(130, 2), special, set(130, 5)},
    };
    const auto bitsOf = [](float value) {
        // Bits are compared because NaN is unequal to itself and -0.0 equals 0.0 under ==, so a
        // float comparison would fail on the first and miss the second.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const std::vector<float> sums = MathCalc::getLogProbSumsFromLogProbs(cases[c]);
        // Stops the case on a wrong count, since the loop below indexes cases[c] by the size of
        // the result. No sets must give no sums.
        ASSERT_EQ(sums.size(), cases[c].size());
        for (std::size_t k = 0; k < sums.size(); ++k) {
            EXPECT_EQ(bitsOf(sums[k]), bitsOf(MathCalc::getLogProbSumFromLogProbs(cases[c][k], kNegInf)))
                << k << ": " << sums[k];
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
