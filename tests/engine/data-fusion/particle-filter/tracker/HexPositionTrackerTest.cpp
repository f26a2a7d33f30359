#include "engine/data-fusion/positioning-indoor/particle-filter/HexPositionTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/EngineClock.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::shared_ptr<BaseParticle> particleAt(double x, double y) {
    return std::make_shared<ParticleMaxProb>(x, y, 0.0F, 1.0F);
}

// `n` particles drawn around (x, y) with the standard deviation `sd` (map metres), from a seeded engine.
BaseParticle::Particles cloud(double x, double y, double sd, int n, uint32_t seed) {
    std::mt19937 engine(seed);
    std::normal_distribution<double> normal(0.0, sd);
    BaseParticle::Particles particles;
    for (int i = 0; i < n; ++i) {
        const double dx = normal(engine);
        const double dy = normal(engine);
        particles.push_back(particleAt(x + dx, y + dy));
    }
    return particles;
}

BaseParticle::Particles join(const BaseParticle::Particles& a, const BaseParticle::Particles& b) {
    BaseParticle::Particles all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

bool isFinite(const PositionWeight& candidate) {
    return std::isfinite(candidate.getX()) && std::isfinite(candidate.getY()) &&
           std::isfinite(candidate.getVarX()) && std::isfinite(candidate.getVarY()) &&
           std::isfinite(candidate.getCovXY()) && std::isfinite(candidate.getWeight());
}

// The same selection and the same candidates, bit for bit.
void expectSameEstimate(const FusedPositionEstimate& actual, const FusedPositionEstimate& expected) {
    EXPECT_EQ(actual.curPeakIndex, expected.curPeakIndex);
    ASSERT_EQ(actual.weightedPositions.size(), expected.weightedPositions.size());
    for (size_t k = 0; k < actual.weightedPositions.size(); ++k) {
        const PositionWeight& a = *actual.weightedPositions[k];
        const PositionWeight& e = *expected.weightedPositions[k];
        EXPECT_EQ(a.getX(), e.getX());
        EXPECT_EQ(a.getY(), e.getY());
        EXPECT_EQ(a.getVarX(), e.getVarX());
        EXPECT_EQ(a.getVarY(), e.getVarY());
        EXPECT_EQ(a.getCovXY(), e.getCovXY());
        EXPECT_EQ(a.getWeight(), e.getWeight());
    }
}

// The distance and weight of the blend line "dist = D m, other_wt = W"; nullopt without one.
std::optional<std::pair<float, float>> blendLine(const std::string& log) {
    const size_t at = log.find("dist = ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    float d = 0.0F;
    float w = 0.0F;
    if (std::sscanf(log.c_str() + at, "dist = %f m, other_wt = %f", &d, &w) != 2) {
        return std::nullopt;
    }
    return std::make_pair(d, w);
}

class HexPositionTrackerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        Current::thread_limit = 1;
        TestSupport::resetMapData();
        clock_.emplace(TestSupport::kManualStartUnix_ms);
    }
    void TearDown() override {
        clock_.reset();
        TestSupport::resetMapData();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
    }

    // One cycle with its log.
    std::shared_ptr<FusedPositionEstimate> estimate(HexPositionTracker& tracker,
                                                    const BaseParticle::Particles& particles,
                                                    std::string* log = nullptr) {
        testing::internal::CaptureStdout();
        auto result = tracker.estimate(-1, -1, -1, particles);
        const std::string text = testing::internal::GetCapturedStdout();
        if (log != nullptr) {
            *log = text;
        }
        return result;
    }

    std::optional<ManualClock> clock_;
};

TEST_F(HexPositionTrackerTest, FirstCycleCannotTrackAndTheNextOneTracksFromItsPeak) {
    HexPositionTracker tracker;
    const BaseParticle::Particles particles = cloud(20.0, 25.0, 1.0, 500, 1);

    std::string log;
    const auto first = estimate(tracker, particles, &log);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->weightedPositions.size(), 1u);
    EXPECT_EQ(first->curPeakIndex, 0u);
    EXPECT_FLOAT_EQ(first->weightedPositions[0]->getWeight(), 1.0F);
    EXPECT_EQ(countOf(log, "COULD NOT TRACK"), 1u);
    EXPECT_EQ(countOf(log, "RESET Position Tracker"), 1u);
    // The max-density fit sits on the first peak's centre.
    ASSERT_FALSE(tracker.getPeaks().empty());
    const Mercator top = tracker.getPeaks().front().first->toMercator(tracker.getHexGridParams());
    EXPECT_DOUBLE_EQ(first->weightedPositions[0]->getX(), top.getX());
    EXPECT_DOUBLE_EQ(first->weightedPositions[0]->getY(), top.getY());
    EXPECT_LT(std::hypot(top.getX() - 20.0, top.getY() - 25.0), 1.0);

    // The reset seeded the memory with the peak's particles, so the same cloud is tracked next time: the
    // max-density candidate on the same peak, the predicted-motion one at the mean of those particles.
    const BaseParticle::Particles peakParticles =
        tracker.getHexToParticles().at(*tracker.getPeaks().front().first);
    double sumX = 0.0;
    double sumY = 0.0;
    for (const auto& particle : peakParticles) {
        sumX += particle->getX();
        sumY += particle->getY();
    }
    const auto second = estimate(tracker, particles, &log);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->weightedPositions.size(), 2u);
    EXPECT_EQ(countOf(log, "COULD NOT TRACK"), 0u);
    EXPECT_EQ(countOf(log, "EOP ------------------"), 1u);
    EXPECT_DOUBLE_EQ(second->weightedPositions[0]->getX(), top.getX());
    EXPECT_DOUBLE_EQ(second->weightedPositions[0]->getY(), top.getY());
    EXPECT_NEAR(second->weightedPositions[1]->getX(), sumX / peakParticles.size(), 1e-9);
    EXPECT_NEAR(second->weightedPositions[1]->getY(), sumY / peakParticles.size(), 1e-9);
    for (const auto& candidate : second->weightedPositions) {
        EXPECT_TRUE(isFinite(*candidate));
    }
}

