// The particle filter's position estimate on the standard venue: HexPositionTracker::estimate (binning,
// re-binning, windowed smoothing, peaks, three trimmed fits, Jaccard overlaps of the id sets, candidate
// selection) in its steady, tracking state, against a textbook estimate over the same particles: a
// histogram mode over square bins in a std::unordered_map plus an Eigen weighted mean and covariance.
// 1,000 and 2,000 particles in building 1's corridor and hall.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include <Eigen/Core>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPositionTracker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

// The venue seeded once for the whole program.
void seedVenue() {
    static const bool seeded = [] {
        auto venue = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*venue);
        MapDataManager::getInstance()->putBuildingData(
            StandardVenue::kBuilding1,
            std::make_shared<InitBuildingDataUiDetectPos>(
                StandardVenue::kBuilding1, venue->buildingItems(StandardVenue::kBuilding1), 3, nullptr));
        return true;
    }();
    (void)seeded;
}

// A bimodal cloud: most particles in the corridor around (30, 25), the rest in the hall around (40, 34).
BaseParticle::Particles makeCloud(int count) {
    std::mt19937 engine(42);
    std::normal_distribution<double> normal(0.0, 1.2);
    BaseParticle::Particles particles;
    particles.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool hall = i % 4 == 0;
        const double x = (hall ? 40.0 : 30.0) + normal(engine);
        const double y = (hall ? 34.0 : 25.0) + normal(engine);
        particles.push_back(
            std::make_shared<ParticleMaxProb>(x, y, ParticleProbType::RSS_WIFI, LogProb(-1.0F)));
    }
    return particles;
}

// Steady-state cycles with the smoothing's pool limited to `threads` (0: the engine's default of 4).
void runTracker(benchmark::State& state, unsigned threads) {
    seedVenue();
    Current::thread_limit = threads;
    const BaseParticle::Particles particles = makeCloud(static_cast<int>(state.range(0)));
    HexPositionTracker tracker;
    // The first cycle cannot track; from the second on the tracker runs its whole cycle. The engine logs
    // each cycle to standard output (scripts/bench sends it to /dev/null): that cost is counted.
    tracker.estimate(StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0,
                     particles);
    for (auto _ : state) {
        auto estimate = tracker.estimate(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                         StandardVenue::kB1Floor0, particles);
        benchmark::DoNotOptimize(estimate);
    }
    Current::thread_limit = 0;
}

void TrackerEstimate_Ours(benchmark::State& state) { runTracker(state, 0); }
void TrackerEstimateOneThread_Ours(benchmark::State& state) { runTracker(state, 1); }

// The textbook estimate: square bins of the tracker's largest size, the fullest bin as the mode, and the
// weighted mean and covariance of the particles (weights from their log-probabilities).
void runReference(benchmark::State& state) {
    seedVenue();
    const BaseParticle::Particles particles = makeCloud(static_cast<int>(state.range(0)));
    const double bin = 1.5;
    for (auto _ : state) {
        std::unordered_map<int64_t, int> bins;
        for (const auto& particle : particles) {
            const auto bx = static_cast<int64_t>(std::floor(particle->getX() / bin));
            const auto by = static_cast<int64_t>(std::floor(particle->getY() / bin));
            ++bins[(bx << 32) ^ (by & 0xffffffff)];
        }
        int64_t mode = 0;
        int best = 0;
        for (const auto& [key, count] : bins) {
            if (count > best) {
                best = count;
                mode = key;
            }
        }
        const auto n = static_cast<Eigen::Index>(particles.size());
        Eigen::MatrixX2d points(n, 2);
        Eigen::VectorXd weights(n);
        for (Eigen::Index i = 0; i < n; ++i) {
            const auto& particle = particles[static_cast<size_t>(i)];
            points(i, 0) = particle->getX();
            points(i, 1) = particle->getY();
            weights(i) = std::exp(static_cast<double>(particle->getLogProb().get()));
        }
        const double total = weights.sum();
        const Eigen::RowVector2d mean = (weights.asDiagonal() * points).colwise().sum() / total;
        const Eigen::MatrixX2d centred = points.rowwise() - mean;
        const Eigen::Matrix2d covariance = centred.transpose() * weights.asDiagonal() * centred / total;
        benchmark::DoNotOptimize(mode);
        benchmark::DoNotOptimize(covariance.data());
    }
}

void TrackerEstimate_RefHistogramEigen(benchmark::State& state) { runReference(state); }
void TrackerEstimateOneThread_RefHistogramEigen(benchmark::State& state) { runReference(state); }

BENCHMARK(TrackerEstimate_Ours)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackerEstimate_RefHistogramEigen)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackerEstimateOneThread_Ours)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackerEstimateOneThread_RefHistogramEigen)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace VelnoraCpp
