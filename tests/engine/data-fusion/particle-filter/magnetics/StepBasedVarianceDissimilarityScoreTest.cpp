#include "engine/data-fusion/positioning-indoor/particle-filter/StepBasedVarianceDissimilarityScore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/mag-field/models/MagneticData.h"
#include "tests/support/LogText.h"
#include "tests/support/MagneticTestData.h"

namespace VelnoraCpp {
namespace {

using Score = StepBasedVarianceDissimilarityScore;
using Values = std::vector<std::optional<float>>;
using TestSupport::countOf;
using TestSupport::measuredSteps;

Values present(const std::vector<float>& values) { return Values(values.begin(), values.end()); }

// n path points: valid references with the given magnitudes (sd 1), or none where the magnitude is NaN.
std::vector<ParticleScoringData> scoringPoints(const std::vector<float>& magnitudes, double t0 = 1000.0,
                                               double dt = 500.0) {
    std::vector<ParticleScoringData> points;
    for (std::size_t i = 0; i < magnitudes.size(); ++i) {
        const double time = t0 + dt * static_cast<double>(i);
        auto hex = std::make_shared<HexCube>(static_cast<int32_t>(i), 0);
        if (std::isnan(magnitudes[i])) {
            points.emplace_back(time, std::nullopt, std::nullopt, hex,
                                ParticleScoringDataStatus::NoValidMapReference);
        } else {
            points.emplace_back(time, magnitudes[i], 1.0F, hex, ParticleScoringDataStatus::ValidMapReference);
        }
    }
    return points;
}

class StepBasedVarianceDissimilarityScoreTest : public ::testing::Test {
  protected:
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override { AlgorithmParams::resetForTesting(); }
};

// Weighted variance of the differences: weights 1 / max(0.05, s^2), or 1 / (that + sigma^2) with the
// map's uncertainty; a constant offset costs nothing.
TEST_F(StepBasedVarianceDissimilarityScoreTest, ScoresTheSpreadOfTheDifferences) {
    struct Case {
        std::string name;
        std::vector<float> measMean, measSd;
        Values mapMean, mapSd;
        bool account;
        std::optional<float> score;
    };
    const Case cases[] = {
        {"constant offset", {45, 47, 41}, {1, 1, 1}, present({40, 42, 36}), present({1, 1, 1}), false, 0.0F},
        {"differences 0 and 2", {40, 44}, {1, 1}, present({40, 42}), present({3, 3}), false, 1.0F},
        // Weights 1/(1+3) and 1/(1+1): W = 0.75, A = 1, B = 2: 2 / 0.75 - 1 / 0.5625.
        {"map uncertainty",
         {40, 44},
         {1, 1},
         present({40, 42}),
         present({std::sqrt(3.0F), 1}),
         true,
         2.0F / 0.75F - 1.0F / 0.5625F},
        // A tiny measured spread is raised to variance 0.05: weights 20 each.
        {"smallest variance", {40, 44}, {0, 0}, present({40, 42}), present({1, 1}), false, 1.0F},
        {"steps without map values are left out",
         {40, 99, 44},
         {1, 1, 1},
         {40.0F, std::nullopt, 42.0F},
         {1.0F, std::nullopt, 1.0F},
         false,
         1.0F},
        {"no map values at the last step",
         {40, 44},
         {1, 1},
         {40.0F, std::nullopt},
         {1.0F, std::nullopt},
         false,
         std::nullopt},
        {"lengths differ", {40, 44}, {1}, present({40, 42}), present({1, 1}), false, std::nullopt},
        {"infinite measurement",
         {40, INFINITY},
         {1, 1},
         present({40, 42}),
         present({1, 1}),
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto score =
            Score::calculateScore(3, c.measMean, c.measSd, c.mapMean, c.mapSd, c.account, false);
        ASSERT_EQ(score.has_value(), c.score.has_value());
        if (score) {
            EXPECT_NEAR(*score, *c.score, 1e-5F);
        }
    }
}

// One step behind: measured step i against map step i - 1, the oldest measured step unused. One step
// ahead: measured step i against map step i + 1 and the last one against the candidate.
TEST_F(StepBasedVarianceDissimilarityScoreTest, PerturbationsShiftThePath) {
    const std::vector<float> sd{1, 1, 1};
    const Values mapSd = present({1, 1, 1});
    const auto backward = Score::calculateScoreBackwardPerturbation(
        1, {500, 40, 42}, sd, present({40, 42, 77}), mapSd, false, false);
    ASSERT_TRUE(backward);
    EXPECT_NEAR(*backward, 0.0F, 1e-5F);
    EXPECT_FALSE(Score::calculateScoreBackwardPerturbation(1, {40, 42, 44}, sd, {40.0F, std::nullopt, 44.0F},
                                                           {1.0F, std::nullopt, 1.0F}, false, false));
    EXPECT_FALSE(
        Score::calculateScoreBackwardPerturbation(1, {40}, {1}, present({40}), present({1}), false, false));
    const auto forward = Score::calculateScoreForwardPerturbation(1, {42, 44, 46}, sd, present({0, 42, 44}),
                                                                  mapSd, 46.0F, 1.0F, false, false);
    ASSERT_TRUE(forward);
    EXPECT_NEAR(*forward, 0.0F, 1e-5F);
}

TEST_F(StepBasedVarianceDissimilarityScoreTest, ConsistentMapsHaveOneRunOfPairedValues) {
    struct Case {
        std::string name;
        Values mean, sd;
        bool consistent;
    };
    const std::optional<float> none;
    const Case cases[] = {
        {"all present", present({1, 2}), present({1, 1}), true},
        {"one run in the middle", {none, 1.0F, 2.0F, none}, {none, 1.0F, 1.0F, none}, true},
        {"two runs", {1.0F, none, 2.0F}, {1.0F, none, 1.0F}, false},
        {"unpaired value", {1.0F, 2.0F}, {1.0F, none}, false},
        {"nothing", {none}, {none}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Score::testConsistency(c.mean, c.sd), c.consistent);
    }
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(
        Score::calculateScore(1, {1, 2, 3}, {1, 1, 1}, {1.0F, none, 3.0F}, {1.0F, none, 1.0F}, false, true));
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(), "PROBLEM!! testConsistency failed"), 1U);
}

// Measured magnitudes that are the map's plus a constant score exactly 0, which dumps the raw inputs; the
// backward score counts one step less.
TEST_F(StepBasedVarianceDissimilarityScoreTest, CalculateAllScoresEveryInput) {
    std::vector<float> map;
    for (int i = 0; i < 12; ++i) map.push_back(40.0F + static_cast<float>((i * 7) % 5));
    std::vector<float> measured;
    for (std::size_t i = 1; i < map.size(); ++i) measured.push_back(map[i] + 5.0F);  // the last 11 steps
    const auto points = scoringPoints(map);
    const auto steps = measuredSteps(measured, 1.0F, 1500.0);
    const auto current = points.back().hex_;
    const std::vector<DissimilarityScoreInput> inputs{
        {DissimilarityScorePerturbationStatus::None, std::nullopt, std::nullopt, current},
        {DissimilarityScorePerturbationStatus::Backward, std::nullopt, std::nullopt, points[10].hex_},
        {DissimilarityScorePerturbationStatus::Forward, std::nullopt, std::nullopt, current},  // no values
        {DissimilarityScorePerturbationStatus::Forward, 45.0F, 1.0F, std::make_shared<HexCube>(12, 0)},
    };
    ::testing::internal::CaptureStdout();
    const auto outputs = Score::calculateAll(7, steps, points, 11, inputs, false);
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->size(), 3U);
    EXPECT_FLOAT_EQ((*outputs)[0].score_, 0.0F);
    EXPECT_EQ((*outputs)[0].num_pts_, 11);
    EXPECT_TRUE(*(*outputs)[0].hex_ == *current);
    EXPECT_GT((*outputs)[1].score_, 0.0F);
    EXPECT_EQ((*outputs)[1].num_pts_, 10);
    EXPECT_EQ((*outputs)[2].num_pts_, 11);
    EXPECT_GE(countOf(log, "PROBLEM!! raw collected data (7, "), 11U) << log;
    EXPECT_GE(countOf(log, "VARIANCE score (unperturbed). (7, 0.000, 11)"), 1U) << log;
}

