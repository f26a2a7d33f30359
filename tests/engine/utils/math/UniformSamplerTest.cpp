/*
 * Checks that UniformSampler draws within its bounds, covers them evenly and falls back to the
 * lower bound for unusable intervals. Repeatability comes from RandomSeed, which must be fixed
 * before a sampler is built.
 */
#include "engine/utils/math/UniformSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/utils/math/RandomSeed.h"

namespace VelnoraCpp {
namespace {

class UniformSamplerTest : public ::testing::Test {
  protected:
    // RandomSeed is shared by all tests in the process, so the fixed value must not outlive the
    // test.
    void TearDown() override { RandomSeed::fixForTesting(std::nullopt); }
};

TEST_F(UniformSamplerTest, DrawsStayInTheIntervalAndSpreadOverIt) {
    RandomSeed::fixForTesting(5);
    constexpr float kPi = 3.1415927F;
    UniformSampler<float> sampler(-kPi, kPi);
    constexpr int kDraws = 20000;
    double sum = 0.0;
    float lowest = kPi, highest = -kPi;
    for (int i = 0; i < kDraws; ++i) {
        const float value = sampler.sample();
        ASSERT_GE(value, -kPi);
        ASSERT_LE(value, kPi);
        sum += value;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    // Four standard errors of the mean of a uniform variable of width 2 pi.
    EXPECT_NEAR(sum / kDraws, 0.0, 4 * (2 * kPi / std::sqrt(12.0)) / std::sqrt(double(kDraws)));
    // About 20000 * 0.01 / 6.283 = 32 draws are expected within 0.01 of each end, so an empty
    // margin means the range is not covered.
    EXPECT_LT(lowest, -kPi + 0.01F);
    EXPECT_GT(highest, kPi - 0.01F);
}

TEST_F(UniformSamplerTest, AFixedSeedRepeatsTheDraws) {
    RandomSeed::fixForTesting(9);
    UniformSampler<float> first(0.0F, 10.0F);
    std::vector<float> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(first.sample());
    // The second sampler must start from the same point of the seed sequence as the first.
    RandomSeed::fixForTesting(9);
    UniformSampler<float> second(0.0F, 10.0F);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(second.sample(), draws[i]);
}

TEST_F(UniformSamplerTest, AnIntervalWithoutWidthOrNotFiniteGivesItsLowerBound) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        float min;
        float max;
    };
    // The last interval has finite bounds, but its width overflows float to infinity. Each lower
    // bound is finite, so the equality check below also works for the NaN case.
    for (const Case& c :
         {Case{2.0F, 2.0F}, Case{3.0F, 1.0F}, Case{0.0F, kNaN}, Case{0.0F, kInf}, Case{-kMax, kMax}}) {
        SCOPED_TRACE(::testing::Message() << c.min << " .. " << c.max);
        UniformSampler<float> sampler(c.min, c.max);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sampler.sample(), c.min);
    }
}

}  // namespace
}  // namespace VelnoraCpp