// A cloud along a corridor that walks on by a fraction of a hexagon each cycle, as a step moves the
// particles: the predicted-motion candidate walks with it. (Tracked by the hexagon that holds most of the
// tracked particles, it stood still: each cycle most of them were still in last cycle's hexagon.)
TEST_F(HexPositionTrackerTest, TheTrackedCandidateWalksOnWithTheCloud) {
    // 1000 particles spread evenly over 40 m of a 2 m wide corridor.
    BaseParticle::Particles particles;
    for (int i = 0; i < 1000; ++i) particles.push_back(particleAt(0.04 * i, 24.0 + 0.2 * (i % 11)));

    constexpr double kStep = 0.3;
    constexpr int kCycles = 20;
    HexPositionTracker tracker;
    ASSERT_NE(estimate(tracker, particles), nullptr);
    std::vector<double> predictedX;
    std::vector<uint64_t> selected;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        for (const auto& particle : particles) particle->setX(particle->getX() + kStep);
        const auto result = estimate(tracker, particles);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->weightedPositions.size(), 2u);
        predictedX.push_back(result->weightedPositions[1]->getX());
        selected.push_back(result->curPeakIndex);
    }
    // The cloud is even along the corridor, so the max-density candidate may win a cycle (and the
    // tracking restarts from its peak). From the cycle after the last such win on, the predicted-motion
    // candidate is selected and moves by the step, give or take the particles that join and leave the
    // tracked neighbourhood.
    const size_t lastMax = static_cast<size_t>(
        std::distance(selected.begin(), std::find(selected.rbegin(), selected.rend(), 0u).base()));
    ASSERT_LE(lastMax + 2, kCycles - 10u) << "too few tracked cycles";
    for (size_t i = lastMax + 2; i < predictedX.size(); ++i) {
        EXPECT_EQ(selected[i], 1u) << "cycle " << i + 1;
        EXPECT_NEAR(predictedX[i] - predictedX[i - 1], kStep, 0.1) << "cycle " << i + 1;
    }
}

