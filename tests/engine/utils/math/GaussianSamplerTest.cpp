/*
 * Checks a Gaussian sampler by its statistics, its repeatability and its handling of unusable
 * deviations. Samplers are built after RandomSeed::fixForTesting wherever the outcome depends on
 * the seed, and the fixture resets that shared state after each test.
 */
#include "engine/utils/math/GaussianSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/utils/math/RandomSeed.h"

namespace VelnoraCpp {
namespace {

class GaussianSamplerTest : public ::testing::Test {
  protected:
    // TearDown also runs after a failed assertion, so a seed fixed by one test does not carry over
    // into the next.
    void TearDown() override { RandomSeed::fixForTesting(std::nullopt); }
};

TEST_F(GaussianSamplerTest, DrawsHaveTheAskedMeanAndDeviation) {
    RandomSeed::fixForTesting(11);
    GaussianSampler<float> sampler(2.0F, 0.5F);
    constexpr int kDraws = 20000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const double value = sampler.sample();
        sum += value;
        squares += value * value;
    }
    const double mean = sum / kDraws;
    // Mean of the squares minus square of the mean: about 4.25 - 4 = 0.25, whose root is 0.5.
    const double deviation = std::sqrt(squares / kDraws - mean * mean);
    // Four standard errors of each estimate.
    EXPECT_NEAR(mean, 2.0, 4 * 0.5 / std::sqrt(double(kDraws)));
    // The bounds come to about 0.014 for the mean and 0.01 for the deviation.
    EXPECT_NEAR(deviation, 0.5, 4 * 0.5 / std::sqrt(2.0 * kDraws));
}

TEST_F(GaussianSamplerTest, AFixedSeedRepeatsTheDraws) {
    RandomSeed::fixForTesting(3);
    GaussianSampler<float> first(0.0F, 1.0F);
    std::vector<float> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(first.sample());
    RandomSeed::fixForTesting(3);
    GaussianSampler<float> second(0.0F, 1.0F);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(second.sample(), draws[i]);
}

TEST_F(GaussianSamplerTest, ADeviationThatIsNotPositiveAndFiniteGivesTheMean) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const float deviation : {0.0F, -1.0F, kNaN, kInf}) {
        SCOPED_TRACE(deviation);
        GaussianSampler<float> sampler(1.5F, deviation);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sampler.sample(), 1.5F);
    }
}

}  // namespace
}  // namespace VelnoraCpp
