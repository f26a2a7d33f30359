#include "engine/data-fusion/positioning-indoor/particle-filter/ResampleSamplers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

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

// The lanes of the block conversion against one draw of a fixed engine, at the ends of the range (values
// that round up to 1 among them) and spread over it, in a count that leaves a partial vector.
TEST_F(ResampleSamplersTest, BlockConvertedOutputsEqualOneDrawEach) {
    std::vector<uint32_t> words = {0U, 1U, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFF7FU, 0xFFFFFF80U, 0xFFFFFFFFU};
    std::mt19937 generator(3);
    for (int i = 0; i < 4000; ++i) words.push_back(static_cast<uint32_t>(generator()));
    std::vector<float> block(words.size());
    ResampleSamplers::Unit::drawsOf(words.data(), words.size(), block.data());
    for (std::size_t i = 0; i < words.size(); ++i) {
        FixedEngine engine{words[i]};
        const float one = std::min(ResampleSamplers::canonical(engine), std::nextafter(1.0F, 0.0F));
        ASSERT_EQ(std::bit_cast<uint32_t>(block[i]), std::bit_cast<uint32_t>(one)) << "output " << words[i];
    }
}

// Block draws continue the sequence of single draws across the engine's renewals, whatever the sizes of
// the blocks, and leave the sampler where as many single draws would.
TEST_F(ResampleSamplersTest, DrawsIntoABlockEqualSingleDraws) {
    RandomSeed::fixForTesting(9);
    ResampleSamplers::Unit single;
    RandomSeed::fixForTesting(9);
    ResampleSamplers::Unit blocks;
    int drawn = 0;
    for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{128}, std::size_t{600},
                                   std::size_t{1300}, std::size_t{3}}) {
        std::vector<float> block(size);
        blocks.drawInto(block.data(), size);
        for (const float value : block) {
            ASSERT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(single.draw()))
                << "draw " << drawn;
            ++drawn;
        }
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(blocks.draw()), std::bit_cast<uint32_t>(single.draw()));
}

// Samplers whose engines were seeded side by side draw what each draws alone.
TEST_F(ResampleSamplersTest, SeedingTogetherKeepsEachSamplersDraws) {
    RandomSeed::fixForTesting(21);
    ResampleSamplers::Unit uniformAlone;
    ResampleSamplers::Normal normalAlone(0.0F, 0.5F);
    RandomSeed::fixForTesting(21);
    ResampleSamplers::Unit uniform;
    ResampleSamplers::Normal normal(0.0F, 0.5F);
    ResampleSamplers::seedTogether(uniform, normal);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(std::bit_cast<uint32_t>(uniform.draw()), std::bit_cast<uint32_t>(uniformAlone.draw()));
        ASSERT_EQ(std::bit_cast<uint32_t>(normal.draw()), std::bit_cast<uint32_t>(normalAlone.draw()));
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