TEST_F(HexPositionTrackerTest, SetsWithoutAFiniteParticleGiveNoEstimate) {
    struct Case {
        const char* name;
        BaseParticle::Particles particles;
    };
    const Case cases[] = {
        {"empty", {}},
        {"only null", {nullptr, nullptr}},
        {"NaN", {particleAt(kNaN, 1.0), particleAt(1.0, kNaN)}},
        {"infinite", {particleAt(kInf, 1.0), particleAt(1.0, -kInf), nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HexPositionTracker tracker;
        std::string log;
        EXPECT_EQ(estimate(tracker, c.particles, &log), nullptr);
        EXPECT_EQ(countOf(log, "Unable to estimate position due to null or empty particle set"), 1u);
        EXPECT_EQ(countOf(log, "RESET Position Tracker"), 1u);
    }
}

// Ids only name particles: the same walk with the ids handed out in the reverse order (which the tracker
// cannot merge in input order) gives the same candidates, bit for bit.
TEST_F(HexPositionTrackerTest, TheCandidatesDoNotDependOnTheOrderOfTheIds) {
    const auto walk = [this](bool reversedIds) {
        BaseParticle::Particles particles;
        for (uint32_t i = 0; i < 1000; ++i) {
            particles.push_back(std::make_shared<ParticleMaxProb>(0.04 * i, 24.0 + 0.2 * (i % 11), 0.0F, 1.0F,
                                                                  reversedIds ? 5000 - i : 1000 + i));
        }
        HexPositionTracker tracker;
        std::vector<std::shared_ptr<FusedPositionEstimate>> results;
        for (int cycle = 0; cycle < 12; ++cycle) {
            for (const auto& particle : particles) particle->setX(particle->getX() + 0.3);
            results.push_back(estimate(tracker, particles));
        }
        return results;
    };
    const auto ascending = walk(false);
    const auto descending = walk(true);
    size_t tracked = 0;
    for (size_t i = 0; i < ascending.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(ascending[i], nullptr);
        ASSERT_NE(descending[i], nullptr);
        tracked += ascending[i]->curPeakIndex == 1u ? 1 : 0;
        expectSameEstimate(*descending[i], *ascending[i]);
    }
    EXPECT_GT(tracked, 2u) << "the walk should follow the predicted-motion candidate";
}

TEST_F(HexPositionTrackerTest, NonFiniteParticlesAreLeftOutOfTheBins) {
    const BaseParticle::Particles finite = cloud(12.0, 30.0, 1.5, 300, 2);
    BaseParticle::Particles mixed;
    for (size_t i = 0; i < finite.size(); ++i) {
        mixed.push_back(finite[i]);
        if (i % 50 == 0) {
            mixed.push_back(particleAt(kNaN, 30.0));
            mixed.push_back(particleAt(12.0, kInf));
            mixed.push_back(nullptr);
        }
    }
    HexPositionTracker clean;
    HexPositionTracker dirty;
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const auto expected = estimate(clean, finite);
        const auto actual = estimate(dirty, mixed);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(actual, nullptr);
        ASSERT_EQ(actual->weightedPositions.size(), expected->weightedPositions.size());
        for (size_t i = 0; i < actual->weightedPositions.size(); ++i) {
            EXPECT_EQ(actual->weightedPositions[i]->getX(), expected->weightedPositions[i]->getX());
            EXPECT_EQ(actual->weightedPositions[i]->getY(), expected->weightedPositions[i]->getY());
            EXPECT_EQ(actual->weightedPositions[i]->getVarX(), expected->weightedPositions[i]->getVarX());
            EXPECT_EQ(actual->weightedPositions[i]->getVarY(), expected->weightedPositions[i]->getVarY());
        }
        size_t binned = 0;
        for (const auto& [hex, members] : dirty.getHexToParticles()) {
            binned += members.size();
        }
        EXPECT_EQ(binned, finite.size());
    }
}

TEST_F(HexPositionTrackerTest, NoPositiveHexagonSizeGivesNoEstimate) {
    for (const float scale : {0.0F, -1.0F, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        Current::real_to_map_scf = scale;
        HexPositionTracker tracker;
        EXPECT_EQ(estimate(tracker, cloud(5.0, 5.0, 1.0, 100, 3)), nullptr);
    }
}

TEST_F(HexPositionTrackerTest, ReBinningBoundsTheOccupiedHexagonsAndKeepsEveryParticleOnce) {
    // Ten particles near the centre of each of 200 hexagons of a 1.5 m grid.
    const HexGridParams grid(Mercator(0.0, 0.0), 1.5F, 0.0F);
    std::vector<HexCube> hexes = HexCube().getHexSpiral(8);
    hexes.resize(200);
    BaseParticle::Particles particles;
    for (const HexCube& hex : hexes) {
        const Mercator centre = hex.toMercator(grid);
        for (int k = 0; k < 10; ++k) {
            particles.push_back(particleAt(centre.getX() + 0.05 * (k - 5), centre.getY() + 0.03 * (k - 5)));
        }
    }
    ASSERT_EQ(HexPositionTracker::populateHexToParticleMap(particles, grid).size(), 200u);

    HexPositionTracker tracker;
    testing::internal::CaptureStdout();
    tracker.preProcessParticles(particles, 1.5F, Mercator(0.0, 0.0));
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_LE(tracker.getHexMap().size(), 89u);
    EXPECT_GT(tracker.getHexGridParams().getSize(), 1.5F);
    EXPECT_EQ(countOf(log, "bin_count (after re-binning)"), 1u);
    HexPositionTracker::ParticleIdSet seen;
    size_t binned = 0;
    for (const auto& [hex, members] : tracker.getHexToParticles()) {
        const auto density = tracker.getHexMap().find(hex);
        ASSERT_NE(density, tracker.getHexMap().end());
        EXPECT_EQ(density->second, static_cast<float>(members.size()));
        for (const auto& particle : members) {
            EXPECT_EQ(particle->toHexCube(tracker.getHexGridParams()), hex);
            EXPECT_FALSE(seen.containsKey(particle->getParticleId()));
            seen.insert(particle->getParticleId());
            ++binned;
        }
    }
    EXPECT_EQ(binned, particles.size());
    EXPECT_EQ(tracker.getHexMap().size(), tracker.getHexToParticles().size());
}

TEST_F(HexPositionTrackerTest, ExtremeSpreadsEndWithAFiniteEstimateOrNone) {
    struct Case {
        const char* name;
        double spread;
    };
    for (const Case& c : {Case{"venue", 30.0}, Case{"country", 1e6}, Case{"huge", 1e15},
                          Case{"beyond float", 1e40}, Case{"one point", 0.0}}) {
        SCOPED_TRACE(c.name);
        HexPositionTracker tracker;
        BaseParticle::Particles particles;
        std::mt19937 engine(7);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        for (int i = 0; i < 2000; ++i) {
            particles.push_back(particleAt(c.spread * uniform(engine), c.spread * uniform(engine)));
        }
        for (int cycle = 0; cycle < 2; ++cycle) {
            const auto result = estimate(tracker, particles);
            if (result == nullptr) {
                continue;
            }
            EXPECT_LE(tracker.getHexMap().size(), 89u);
            for (const auto& candidate : result->weightedPositions) {
                ASSERT_NE(candidate, nullptr);
                EXPECT_TRUE(isFinite(*candidate));
            }
        }
    }
}

TEST(HexPositionTrackerBlendTest, BlendWeightFallsWithTheCandidateDistance) {
    struct Case {
        float distance;
        float weight;
    };
    for (const Case c : {Case{0.0F, 0.5F}, Case{1.0F, 0.5F}, Case{7.0F, 0.1F}, Case{10.0F, 0.0447F},
                         Case{20.0F, 0.0027F}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0F}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(HexPositionTracker::getCandidateBlendWeight(c.distance), c.weight, 5e-4F);
    }
}

// Cycle 1 sees cluster A alone (and seeds the memory); from cycle 2 on a larger cluster B stands 10 m
// east of A, and A loses particles from cycle 3 on, so that B's share of the two centre hexagons grows.
class BimodalTracking : public HexPositionTrackerTest {
  protected:
    void SetUp() override {
        HexPositionTrackerTest::SetUp();
        a_ = cloud(20.0, 25.0, 0.7, 400, 11);
        b_ = cloud(30.0, 25.0, 0.7, 800, 12);
    }

    struct Cycle {
        std::shared_ptr<FusedPositionEstimate> result;
        std::string log;
    };

    std::vector<Cycle> run(HexPositionTracker& tracker, int cycles) {
        std::vector<Cycle> out;
        out.push_back({estimate(tracker, a_), {}});
        for (int i = 1; i < cycles; ++i) {
            // From the third cycle on A keeps only its 30, then 15, then 5 particles nearest the point that
            // the last cycle selected (the centre of the hexagon the tracker follows), as if the others had
            // been resampled away.
            BaseParticle::Particles a = a_;
            if (i >= 2 && out.back().result != nullptr && out.back().result->getCurPeak() != nullptr) {
                const auto& followed = *out.back().result->getCurPeak();
                std::sort(a.begin(), a.end(), [&followed](const auto& p, const auto& q) {
                    return p->distance(followed) < q->distance(followed);
                });
                a.resize(i == 2 ? 30 : i == 3 ? 15 : 5);
            }
            Cycle cycle;
            cycle.result = estimate(tracker, join(a, b_), &cycle.log);
            out.push_back(std::move(cycle));
        }
        return out;
    }

    static double distanceTo(const PositionWeight& candidate, double x, double y) {
        return std::hypot(candidate.getX() - x, candidate.getY() - y);
    }

    BaseParticle::Particles a_;
    BaseParticle::Particles b_;
};

TEST_F(BimodalTracking, StaysOnTheTrackedModeUntilTheRivalIsTwiceAsLikely) {
    HexPositionTracker tracker;
    const std::vector<Cycle> cycles = run(tracker, 8);
    bool stayed = false;
    bool switched = false;
    for (size_t i = 1; i < cycles.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& result = cycles[i].result;
        ASSERT_NE(result, nullptr) << cycles[i].log;
        ASSERT_EQ(result->weightedPositions.size(), 2u) << cycles[i].log;
        const PositionWeight& max = *result->weightedPositions[0];
        const PositionWeight& predicted = *result->weightedPositions[1];
        EXPECT_LT(distanceTo(max, 30.0, 25.0), 1.5);
        EXPECT_EQ(countOf(cycles[i].log, "JumpResistance = 2.00"), 1u);
        // The compact clusters' ellipses are trustworthy, so only the resistance decides.
        const bool rivalTwiceAsLikely = max.getWeight() >= 2.0F * predicted.getWeight();
        EXPECT_EQ(result->curPeakIndex, rivalTwiceAsLikely ? 0u : 1u)
            << "p_max " << max.getWeight() << " p_mot " << predicted.getWeight();
        // The estimate follows A until the first max-density selection, and B from then on.
        switched = switched || result->curPeakIndex == 0u;
        stayed = stayed || !switched;
        const PositionWeight& selected = *result->getCurPeak();
        EXPECT_LT(switched ? distanceTo(selected, 30.0, 25.0) : distanceTo(selected, 20.0, 25.0), 1.5);
        // The blend line agrees with the candidates' distance (the engine's factor: no property known).
        const auto blend = blendLine(cycles[i].log);
        ASSERT_TRUE(blend.has_value());
        EXPECT_NEAR(blend->first, max.distance(predicted), 0.01F);
        EXPECT_NEAR(blend->second, HexPositionTracker::getCandidateBlendWeight(blend->first), 0.006F);
    }
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(switched) << cycles.back().log;
}

TEST_F(BimodalTracking, BlendDistanceIsInRealMetres) {
    Current::map_to_real_scf = 0.8F;
    Current::real_to_map_scf = 1.25F;
    HexPositionTracker tracker;
    const std::vector<Cycle> cycles = run(tracker, 2);
    ASSERT_NE(cycles[1].result, nullptr);
    ASSERT_EQ(cycles[1].result->weightedPositions.size(), 2u);
    const auto blend = blendLine(cycles[1].log);
    ASSERT_TRUE(blend.has_value());
    const float mapDistance =
        cycles[1].result->weightedPositions[0]->distance(*cycles[1].result->weightedPositions[1]);
    EXPECT_GT(mapDistance, 8.0F);
    EXPECT_NEAR(blend->first, 0.8F * mapDistance, 0.01F);
}

TEST_F(BimodalTracking, WithoutInertialsTheMaxDensityCandidateIsAlwaysSelected) {
    AlgorithmParams::run_inertials = false;
    HexPositionTracker tracker;
    const std::vector<Cycle> cycles = run(tracker, 5);
    for (size_t i = 1; i < cycles.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(cycles[i].result, nullptr);
        ASSERT_EQ(cycles[i].result->weightedPositions.size(), 2u);
        EXPECT_EQ(cycles[i].result->curPeakIndex, 0u);
        // The cycle that could not track counted as a max selection too.
        EXPECT_EQ(countOf(cycles[i].log, "MAX_SELECTED => Max_Count = " + std::to_string(i + 1) + ","), 1u);
    }
}

// The tracker smooths its map (at most 2·sqrt(N) hexagons) on the calling thread; should that change,
// the result must still not depend on how many threads the engine may use.
TEST_F(BimodalTracking, ResultsDoNotDependOnTheThreadLimit) {
    HexPositionTracker single;
    const std::vector<Cycle> expected = run(single, 5);
    Current::thread_limit = 0;
    HexPositionTracker pooled;
    const std::vector<Cycle> actual = run(pooled, 5);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(actual[i].result, nullptr);
        ASSERT_NE(expected[i].result, nullptr);
        expectSameEstimate(*actual[i].result, *expected[i].result);
    }
}

TEST_F(HexPositionTrackerTest, RaisedResistanceWaitsForTheSettleTimeAfterAReset) {
    // A wide cloud: its whole-cloud accuracy is above 5 m.
    const BaseParticle::Particles particles = cloud(25.0, 25.0, 5.0, 1500, 5);
    HexPositionTracker tracker;
    ASSERT_NE(estimate(tracker, particles), nullptr);  // cannot track: resets now

    struct Step {
        double after_ms;
        const char* resistance;
    };
    double elapsed = 0.0;
    for (const Step step : {Step{0.0, "JumpResistance = 2.00"}, Step{10000.0, "JumpResistance = 2.00"},
                            Step{10001.0, "JumpResistance = 4.00"}}) {
        SCOPED_TRACE(step.after_ms);
        TestSupport::advanceTo(*clock_, TestSupport::kManualStartUnix_ms + step.after_ms);
        elapsed = step.after_ms;
        std::string log;
        const auto result = estimate(tracker, particles, &log);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->weightedPositions.size(), 2u) << "the cloud is tracked, no reset";
        EXPECT_EQ(countOf(log, step.resistance), 1u) << log;
    }
    EXPECT_EQ(elapsed, 10001.0);
}

