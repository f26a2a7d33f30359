#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreNormalTransform.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoConstantMagScale.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoVariableMagScale.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<HexCube> hex(int32_t x, int32_t y) { return std::make_shared<HexCube>(x, y); }

// Particle i + 1 in hex (i, 0) with the score scores[i]; one more particle in an unscored hex.
DissimilarityScoreProcData scoredData(const std::vector<float>& scores) {
    DissimilarityScoreProcData data(40.0F);
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto x = static_cast<int32_t>(i);
        data.addParticleInfo(x + 1, hex(x, 0), LogProb(0.0F));
        data.addScoreInfo(scores[i], 10, hex(x, 0));
    }
    data.addParticleInfo(100, hex(50, 50), LogProb(0.0F));
    return data;
}

TEST(DissimilarityScoreProcAlgoTest, TransformDividesByTheSquaredScale) {
    struct Case {
        float score, scale, expected;
    };
    const Case cases[] = {{40.0F, 5.0F, -1.6F},   {0.0F, 5.0F, 0.0F},      {10.0F, 0.0F, -1e20F},
                          {10.0F, -2.0F, -1e20F}, {NAN, 5.0F, -1e20F},     {-1.0F, 5.0F, -1e20F},
                          {10.0F, NAN, -1e20F},   {INFINITY, 5.0F, -1e20F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.score << " at " << c.scale);
        EXPECT_FLOAT_EQ(DissimilarityScoreNormalTransform::transformToLogProb(c.score, c.scale).get(),
                        c.expected);
    }
}

// Scores {10, 20, 30} at the constant scale 5: -0.4, -0.8 and -1.2; the missing (median) score is 20, so
// a particle of an unscored hex, or an unknown id, gets -0.8.
TEST(DissimilarityScoreProcAlgoTest, ConstantScaleGivesEachParticleItsHexesValue) {
    DissimilarityScoreProcAlgoConstantMagScale algo(5.0F);
    ASSERT_TRUE(algo.processData(scoredData({10.0F, 20.0F, 30.0F})));
    EXPECT_FLOAT_EQ(algo.getMagneticScale(), 5.0F);
    EXPECT_FLOAT_EQ(algo.getLogProb(1), -0.4F);
    EXPECT_FLOAT_EQ(algo.getLogProb(2), -0.8F);
    EXPECT_FLOAT_EQ(algo.getLogProb(3), -1.2F);
    EXPECT_FLOAT_EQ(algo.getLogProb(100), -0.8F);
    EXPECT_FLOAT_EQ(algo.getLogProb(12345), -0.8F);
    EXPECT_EQ(algo.numParticlesInDistribution(), 4);
    EXPECT_FLOAT_EQ(algo.calculateStatForLogProb(WhichStat::Median)->get(), -0.8F);
    EXPECT_FLOAT_EQ(algo.calculateStatForLogProb(WhichStat::Minimum)->get(), -1.2F);
    EXPECT_FLOAT_EQ(algo.calculateStatForLogProb(WhichStat::Maximum)->get(), -0.4F);
    EXPECT_FALSE(algo.calculateStatForLogProb(static_cast<WhichStat>(3)));
    EXPECT_EQ(algo.DissimilarityScoreProcAlgoTypeName(), "Constant magnetic scale:");
}

TEST(DissimilarityScoreProcAlgoTest, AlgorithmsRefuseUnusableParametersAndData) {
    const auto scored = scoredData({10.0F, 20.0F});
    EXPECT_FALSE(DissimilarityScoreProcAlgoConstantMagScale(0.0F).processData(scored));
    EXPECT_FALSE(DissimilarityScoreProcAlgoVariableMagScale(0.0F).processData(scored));
    EXPECT_FALSE(DissimilarityScoreProcAlgoVariableMagScale(1.0F).processData(scored));
    DissimilarityScoreProcData unscored(40.0F);
    unscored.addParticleInfo(1, hex(0, 0), LogProb(0.0F));
    EXPECT_FALSE(DissimilarityScoreProcAlgoConstantMagScale(5.0F).processData(unscored));
    EXPECT_FALSE(DissimilarityScoreProcAlgoVariableMagScale(0.05F).processData(unscored));
    EXPECT_FALSE(
        DissimilarityScoreProcAlgoConstantMagScale(5.0F).processData(DissimilarityScoreProcData(40.0F)));
}

