#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

std::shared_ptr<HexCube> hex(int32_t x, int32_t y) { return std::make_shared<HexCube>(x, y); }

// Hexes are compared by coordinates: equal hexes reported as different objects are one entry.
TEST(DissimilarityScoreProcDataTest, AHexKeepsItsLowestScoreAndCountsEveryScore) {
    DissimilarityScoreProcData data(40.0F);
    data.addParticleInfo(1, hex(2, 3), LogProb(-0.5F));
    data.addParticleInfo(2, hex(2, 3), LogProb(-1.5F));
    data.addParticleInfo(1, hex(9, 9), LogProb(-9.0F));  // an id keeps its first entries
    data.addParticleInfo(3, nullptr, LogProb(-1.0F));    // no hex: not entered
    data.addScoreInfo(12.0F, 10, hex(2, 3));
    data.addScoreInfo(8.0F, 9, hex(2, 3));
    data.addScoreInfo(10.0F, 11, hex(2, 3));
    data.addScoreInfo(std::nullopt, 10, hex(4, 4));
    data.addScoreInfo(NAN, 10, hex(4, 4));
    data.addScoreInfo(-1.0F, 10, hex(4, 4));
    data.addScoreInfo(5.0F, 10, nullptr);
    EXPECT_EQ(data.numParticlesInDistribution(), 2);
    EXPECT_EQ(data.numHexWithScores(), 1);
    EXPECT_EQ(data.numParticlesWithNonMissingScore(), 2);
    EXPECT_FLOAT_EQ(data.getDissimilarityScoreHexDistribution()->at(hex(2, 3)), 8.0F);
    EXPECT_EQ(data.getScoreNumPtsHexDistribution()->at(hex(2, 3)), 9);
    EXPECT_EQ(data.getCountHexDistribution()->at(hex(2, 3)), 3);
    EXPECT_TRUE(*data.getParticleToHexMapping()->at(1) == HexCube(2, 3));
    EXPECT_FLOAT_EQ(data.getParticleCumCurrentLogProbDistribution()->at(1).get(), -0.5F);
}

TEST(DissimilarityScoreProcDataTest, StatisticsAndTheMissingScoreComeFromTheHexScores) {
    DissimilarityScoreProcData data(40.0F);
    EXPECT_FALSE(data.calculateMissingScore());
    EXPECT_FALSE(data.isInformative());
    data.addScoreInfo(30.0F, 10, hex(0, 0));
    data.addScoreInfo(10.0F, 10, hex(1, 0));
    // Two scores: the median is element floor(2 / 2) of the sorted pair, the larger one.
    EXPECT_FLOAT_EQ(*data.calculateMissingScore(), 30.0F);
    data.addScoreInfo(20.0F, 10, hex(2, 0));
    EXPECT_FLOAT_EQ(*data.calculateStatForScore(WhichStat::Median), 20.0F);
    EXPECT_FLOAT_EQ(*data.calculateStatForScore(WhichStat::Minimum), 10.0F);
    EXPECT_FLOAT_EQ(*data.calculateStatForScore(WhichStat::Maximum), 30.0F);
    EXPECT_FALSE(data.calculateStatForScore(static_cast<WhichStat>(5)));
    data.addParticleInfo(1, hex(1, 0), LogProb(-2.0F));
    data.addParticleInfo(2, hex(5, 5), LogProb(-1.0F));
    EXPECT_FLOAT_EQ(data.calculateScore(1, 20.0F), 10.0F);
    EXPECT_FLOAT_EQ(data.calculateScore(2, 20.0F), 20.0F);   // its hex has no score
    EXPECT_FLOAT_EQ(data.calculateScore(77, 20.0F), 20.0F);  // not in the record
    EXPECT_FLOAT_EQ(data.calculateStatForCumCurrentLogProb(WhichStat::Minimum)->get(), -2.0F);
    EXPECT_FLOAT_EQ(data.calculateStatForCumCurrentLogProb(WhichStat::Median)->get(), -1.0F);
}

// An update is informative when some hex scored below the threshold; a threshold not above 0 makes
// none informative.
TEST(DissimilarityScoreProcDataTest, InformativeBelowTheThreshold) {
    struct Case {
        float threshold;
        float lowestScore;
        bool informative;
    };
    const Case cases[] = {
        {40.0F, 39.9F, true}, {40.0F, 40.0F, false}, {0.0F, 0.0F, false}, {-5.0F, 1.0F, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.threshold << " " << c.lowestScore);
        DissimilarityScoreProcData data(c.threshold);
        data.addScoreInfo(c.lowestScore, 10, hex(0, 0));
        data.addScoreInfo(c.lowestScore + 30.0F, 10, hex(1, 0));
        EXPECT_EQ(data.isInformative(), c.informative);
    }
    EXPECT_EQ(DissimilarityScoreProcData(0.0F).getScoreThreshold(), std::numeric_limits<float>::lowest());
}

// A copy shares the maps with the record it was copied from.
TEST(DissimilarityScoreProcDataTest, CopiesShareTheMaps) {
    DissimilarityScoreProcData data(40.0F);
    const DissimilarityScoreProcData copy = data;
    data.addScoreInfo(3.0F, 10, hex(0, 0));
    EXPECT_EQ(copy.numHexWithScores(), 1);
    EXPECT_EQ(copy.getDissimilarityScoreHexDistribution(), data.getDissimilarityScoreHexDistribution());
}

}  // namespace
}  // namespace VelnoraCpp
