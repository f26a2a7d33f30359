#include "engine/data-fusion/positioning-indoor/particle-filter/ResampleSamplers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/math/UniformSampler.h"

namespace VelnoraCpp {
namespace {

class ResampleSamplersTest : public ::testing::Test {
  protected:
    void TearDown() override { RandomSeed::fixForTesting(std::nullopt); }
};

// An engine of the full 32-bit range that gives one value, for the draws at the ends of the range.
struct FixedEngine {
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xFFFFFFFFU; }
    result_type operator()() const { return value; }
    result_type value;
};

TEST_F(ResampleSamplersTest, CanonicalDrawsEqualTheStandardOnesAtTheEndsOfTheRange) {
    for (const uint32_t value : {0U, 1U, 0x7FFFFFFFU, 0xFFFFFF7FU, 0xFFFFFF80U, 0xFFFFFFFFU}) {
        SCOPED_TRACE(value);
        FixedEngine ours{value};
        FixedEngine standard{value};
        EXPECT_EQ(std::bit_cast<uint32_t>(ResampleSamplers::canonical(ours)),
                  std::bit_cast<uint32_t>(std::generate_canonical<float, 24>(standard)));
    }
}

TEST_F(ResampleSamplersTest, UnitDrawsEqualTheEngineUniformSamplerBitForBit) {
    for (const uint64_t seed : {1U, 17U, 2024U}) {
        SCOPED_TRACE(seed);
        RandomSeed::fixForTesting(seed);
        UniformSampler<float> standard(0.0F, std::nextafter(1.0F, 0.0F));
        RandomSeed::fixForTesting(seed);
        ResampleSamplers::Unit ours;
        for (int i = 0; i < 5000; ++i) {
            const float expected = standard.sample();
            ASSERT_EQ(std::bit_cast<uint32_t>(i % 2 == 0 ? ours.draw() : ours.sample()),
                      std::bit_cast<uint32_t>(expected))
                << "draw " << i;
        }
    }
}

TEST_F(ResampleSamplersTest, NormalDrawsEqualTheEngineGaussianSamplerBitForBit) {
    struct Case {
        float mean;
        float std;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{0.0F, 0.17453292F}, Case{1.5F, 2.0F}, Case{-3.0F, 0.0F}, Case{2.0F, nan}}) {
        SCOPED_TRACE(testing::Message() << c.mean << " " << c.std);
        RandomSeed::fixForTesting(5);
        GaussianSampler<float> standard(c.mean, c.std);
        RandomSeed::fixForTesting(5);
        ResampleSamplers::Normal ours(c.mean, c.std);
        for (int i = 0; i < 5000; ++i) {
            const float expected = standard.sample();
            ASSERT_EQ(std::bit_cast<uint32_t>(ours.draw()), std::bit_cast<uint32_t>(expected))
                << "draw " << i;
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