TEST_F(HexPositionTrackerTest, SelectionRulesAreStrictAtTheirLimits) {
    HexPositionTracker tracker;
    struct Resistance {
        float pMax;
        float pMot;
        bool switches;
    };
    for (const Resistance c : {Resistance{0.5F, 0.3F, false}, Resistance{0.6F, 0.3F, true},
                               Resistance{0.59F, 0.3F, false}, Resistance{0.0F, 0.0F, true}}) {
        SCOPED_TRACE(c.pMax);
        EXPECT_EQ(tracker.switchToMaxByJumpResistance(2.0F, Prob(c.pMax), Prob(c.pMot)), c.switches);
    }

    struct Ellipse {
        const char* name;
        float varX;
        float varY;
        bool trustworthy;
    };
    const Ellipse ellipses[] = {
        {"round and small", 1.0F, 1.0F, true},
        {"ratio just under 3, wide", 89.0F, 10.0F, true},
        {"ratio just over 3, wide", 91.0F, 10.0F, false},
        {"elongated, accuracy exactly 8 m", 60.0F, 4.0F, true},
        {"elongated, accuracy just over 8 m", 60.2F, 4.0F, false},
    };
    for (const Ellipse& c : ellipses) {
        SCOPED_TRACE(c.name);
        const PointAccuracy fit(0.0, 0.0, c.varX, c.varY, 0.0F);
        testing::internal::CaptureStdout();
        EXPECT_EQ(HexPositionTracker::isEllipseTrustworthy(fit, "probe"), c.trustworthy);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(log, "probe: Ellipse NOT Trustworthy"), c.trustworthy ? 0u : 1u);
    }
    const PointAccuracy trusted(0.0, 0.0, 1.0F, 1.0F, 0.0F);
    const PointAccuracy untrusted(0.0, 0.0, 91.0F, 10.0F, 0.0F);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(tracker.switchToMaxByEllipseAnalysis(trusted, untrusted));
    EXPECT_FALSE(tracker.switchToMaxByEllipseAnalysis(untrusted, untrusted));
    EXPECT_FALSE(tracker.switchToMaxByEllipseAnalysis(trusted, trusted));
    testing::internal::GetCapturedStdout();
}