// Steps whose hex has no valid reference take values interpolated between valid points; one before the
// first valid point takes none and does not count. 9 usable steps against min_history 10 give nothing.
TEST_F(StepBasedVarianceDissimilarityScoreTest, CountsOnlyStepsWithMapValues) {
    // Points 0 and 1 have no reference; 2..11 are valid except 6, which lies between valid neighbours.
    std::vector<float> map{NAN, NAN, 40, 41, 42, 43, NAN, 45, 46, 47, 48, 49};
    const auto points = scoringPoints(map);
    const std::vector<DissimilarityScoreInput> inputs{
        {DissimilarityScorePerturbationStatus::None, std::nullopt, std::nullopt, points.back().hex_}};
    // The last 11 steps: points 1..11, of which point 1 gets no values: 10 usable steps.
    std::vector<float> measured{0, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    const auto steps = measuredSteps(measured, 1.0F, 1500.0);
    const auto outputs = Score::calculateAll(1, steps, points, 11, inputs, false);
    ASSERT_NE(outputs, nullptr);
    ASSERT_EQ(outputs->size(), 1U);
    EXPECT_EQ((*outputs)[0].num_pts_, 10);
    EXPECT_NEAR((*outputs)[0].score_, 0.0F, 1e-4F);  // the interpolated 44 matches
    // Only the last 10 steps (points 2..11) but with point 2 dropped as well: 9 usable steps.
    map[2] = NAN;
    const auto fewer = scoringPoints(map);
    EXPECT_EQ(Score::calculateAll(1, steps, fewer, 11, inputs, false), nullptr);
}

TEST_F(StepBasedVarianceDissimilarityScoreTest, BrokenMeasurementsGiveNoScores) {
    std::vector<float> map(12, 40.0F);
    const auto points = scoringPoints(map);
    const std::vector<DissimilarityScoreInput> inputs{
        {DissimilarityScorePerturbationStatus::None, std::nullopt, std::nullopt, points.back().hex_}};
    auto steps = measuredSteps(std::vector<float>(11, 41.0F));
    EXPECT_NE(Score::calculateAll(1, steps, points, 11, inputs, false), nullptr);
    EXPECT_EQ(Score::calculateAll(1, steps, points, 12, inputs, false), nullptr);  // too few steps
    EXPECT_EQ(Score::calculateAll(1, steps, points, -1, inputs, false), nullptr);
    auto nanSteps = steps;
    nanSteps[4] = std::make_shared<MagneticData>(NAN, 1.0F, 0.0F, 1, 0.0, 0.0F);
    EXPECT_EQ(Score::calculateAll(1, nanSteps, points, 11, inputs, false), nullptr);
    auto nullSteps = steps;
    nullSteps[4] = nullptr;
    EXPECT_EQ(Score::calculateAll(1, nullSteps, points, 11, inputs, false), nullptr);
    auto nanMap = points;
    nanMap[3].sd_ = NAN;
    EXPECT_EQ(Score::calculateAll(1, steps, nanMap, 11, inputs, false), nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