// The variable scale: a first weight already above the share keeps scale 1; all occupied hexes equal
// leaves no hex above the median, so no weight ever reaches the share and the search ends at 20.
TEST(DissimilarityScoreProcAlgoTest, VariableScaleSearchesTheShareOfTheWorseHexes) {
    {
        // Scores close together: at scale 1 the worse half already carries a large share.
        DissimilarityScoreProcAlgoVariableMagScale algo(0.05F);
        ASSERT_TRUE(algo.processData(scoredData({1.0F, 1.1F, 1.2F, 1.3F})));
        EXPECT_FLOAT_EQ(algo.getMagneticScale(), 1.0F);
    }
    {
        DissimilarityScoreProcAlgoVariableMagScale algo(0.05F);
        DissimilarityScoreProcData data(40.0F);
        for (int32_t i = 0; i < 4; ++i) {
            data.addParticleInfo(i, hex(i, 0), LogProb(0.0F));
            data.addScoreInfo(7.0F, 10, hex(i, 0));
        }
        ASSERT_TRUE(algo.processData(data));
        EXPECT_FLOAT_EQ(algo.getMagneticScale(), 20.0F);
        EXPECT_FLOAT_EQ(algo.getLogProb(0), -7.0F / 400.0F);
    }
    {
        // Far apart: the share grows with the scale and is reached between two whole scales, where the
        // chosen scale gives the share itself (up to the curve's bend between them).
        const auto data = scoredData({0.0F, 10.0F, 100.0F});
        DissimilarityScoreProcAlgoVariableMagScale algo(0.05F);
        ASSERT_TRUE(algo.processData(data));
        const float scale = algo.getMagneticScale();
        EXPECT_GT(scale, 1.0F);
        EXPECT_LT(scale, 20.0F);
        // The occupied hexes: the three scored ones and the unscored one at the missing score 10.
        auto occupied = std::make_shared<DissimilarityScoreProcData::HexScoreMap>(
            *data.getDissimilarityScoreHexDistribution());
        (*occupied)[hex(50, 50)] = 10.0F;
        const float below = *algo.calculateCumulativeWeight(std::floor(scale), occupied, 10.0F);
        const float above = *algo.calculateCumulativeWeight(std::ceil(scale), occupied, 10.0F);
        EXPECT_LE(below, 0.05F);
        EXPECT_GE(above, 0.05F);
    }
}

TEST(DissimilarityScoreProcAlgoTest, CumulativeWeightIsTheShareOfTheHexesAboveTheMedian) {
    DissimilarityScoreProcAlgoVariableMagScale algo(0.05F);
    auto scores = std::make_shared<DissimilarityScoreProcData::HexScoreMap>();
    (*scores)[hex(0, 0)] = 0.0F;
    (*scores)[hex(1, 0)] = 4.0F;
    // At scale 2: log-probabilities 0 and -1: the worse hex carries e^-1 / (1 + e^-1).
    const float e = std::exp(-1.0F);
    EXPECT_NEAR(*algo.calculateCumulativeWeight(2.0F, scores, 0.0F), e / (1.0F + e), 1e-6F);
    EXPECT_FLOAT_EQ(*algo.calculateCumulativeWeight(2.0F, scores, 4.0F), 0.0F);
    EXPECT_FALSE(algo.calculateCumulativeWeight(0.0F, scores, 0.0F));
    EXPECT_FALSE(algo.calculateCumulativeWeight(2.0F, nullptr, 0.0F));
}

// Each occupied hex gets its particle's share of the particles' summed probability.
TEST(DissimilarityScoreProcAlgoTest, NormalizedDistributionGivesEachOccupiedHexAShare) {
    const auto data = scoredData({10.0F, 20.0F, 30.0F});
    DissimilarityScoreProcAlgoConstantMagScale algo(5.0F);
    EXPECT_EQ(algo.getNormalizedInstLobProbDistribution(data), nullptr);  // nothing assigned yet
    ASSERT_TRUE(algo.processData(data));
    const auto distribution = algo.getNormalizedInstLobProbDistribution(data);
    ASSERT_NE(distribution, nullptr);
    ASSERT_EQ(distribution->size(), 4U);
    const float sum = std::exp(-0.4F) + 2.0F * std::exp(-0.8F) + std::exp(-1.2F);
    EXPECT_NEAR(distribution->at(hex(0, 0)), std::exp(-0.4F) / sum, 1e-6F);
    EXPECT_NEAR(distribution->at(hex(50, 50)), std::exp(-0.8F) / sum, 1e-6F);
}

}  // namespace
}  // namespace VelnoraCpp