TEST_F(HexPositionTrackerTest, ShortCandidateListsSelectZeroAndKeepTheMemory) {
    HexPositionTracker tracker;
    const auto candidate = HexPositionTracker::getPositionWeight(1, 2, 3, 0.5F, PointAccuracy(1, 2, 1, 1, 0));
    EXPECT_EQ(candidate->getFloorId(), 3);
    EXPECT_EQ(tracker.getFusedClusterIndex({candidate}, {Prob(0.1), Prob(0.9)}, 2.0F), 0);
    EXPECT_EQ(tracker.getFusedClusterIndex({candidate, nullptr}, {Prob(0.1), Prob(0.9)}, 2.0F), 0);
    EXPECT_EQ(tracker.getFusedClusterIndex({candidate, candidate}, {Prob(0.1)}, 2.0F), 0);
}

TEST_F(HexPositionTrackerTest, HexagonSizeFollowsTheBulkOfTheCloud) {
    HexPositionTracker tracker;
    EXPECT_FLOAT_EQ(tracker.getMaxBinSize(), 1.5F);
    EXPECT_FLOAT_EQ(tracker.getMinBinSize(), 0.25F);

    // The same x for the central 75%: no box.
    BaseParticle::Particles sameX;
    for (int i = 0; i < 100; ++i) {
        sameX.push_back(particleAt(i < 3 || i > 96 ? 100.0 * i : 4.0, i));
    }
    EXPECT_EQ(HexPositionTracker::getRelevantBoundingBox(sameX, 0.25F), nullptr);
    EXPECT_EQ(HexPositionTracker::getRelevantBoundingBox({}, 0.25F), nullptr);

    // A 40 x 20 m spread: the central 75% spans 30 x 15 m.
    BaseParticle::Particles spread;
    for (int i = 0; i < 100; ++i) {
        spread.push_back(particleAt(0.4 * i, 0.2 * i));
    }
    const auto box = HexPositionTracker::getRelevantBoundingBox(spread, 0.25F);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->getMinX(), 0.4 * 12, 1e-5);
    EXPECT_NEAR(box->getMaxX(), 0.4 * 86, 1e-5);
    EXPECT_NEAR(box->getMinY(), 0.2 * 12, 1e-5);

    // Unordered clouds of many sizes: the box's ends are those of the sorted, trimmed lists.
    for (const int n : {11, 12, 57, 400, 2000}) {
        SCOPED_TRACE(n);
        const BaseParticle::Particles random = cloud(10.0, -4.0, 3.0, n, static_cast<uint32_t>(n));
        std::vector<double> xs;
        std::vector<double> ys;
        for (const auto& particle : random) {
            xs.push_back(particle->getX());
            ys.push_back(particle->getY());
        }
        MathCalc::trimAndSortData(xs, 0.125);
        MathCalc::trimAndSortData(ys, 0.125);
        const auto randomBox = HexPositionTracker::getRelevantBoundingBox(random, 0.25F);
        ASSERT_NE(randomBox, nullptr);
        EXPECT_EQ(randomBox->getMinX(), static_cast<float>(xs.front()));
        EXPECT_EQ(randomBox->getMaxX(), static_cast<float>(xs.back()));
        EXPECT_EQ(randomBox->getMinY(), static_cast<float>(ys.front()));
        EXPECT_EQ(randomBox->getMaxY(), static_cast<float>(ys.back()));
    }

    struct Size {
        const char* name;
        BoundingBox box;
        int count;
        float size;
    };
    const float a = 30.0F / 45.0F;
    const Size sizes[] = {
        {"point", BoundingBox(1.0, 1.0, 2.0, 2.0), 100, 0.25F},
        {"tiny", BoundingBox(0.0, 1e-4, 0.0, 1e-4), 100, 0.25F},
        {"bulk", BoundingBox(0.0, 30.0, 0.0, 15.0), 400, (a * 30.0F + (1.0F - a) * 15.0F) / 20.0F},
        {"wide", BoundingBox(0.0, 300.0, 0.0, 300.0), 100, 1.5F},
    };
    for (const Size& c : sizes) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(tracker.getHexSizeForBinning(c.box, c.count), c.size);
    }

    // Ten particles or fewer keep the largest size.
    BaseParticle::Particles few;
    for (int i = 0; i < 10; ++i) {
        few.push_back(particleAt(3.0 + 0.01 * i, 3.0));
    }
    ASSERT_NE(estimate(tracker, few), nullptr);
    EXPECT_FLOAT_EQ(tracker.getHexGridParams().getSize(), 1.5F);

    // The limits are real metres.
    Current::real_to_map_scf = 1.25F;
    EXPECT_FLOAT_EQ(tracker.getMaxBinSize(), 1.875F);
    EXPECT_FLOAT_EQ(tracker.getMinBinSize(), 0.3125F);
}

