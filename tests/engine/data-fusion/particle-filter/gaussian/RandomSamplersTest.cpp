/*
 * Checks the scalar random samplers in two ways: the same seed must repeat the same draws, and the
 * mean, deviation or share of many draws must match the distribution's formula. The fixture fixes
 * the seed before each test and lifts it afterwards, so the statistical checks see the same draws
 * on every run. Samplers are also changed through their setters and given degenerate parameters,
 * for which they must return a defined value, while a mixture must refuse invalid weights by
 * throwing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/utils/math/BooleanSampler.h"
#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/math/MixtureSampler.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/math/RayleighSampler.h"
#include "engine/utils/math/UniformSampler.h"

namespace VelnoraCpp {
namespace {

// Sets how tight the tolerances can be: a share near one half has a standard error of sqrt(0.25 /
// 20000) = 0.0035, so a tolerance of 0.015 is more than four of them.
constexpr int kDraws = 20000;

struct Moments {
    double mean;
    double deviation;
};

// Sums in double although the samplers return floats, since the deviation comes from the
// difference of the mean square and the squared mean, where rounding in float would show.
Moments momentsOf(const std::function<float()>& draw) {
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const double value = draw();
        sum += value;
        squares += value * value;
    }
    const double mean = sum / kDraws;
    return {mean, std::sqrt(squares / kDraws - mean * mean)};
}

class RandomSamplersTest : public ::testing::Test {
  protected:
    void SetUp() override { RandomSeed::fixForTesting(2024); }
    void TearDown() override { RandomSeed::fixForTesting(std::nullopt); }
};

TEST_F(RandomSamplersTest, EverySamplerRepeatsItsDrawsUnderAFixedSeed) {
    struct Case {
        const char* name;
        // A function that makes a drawing function. The sampler is thus built only when make() is
        // called, after the seed is fixed, and each run gets a sampler of its own. The shared
        // pointer keeps it alive, and copies of the drawing function advance the same sampler.
        std::function<std::function<float()>()> make;
    };
    const Case cases[] = {
        {"Gaussian", [] { return [s = std::make_shared<GaussianSampler<float>>()] { return s->sample(); }; }},
        {"uniform", [] { return [s = std::make_shared<UniformSampler<float>>()] { return s->sample(); }; }},
        {"Rayleigh",
         [] { return [s = std::make_shared<RayleighSampler<float>>(2.0F)] { return s->sample(); }; }},
        {"mixture",
         [] {
             auto s = std::make_shared<MixtureSampler<float>>(
                 std::vector<std::shared_ptr<RandVarSampler<float>>>{
                     std::make_shared<GaussianSampler<float>>(), std::make_shared<UniformSampler<float>>()},
                 std::vector<float>{0.5F, 0.5F});
             return [s] { return s->sample(); };
         }},
        {"Boolean",
         [] { return [s = std::make_shared<BooleanSampler>()] { return s->sample() ? 1.0F : 0.0F; }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&](uint64_t seed) {
            RandomSeed::fixForTesting(seed);
            const std::function<float()> draw = c.make();
            std::vector<float> values;
            // A sequence rather than one value: the Boolean sampler has just two outcomes, so
            // single draws under seeds 5 and 6 would agree half the time by chance.
            for (int i = 0; i < 64; ++i) values.push_back(draw());
            return values;
        };
        EXPECT_EQ(run(5), run(5));
        EXPECT_NE(run(5), run(6));
    }
}

TEST_F(RandomSamplersTest, GaussianDrawsFollowTheirMeanAndDeviationAsSet) {
    GaussianSampler<float> sampler;
    Moments m = momentsOf([&] { return sampler.sample(); });
    // Four standard errors: 4 / sqrt(20000) = 0.028 for the mean and 4 / sqrt(40000) = 0.02 for
    // the deviation. Both scale with the deviation, hence the factor 0.25 further down.
    EXPECT_NEAR(m.mean, 0.0, 4.0 / std::sqrt(double(kDraws)));
    EXPECT_NEAR(m.deviation, 1.0, 4.0 / std::sqrt(2.0 * kDraws));
    sampler.setMean(-3.0F);
    sampler.setStdDev(0.25F);
    m = momentsOf([&] { return sampler.sample(); });
    EXPECT_NEAR(m.mean, -3.0, 4 * 0.25 / std::sqrt(double(kDraws)));
    EXPECT_NEAR(m.deviation, 0.25, 4 * 0.25 / std::sqrt(2.0 * kDraws));
    // No spread: the mean.
    for (float deviation : {0.0F, -1.0F, NAN}) {
        sampler.setStdDev(deviation);
        // The mean set above still holds and is returned exactly. A NaN deviation must not spread
        // into the draw.
        EXPECT_EQ(sampler.sample(), -3.0F);
    }
}

TEST_F(RandomSamplersTest, UniformDrawsStayWithinTheBoundsAsSet) {
    UniformSampler<float> sampler;
    for (int i = 0; i < 1000; ++i) {
        const float u = sampler.sample();
        ASSERT_GE(u, 0.0F);
        ASSERT_LE(u, 1.0F);
    }
    sampler.setLower(0.4F);
    sampler.setUpper(0.9F);
    const Moments m = momentsOf([&] {
        const float u = sampler.sample();
        // Non-fatal checks, because GoogleTest's fatal ones return without a value and do not
        // compile in a lambda that returns a float.
        EXPECT_GE(u, 0.4F);
        EXPECT_LE(u, 0.9F);
        return u;
    });
    // The mean is the midpoint (0.4 + 0.9) / 2 = 0.65, and the deviation is the width over
    // sqrt(12), 0.5 / 3.464 = 0.144.
    EXPECT_NEAR(m.mean, 0.65, 0.01);
    EXPECT_NEAR(m.deviation, 0.5 / std::sqrt(12.0), 0.01);
    // An empty interval gives its lower bound.
    sampler.setUpper(0.1F);
    // The lower bound is still 0.4, so the bounds are now reversed; the draw must not land between
    // them.
    EXPECT_EQ(sampler.sample(), 0.4F);
}

TEST_F(RandomSamplersTest, RayleighDrawsAreFiniteAndScaled) {
    RayleighSampler<float> sampler(1.0F);
    sampler.setScale(0.75F);
    const Moments m = momentsOf([&] {
        const float r = sampler.sample();
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_GE(r, 0.0F);
        return r;
    });
    // A Rayleigh distribution has mean scale * sqrt(pi / 2), here 0.940, and deviation scale *
    // sqrt(2 - pi / 2), here 0.491. Both use 0.75, so the setter must have replaced the
    // constructor's scale of 1.
    EXPECT_NEAR(m.mean, 0.75 * std::sqrt(M_PI / 2.0), 0.01);
    EXPECT_NEAR(m.deviation, 0.75 * std::sqrt(2.0 - M_PI / 2.0), 0.01);
}

TEST_F(RandomSamplersTest, AMixturePicksItsSamplersByWeightAndSkipsEmptyOnes) {
    // With deviation 0 a Gaussian sampler returns its mean, so the value drawn tells which entry
    // of the mixture was picked.
    const auto constant = [](float value) { return std::make_shared<GaussianSampler<float>>(value, 0.0F); };
    MixtureSampler<float> weighted({constant(1.0F), constant(2.0F)}, {1.0F, 3.0F});
    int twos = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float value = weighted.sample();
        ASSERT_TRUE(value == 1.0F || value == 2.0F) << value;
        if (value == 2.0F) ++twos;
    }
    // The weights need not add up to 1: 1 and 3 are taken as shares of 4, so the second entry is
    // picked 3 / 4 of the time.
    EXPECT_NEAR(twos / double(kDraws), 0.75, 0.015);

    // An empty second entry: its share gives 0, never a draw of its own.
    MixtureSampler<float> withGap({constant(5.0F), nullptr}, {0.5F, 0.5F});
    int zeros = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float value = withGap.sample();
        ASSERT_TRUE(value == 5.0F || value == 0.0F) << value;
        if (value == 0.0F) ++zeros;
    }
    EXPECT_NEAR(zeros / double(kDraws), 0.5, 0.015);
}

TEST_F(RandomSamplersTest, AMixtureRefusesInvalidWeights) {
    using Samplers = std::vector<std::shared_ptr<RandVarSampler<float>>>;
    const auto one = std::make_shared<UniformSampler<float>>();
    struct Case {
        Samplers samplers;
        std::vector<float> weights;
        const char* message;
    };
    // The empty lists agree in size, so they must be caught as empty, not by the size check. NaN
    // is not below 0, so a test for negative weights alone would let it through. Zero weights are
    // allowed one by one, but not when they add up to nothing.
    const Case cases[] = {
        {{}, {}, "Samplers cannot be empty"},
        {{one, one}, {1.0F}, "Samplers and weights must be of the same size"},
        {{one, one}, {1.0F, -0.5F}, "Each weight must be >= 0"},
        {{one}, {NAN}, "Each weight must be >= 0"},
        {{one, one}, {0.0F, 0.0F}, "Sum weights must be > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            MixtureSampler<float> mixture(c.samplers, c.weights);
            // Reached only if the constructor did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST_F(RandomSamplersTest, TheBooleanSamplerIsAFairCoin) {
    BooleanSampler coin;
    int heads = 0;
    for (int i = 0; i < kDraws; ++i)
        if (coin.sample()) ++heads;
    EXPECT_NEAR(heads / double(kDraws), 0.5, 0.015);
}

}  // namespace
}  // namespace VelnoraCpp
