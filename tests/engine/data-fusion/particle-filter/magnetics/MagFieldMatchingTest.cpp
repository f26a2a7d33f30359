#include "engine/data-fusion/positioning-indoor/particle-filter/MagFieldMatching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "tests/support/LogText.h"
#include "tests/support/MagneticTestData.h"

namespace VelnoraCpp {
namespace {

using TestSupport::MagneticReference;
using TestSupport::makeMagneticMap;
using TestSupport::measuredSteps;
using TestSupport::particleOnPath;
using TestSupport::straightPath;

// A field that varies along the path: 40 + (7 i mod 5) at hex (i, 0).
float fieldAt(int32_t i) { return 40.0F + static_cast<float>((i * 7) % 5); }

// Valid references on the hexes (0, 0) to (19, 0) and on their neighbours one row up and down.
std::unique_ptr<LevelMagneticMap> corridorMap() {
    std::vector<MagneticReference> references;
    for (int32_t i = 0; i < 20; ++i) {
        references.push_back({HexCube(i, 0), fieldAt(i)});
        references.push_back({HexCube(i, 1), fieldAt(i) + 3.0F});
        references.push_back({HexCube(i, -1), fieldAt(i) - 3.0F});
    }
    return makeMagneticMap(references);
}

// What the phone measured walking the hexes (first, 0) to (first + count - 1, 0), plus an offset.
std::vector<float> walkMeasurements(int32_t first, int32_t count, float offset) {
    std::vector<float> values;
    for (int32_t i = first; i < first + count; ++i) values.push_back(fieldAt(i) + offset);
    return values;
}

// Expects the two records to hold the same particles and the same hex scores, counts and point counts.
void expectSameRecord(const DissimilarityScoreProcData& a, const DissimilarityScoreProcData& b) {
    EXPECT_EQ(a.numParticlesInDistribution(), b.numParticlesInDistribution());
    for (const auto& [id, logProb] : *a.getParticleCumCurrentLogProbDistribution()) {
        ASSERT_TRUE(b.getParticleCumCurrentLogProbDistribution()->count(id)) << id;
        EXPECT_EQ(b.getParticleCumCurrentLogProbDistribution()->at(id).get(), logProb.get()) << id;
        EXPECT_TRUE(*b.getParticleToHexMapping()->at(id) == *a.getParticleToHexMapping()->at(id)) << id;
    }
    ASSERT_EQ(a.numHexWithScores(), b.numHexWithScores());
    for (const auto& [hex, score] : *a.getDissimilarityScoreHexDistribution()) {
        SCOPED_TRACE(hex->toString());
        ASSERT_TRUE(b.getDissimilarityScoreHexDistribution()->count(hex));
        EXPECT_EQ(b.getDissimilarityScoreHexDistribution()->at(hex), score);
        EXPECT_EQ(b.getCountHexDistribution()->at(hex), a.getCountHexDistribution()->at(hex));
        EXPECT_EQ(b.getScoreNumPtsHexDistribution()->at(hex), a.getScoreNumPtsHexDistribution()->at(hex));
    }
}

class MagFieldMatchingTest : public ::testing::Test {
  protected:
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override { AlgorithmParams::resetForTesting(); }
};

TEST_F(MagFieldMatchingTest, ScoringDataMarksHexesWithValidReferences) {
    const auto map = makeMagneticMap({{HexCube(0, 0), 41.0F, 2.0F},
                                      {HexCube(1, 0), 42.0F, 2.0F, PositioningProto::MAG_HEX_STATUS_0},
                                      {HexCube(2, 0), 43.0F, 2.0F, PositioningProto::MAG_HEX_STATUS_2}});
    const auto particle = particleOnPath(straightPath(0, 4));
    const auto scoring = MagFieldMatching::genParticleScoringData(*particle, *map);
    ASSERT_NE(scoring, nullptr);
    ASSERT_EQ(scoring->size(), 4U);
    EXPECT_EQ((*scoring)[0].status_, ParticleScoringDataStatus::ValidMapReference);
    EXPECT_FLOAT_EQ(*(*scoring)[0].mag_, 41.0F);
    EXPECT_FLOAT_EQ(*(*scoring)[0].sd_, 2.0F);
    EXPECT_EQ((*scoring)[1].status_, ParticleScoringDataStatus::NoValidMapReference);  // status 0
    EXPECT_FALSE((*scoring)[1].mag_);
    EXPECT_EQ((*scoring)[2].status_, ParticleScoringDataStatus::ValidMapReference);
    EXPECT_EQ((*scoring)[3].status_, ParticleScoringDataStatus::NoValidMapReference);  // not in the map
    EXPECT_DOUBLE_EQ((*scoring)[3].timestamp_, 2500.0);

    EXPECT_EQ(MagFieldMatching::genParticleScoringData(*particleOnPath({}), *map), nullptr);
    auto noHex = particleOnPath(straightPath(0, 2));
    noHex->addHistoryPoint(ParticleHistoryPoint(5000.0, Mercator(0.0, 0.0)));
    EXPECT_EQ(MagFieldMatching::genParticleScoringData(*noHex, *map), nullptr);
}

// A particle on the walked path: its current hex scores 0 (the measurements are the map's plus a
// constant), the hex it came from gets the backward score, and the hexes ahead the forward ones.
TEST_F(MagFieldMatchingTest, ScoresTheCurrentHexAndItsPerturbations) {
    const auto map = corridorMap();
    ThreadSafe<DissimilarityScoreProcData> collector(DissimilarityScoreProcData(40.0F));
    auto particle = particleOnPath(straightPath(0, 12));
    particle->update(ParticleProbType::MagneticRelative, LogProb(-0.7F));
    MagFieldMatching::processMagneticScores(collector, particle, *map,
                                            measuredSteps(walkMeasurements(1, 11, 4.0F)));
    const DissimilarityScoreProcData data = collector.get();
    const auto id = static_cast<int32_t>(particle->getParticleId());
    EXPECT_EQ(data.numParticlesInDistribution(), 1);
    EXPECT_FLOAT_EQ(data.getParticleCumCurrentLogProbDistribution()->at(id).get(), -0.7F);
    const auto scores = data.getDissimilarityScoreHexDistribution();
    ASSERT_TRUE(scores->count(std::make_shared<HexCube>(11, 0)));
    EXPECT_NEAR(scores->at(std::make_shared<HexCube>(11, 0)), 0.0F, 1e-4F);
    EXPECT_EQ(data.getScoreNumPtsHexDistribution()->at(std::make_shared<HexCube>(11, 0)), 11);
    ASSERT_TRUE(scores->count(std::make_shared<HexCube>(10, 0)));  // backward (and perhaps forward)
    // Forward: the neighbours of (11, 0) that are not neighbours of (10, 0), and (11, 0) itself, at most
    // perturbation_level + 1 = 3 of them; (11, 0) is counted twice when it is among them.
    int forward = 0;
    for (const auto& [hex, count] : *data.getCountHexDistribution()) {
        if (!(*hex == HexCube(11, 0)) && !(*hex == HexCube(10, 0))) ++forward;
    }
    EXPECT_GE(forward, 2);
    EXPECT_LE(data.numHexWithScores(), 2 + 3);
    EXPECT_TRUE(data.isInformative());
}

TEST_F(MagFieldMatchingTest, PerturbationLevelZeroScoresOnlyTheCurrentHex) {
    AlgorithmParams::MagneticProcessingParams::perturbation_level = 0;
    const auto map = corridorMap();
    ThreadSafe<DissimilarityScoreProcData> collector(DissimilarityScoreProcData(40.0F));
    MagFieldMatching::processMagneticScores(collector, particleOnPath(straightPath(0, 12)), *map,
                                            measuredSteps(walkMeasurements(1, 11, 0.0F)));
    const DissimilarityScoreProcData data = collector.get();
    EXPECT_EQ(data.numHexWithScores(), 1);
    EXPECT_EQ(data.getCountHexDistribution()->at(std::make_shared<HexCube>(11, 0)), 1);
}

// A particle that stayed in its hex for the last point still looks ahead from the hex it came from:
// hexes are compared by coordinates, not by object.
TEST_F(MagFieldMatchingTest, ForwardCandidatesComeFromTheLastDifferentHex) {
    const auto map = corridorMap();
    ThreadSafe<DissimilarityScoreProcData> collector(DissimilarityScoreProcData(40.0F));
    std::vector<HexCube> path = straightPath(0, 11);
    path.push_back(HexCube(10, 0));  // stayed
    MagFieldMatching::processMagneticScores(collector, particleOnPath(path), *map,
                                            measuredSteps(walkMeasurements(1, 11, 0.0F)));
    const DissimilarityScoreProcData data = collector.get();
    bool ahead = false;
    for (const auto& [hex, score] : *data.getDissimilarityScoreHexDistribution()) {
        if (hex->distanceFrom(HexCube(10, 0)) == 1 && !(*hex == HexCube(9, 0))) ahead = true;
    }
    EXPECT_TRUE(ahead);
}

// Particles that cannot be scored are still in the distribution, except those without a current hex;
// a short history gives no score.
TEST_F(MagFieldMatchingTest, UnscoredParticlesStayInTheDistribution) {
    const auto map = corridorMap();
    ThreadSafe<DissimilarityScoreProcData> collector(DissimilarityScoreProcData(40.0F));
    std::vector<HexCube> offMap = straightPath(0, 11);
    offMap.push_back(HexCube(50, 50));
    ::testing::internal::CaptureStdout();
    MagFieldMatching::processMagneticScores(collector, particleOnPath(offMap), *map,
                                            measuredSteps(walkMeasurements(1, 11, 0.0F)));
    // 9 usable steps with min_history 10: no score.
    MagFieldMatching::processMagneticScores(collector, particleOnPath(straightPath(0, 10)), *map,
                                            measuredSteps(walkMeasurements(1, 9, 0.0F)));
    MagFieldMatching::processMagneticScores(collector, particleOnPath({}), *map,
                                            measuredSteps(walkMeasurements(1, 9, 0.0F)));
    const std::string log = ::testing::internal::GetCapturedStdout();
    const DissimilarityScoreProcData data = collector.get();
    EXPECT_EQ(data.numParticlesInDistribution(), 2);
    EXPECT_EQ(data.numHexWithScores(), 0);
    EXPECT_EQ(TestSupport::countOf(log, "no particle_scoring_datas available"), 1U);
}

// Consecutive particles on one thread share its scoring buffers: a particle that gets no score of its
// own adds none of the scores of the particle before it.
TEST_F(MagFieldMatchingTest, AParticleAddsOnlyItsOwnScores) {
    const auto map = corridorMap();
    const auto steps = measuredSteps(walkMeasurements(1, 11, 0.0F));
    std::vector<HexCube> offMap = straightPath(0, 11);
    offMap.push_back(HexCube(50, 50));
    ThreadSafe<DissimilarityScoreProcData> scored(DissimilarityScoreProcData(40.0F));
    MagFieldMatching::processMagneticScores(scored, particleOnPath(straightPath(0, 12)), *map, steps);
    ThreadSafe<DissimilarityScoreProcData> unscored(DissimilarityScoreProcData(40.0F));
    MagFieldMatching::processMagneticScores(unscored, particleOnPath(offMap), *map, steps);
    MagFieldMatching::processMagneticScores(unscored, particleOnPath(straightPath(0, 10)), *map,
                                            measuredSteps(walkMeasurements(1, 9, 0.0F)));
    EXPECT_GT(scored.get().numHexWithScores(), 0);
    EXPECT_EQ(unscored.get().numParticlesInDistribution(), 2);
    EXPECT_EQ(unscored.get().numHexWithScores(), 0);
}

// Many particles scored from several threads into one collector give the same record as one thread.
TEST_F(MagFieldMatchingTest, ConcurrentScoringMatchesSequentialScoring) {
    const auto map = corridorMap();
    const auto steps = measuredSteps(walkMeasurements(1, 11, 2.0F));
    std::vector<std::shared_ptr<BaseParticle>> particles;
    for (int32_t k = 0; k < 200; ++k) {
        std::vector<HexCube> path;
        for (int32_t i = 0; i < 12; ++i) path.emplace_back(i % 20, (k % 3) - 1);
        particles.push_back(particleOnPath(path));
    }
    ThreadSafe<DissimilarityScoreProcData> sequential(DissimilarityScoreProcData(40.0F));
    for (const auto& p : particles) MagFieldMatching::processMagneticScores(sequential, p, *map, steps);
    ThreadSafe<DissimilarityScoreProcData> concurrent(DissimilarityScoreProcData(40.0F));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < particles.size(); i += 4) {
                MagFieldMatching::processMagneticScores(concurrent, particles[i], *map, steps);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(sequential.get().numParticlesInDistribution(), 200);
    expectSameRecord(sequential.get(), concurrent.get());
}

// The updater's pooled scoring enters every particle's part in the set's order: the same record on four
// workers as on one, and as scoring the particles one by one, unscored and missing particles included.
TEST_F(MagFieldMatchingTest, PooledScoringGivesTheRecordOfOneByOneScoringWhateverTheWorkers) {
    const auto map = corridorMap();
    const auto steps = measuredSteps(walkMeasurements(1, 11, 2.0F));
    BaseParticle::Particles particles;
    for (int32_t k = 0; k < 301; ++k) {
        std::vector<HexCube> path;
        // Paths that end on the same hexes with equal scores, so that ties are kept by the first entry.
        for (int32_t i = 0; i < 12; ++i) path.emplace_back((i + k % 5) % 20, (k % 3) - 1);
        if (k % 17 == 0) path.push_back(HexCube(50, 50));  // off the map: entered without scores
        if (k % 23 == 0) path.resize(4);                   // too short to score
        particles.push_back(k % 41 == 0 ? nullptr : particleOnPath(path));
    }
    ThreadSafe<DissimilarityScoreProcData> oneByOne(DissimilarityScoreProcData(40.0F));
    for (const auto& p : particles) MagFieldMatching::processMagneticScores(oneByOne, p, *map, steps);

    PFUpdateFunctions<ParticleMaxProb> updater;
    std::vector<DissimilarityScoreProcData> pooled;
    for (const unsigned limit : {1U, 4U}) {
        Current::thread_limit = limit;
        pooled.push_back(updater.collectMagneticScores(particles, *map, steps, 40.0F));
    }
    Current::thread_limit = 0;
    EXPECT_GT(oneByOne.get().numHexWithScores(), 0);
    for (const DissimilarityScoreProcData& record : pooled) expectSameRecord(oneByOne.get(), record);
}

}  // namespace
}  // namespace VelnoraCpp