TEST(HexPositionTrackerHelpersTest, TrimKeepsTheNearestMassWhateverTheInputOrder) {
    const HexCube centre(0, 0, 0);
    const auto hex = [](int x, int y) { return std::make_shared<HexCube>(x, y); };
    HexCalc::DensityList entries = {{hex(2, 0), 1.0F}, {hex(0, 0), 4.0F}, {hex(1, 0), 2.0F},
                                    {hex(0, 1), 2.0F}, {hex(3, 0), 1.0F}, {nullptr, 9.0F}};
    // Total 10, target 8: the centre (4) and both neighbours (2 + 2) reach it.
    const HexCalc::DensityList trimmed = HexPositionTracker::trimHexMap(entries, centre, 0.2F);
    ASSERT_EQ(trimmed.size(), 3u);
    EXPECT_EQ(*trimmed[0].first, HexCube(0, 0));
    std::reverse(entries.begin(), entries.end());
    const HexCalc::DensityList reversed = HexPositionTracker::trimHexMap(entries, centre, 0.2F);
    ASSERT_EQ(reversed.size(), trimmed.size());
    for (size_t i = 0; i < trimmed.size(); ++i) {
        EXPECT_EQ(*reversed[i].first, *trimmed[i].first);
    }
    EXPECT_TRUE(HexPositionTracker::trimHexMap({}, centre, 0.2F).empty());
    EXPECT_EQ(HexPositionTracker::trimHexMap(entries, centre, 0.0F).size(), 5u);
}

TEST(HexPositionTrackerHelpersTest, OverlapIsTheJaccardIndex) {
    const auto set = [](std::initializer_list<uint32_t> ids) {
        HexPositionTracker::ParticleIdSet s;
        for (const uint32_t id : ids) s.insert(id);
        return s;
    };
    EXPECT_EQ(HexPositionTracker::getTransitionProbs(set({}), set({})).get(), 0.0);
    EXPECT_EQ(HexPositionTracker::getTransitionProbs(set({1, 2, 3}), set({2, 3, 4})).get(), 0.5);
    EXPECT_EQ(HexPositionTracker::getTransitionProbs(set({1}), set({})).get(), 0.0);
    EXPECT_EQ(HexPositionTracker::getTransitionProbs(set({7, 8}), set({8, 7})).get(), 1.0);
}

TEST(HexPositionTrackerHelpersTest, PullTowardsMovesAShareOfTheDistanceUpToTheLimit) {
    struct Case {
        const char* what;
        Mercator centre;
        double share;
        double maxMove;
        Mercator expected;
    };
    const Mercator point(10.0, 20.0);
    const std::vector<Case> cases = {
        {"half of a short distance", {12.0, 20.0}, 0.5, 1.5, {11.0, 20.0}},
        {"a long distance up to the limit", {10.0, 30.0}, 0.5, 1.5, {10.0, 21.5}},
        {"along a diagonal", {13.0, 24.0}, 0.5, 1.5, {10.9, 21.2}},
        {"the whole way", {11.0, 20.0}, 1.0, 1.5, {11.0, 20.0}},
        {"the centre itself", {10.0, 20.0}, 0.5, 1.5, {10.0, 20.0}},
        {"no share", {12.0, 20.0}, 0.0, 1.5, {10.0, 20.0}},
        {"a share above one", {12.0, 20.0}, 1.5, 1.5, {10.0, 20.0}},
        {"a share that is not a number", {12.0, 20.0}, kNaN, 1.5, {10.0, 20.0}},
        {"no move allowed", {12.0, 20.0}, 0.5, 0.0, {10.0, 20.0}},
        {"a negative limit", {12.0, 20.0}, 0.5, -1.0, {10.0, 20.0}},
        {"no limit", {10.0, 30.0}, 0.5, kInf, {10.0, 25.0}},
        {"a limit that is not a number", {12.0, 20.0}, 0.5, kNaN, {10.0, 20.0}},
        {"a centre that is not a number", {kNaN, 20.0}, 0.5, 1.5, {10.0, 20.0}},
        {"an infinite centre", {kInf, 20.0}, 0.5, 1.5, {10.0, 20.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mercator pulled = HexPositionTracker::pullTowards(point, c.centre, c.share, c.maxMove);
        EXPECT_NEAR(pulled.getX(), c.expected.getX(), 1e-12);
        EXPECT_NEAR(pulled.getY(), c.expected.getY(), 1e-12);
    }
}

TEST(HexPositionTrackerHelpersTest, ScalingAndBlendingChangeOnlyTheVariances) {
    PointAccuracy fit(3.0, 4.0, 1.0F, 2.0F, 0.5F);
    HexPositionTracker::updateGaussAccuracy(fit, 2.0F);
    EXPECT_FLOAT_EQ(fit.getVarX(), 4.0F);
    EXPECT_FLOAT_EQ(fit.getVarY(), 8.0F);
    EXPECT_FLOAT_EQ(fit.getCovXY(), 2.0F);
    HexPositionTracker::updateGaussAccuracy(fit, -1.0F);
    EXPECT_FLOAT_EQ(fit.getVarX(), 4.0F);

    const PointAccuracy other(9.0, 9.0, 8.0F, 0.0F, 0.0F);
    HexPositionTracker::updateGaussAccuracy(fit, other, 0.25F);
    EXPECT_FLOAT_EQ(fit.getVarX(), 5.0F);
    EXPECT_FLOAT_EQ(fit.getVarY(), 6.0F);
    EXPECT_FLOAT_EQ(fit.getCovXY(), 1.5F);
    for (const float weight : {-0.1F, 1.1F, std::numeric_limits<float>::quiet_NaN()}) {
        HexPositionTracker::updateGaussAccuracy(fit, other, weight);
        EXPECT_FLOAT_EQ(fit.getVarX(), 5.0F);
    }
    EXPECT_EQ(fit.getX(), 3.0);
    EXPECT_EQ(fit.getY(), 4.0);
}

// The annex of the standard venue (x 60 to 90, y 10 to 30) with a cloud spread over its ground floor and a
// clump of particles at one place; the cloud makes the hexagons as large as they get. Until
// `installFloors`, the property (and with it the building's centroid, the grid's origin) is known but not
// the building's floors.
class TrackerOnTheFloor : public HexPositionTrackerTest {
  protected:
    static constexpr int kBuilding = TestSupport::StandardVenue::kBuilding2;
    static constexpr int kFloor = TestSupport::StandardVenue::kB2Floor0;

    void SetUp() override {
        HexPositionTrackerTest::SetUp();
        venue_ = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue_);
    }

    void installFloors() {
        building_ = TestSupport::installVenueBuildingPos(*venue_, kBuilding);
        ASSERT_NE(building_, nullptr);
    }

    // The first cycle's point for the cloud with a clump of 300 particles in the box.
    Mercator pointFor(double x1, double y1, double x2, double y2) {
        std::mt19937 engine(5);
        std::uniform_real_distribution<double> spreadX(61.0, 89.0);
        std::uniform_real_distribution<double> spreadY(11.0, 29.0);
        std::uniform_real_distribution<double> clumpX(x1, x2);
        std::uniform_real_distribution<double> clumpY(y1, y2);
        BaseParticle::Particles particles;
        for (int i = 0; i < 700; ++i) particles.push_back(particleAt(spreadX(engine), spreadY(engine)));
        for (int i = 0; i < 300; ++i) particles.push_back(particleAt(clumpX(engine), clumpY(engine)));
        clump_.assign(particles.end() - 300, particles.end());
        double x = 0.0;
        double y = 0.0;
        for (const auto& p : particles) {
            x += p->getX();
            y += p->getY();
        }
        centre_ =
            Mercator(x / static_cast<double>(particles.size()), y / static_cast<double>(particles.size()));
        return firstPoint(particles);
    }

    // The selected candidate's point of a new tracker's first cycle over `particles` on the annex's floor.
    static Mercator firstPoint(const BaseParticle::Particles& particles) {
        HexPositionTracker tracker;
        testing::internal::CaptureStdout();
        const auto result =
            tracker.estimate(TestSupport::StandardVenue::kPropertyId, kBuilding, kFloor, particles);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(result, nullptr);
        if (result == nullptr) return Mercator(kNaN, kNaN);
        const auto& chosen = result->weightedPositions.at(result->curPeakIndex);
        return Mercator(chosen->getX(), chosen->getY());
    }

    // Whether `p` stands a quarter of the way from one of the clump's particles to the cloud's centre.
    bool isPulledParticleOfTheClump(const Mercator& p) const {
        return std::any_of(clump_.begin(), clump_.end(), [&](const auto& q) {
            return std::abs(q->getX() + 0.25 * (centre_.getX() - q->getX()) - p.getX()) < 1e-9 &&
                   std::abs(q->getY() + 0.25 * (centre_.getY() - q->getY()) - p.getY()) < 1e-9;
        });
    }

    std::unique_ptr<Synthetic::VenueBuilder> venue_;
    std::shared_ptr<BuildingDataPos> building_;
    BaseParticle::Particles clump_;
    // The plain centre of the last cloud of pointFor.
    Mercator centre_;
};

// A clump against the east wall: its hexagon's centre lies off the floor, every particle on it. Once the
// floors are known, the point moves onto the floor, to one of the clump's particles (and from there a
// quarter of the way to the cloud's centre), instead of reading as the user outside. A clump that stands
// past the wall (left through the entrance) keeps its centre.
TEST_F(TrackerOnTheFloor, AModeCentreOffTheFloorMovesToItsNearestParticleOnIt) {
    const Mercator againstTheWall = pointFor(89.5, 15.5, 89.99, 16.0);
    const Mercator pastTheWall = pointFor(90.2, 15.5, 90.7, 16.0);
    installFloors();
    ASSERT_FALSE(building_->isPointInFloorBoundary(kFloor, againstTheWall));
    ASSERT_FALSE(building_->isPointInFloorBoundary(kFloor, pastTheWall));

    const Mercator kept = pointFor(89.5, 15.5, 89.99, 16.0);
    EXPECT_TRUE(building_->isPointInFloorBoundary(kFloor, kept)) << kept.getX() << ", " << kept.getY();
    EXPECT_TRUE(isPulledParticleOfTheClump(kept));

    const Mercator left = pointFor(90.2, 15.5, 90.7, 16.0);
    EXPECT_EQ(left.getX(), pastTheWall.getX());
    EXPECT_EQ(left.getY(), pastTheWall.getY());
}

// A cloud in the middle of the annex: a dense clump and a lighter one east of it, or one spread over the
// floor. The shown point is the densest candidate's, pulled towards the cloud's plain centre by a quarter
// of their distance however far and however spread; without the building's floors it stays.
TEST_F(TrackerOnTheFloor, TheShownPointIsPulledAQuarterOfTheWayToTheCloudsCentre) {
    const auto twoClumps = [](double gap) {
        return join(cloud(70.0, 20.0, 0.4, 600, 11), cloud(70.0 + gap, 20.0, 0.4, 400, 12));
    };
    const auto centreOf = [](const BaseParticle::Particles& particles) {
        double x = 0.0;
        double y = 0.0;
        for (const auto& p : particles) {
            x += p->getX();
            y += p->getY();
        }
        return Mercator(x / static_cast<double>(particles.size()), y / static_cast<double>(particles.size()));
    };
    struct Case {
        const char* what;
        BaseParticle::Particles particles;
    };
    // Centres 0.6 and 3.8 map metres east of the dense clump, and a cloud spread over the floor (about
    // 10 m from its centre, root mean square).
    const std::vector<Case> cases = {
        {"a compact cloud", twoClumps(1.5)},
        {"a centre a few metres off", twoClumps(9.5)},
        {"a cloud spread over the floor",
         join(cloud(70.0, 20.0, 0.4, 300, 13), cloud(75.0, 20.0, 8.0, 700, 14))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mercator centre = centreOf(c.particles);
        const Mercator unknownFloors = firstPoint(c.particles);
        installFloors();
        const Mercator shown = firstPoint(c.particles);
        const double dx = centre.getX() - unknownFloors.getX();
        const double dy = centre.getY() - unknownFloors.getY();
        EXPECT_GT(std::hypot(dx, dy), 0.3);
        EXPECT_NEAR(shown.getX(), unknownFloors.getX() + 0.25 * dx, 1e-9);
        EXPECT_NEAR(shown.getY(), unknownFloors.getY() + 0.25 * dy, 1e-9);
        TestSupport::resetMapData();
        TestSupport::installVenueProperty(*venue_);
    }
}

// A clump against the east wall (x = 90) with a lighter one far past it: the cloud's centre stands
// outside, and a pull would carry the shown point off the floor, reading as the user leaving through the
// wall. The point stays where its candidate put it.
TEST_F(TrackerOnTheFloor, APullThatWouldCrossTheOutlineLeavesThePoint) {
    const BaseParticle::Particles particles =
        join(cloud(89.4, 20.0, 0.15, 600, 21), cloud(97.0, 20.0, 0.4, 400, 22));
    const Mercator unknownFloors = firstPoint(particles);
    installFloors();
    ASSERT_TRUE(building_->isPointInFloorBoundary(kFloor, unknownFloors));
    double x = 0.0;
    for (const auto& p : particles) x += p->getX();
    const Mercator centre(x / static_cast<double>(particles.size()), 20.0);
    ASSERT_FALSE(building_->isPointInFloorBoundary(
        kFloor, HexPositionTracker::pullTowards(unknownFloors, centre, 0.25, kInf)));

    const Mercator shown = firstPoint(particles);
    EXPECT_EQ(shown.getX(), unknownFloors.getX());
    EXPECT_EQ(shown.getY(), unknownFloors.getY());
}

// Any fit point off the floor (the predicted-motion point too, which the tracked particles' mean move
// can carry past the north wall at y = 30 with no particle near it) moves to the nearest of the
// particles it stands for, as long as most of them stand on the floor.
TEST_F(TrackerOnTheFloor, AFitPointOffTheFloorMovesToTheNearestOfItsParticlesOnTheFloor) {
    installFloors();
    struct Case {
        const char* what;
        Mercator point;
        std::vector<Mercator> near;
        bool moved;
        Mercator expected;
    };
    const std::vector<Case> cases = {
        {"past the north wall", {75.0, 30.7}, {{74.2, 29.6}, {75.3, 29.8}, {76.0, 28.0}}, true, {75.3, 29.8}},
        {"on the floor", {75.0, 29.0}, {{74.2, 29.6}, {75.3, 29.8}}, false, {75.0, 29.0}},
        {"most particles left through the entrance",
         {91.0, 20.0},
         {{90.5, 20.0}, {91.2, 19.5}, {89.8, 20.0}},
         false,
         {91.0, 20.0}},
        {"no particles", {75.0, 30.7}, {}, false, {75.0, 30.7}},
    };
    for (const Case& c : cases) {
        BaseParticle::Particles near;
        for (const Mercator& p : c.near) near.push_back(particleAt(p.getX(), p.getY()));
        PointAccuracy fit(c.point.getX(), c.point.getY(), 4.0F, 4.0F, 0.0F);
        EXPECT_EQ(HexPositionTracker::keepOnTheFloor(fit, near, *building_, kFloor), c.moved) << c.what;
        EXPECT_EQ(fit.getX(), c.expected.getX()) << c.what;
        EXPECT_EQ(fit.getY(), c.expected.getY()) << c.what;
        EXPECT_FLOAT_EQ(fit.getVarX(), 4.0F) << c.what;
    }
}

}  // namespace
}  // namespace VelnoraCpp
