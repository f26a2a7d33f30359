// The particle filter's observation update on building 1 of the standard venue, at 1,000 and 2,000
// particles spread uniformly over floor 0's outline (10..50, 10..40).
//
// GpsUpdate, WifiUpdate: one whole observation update (PFUpdateFunctions::onParticleUpdate: the hook on
// the update pool, then the normalisation of the type) for a 40 m satellite fix (the flat Gaussian with
// share 0.95 of the fix's own covariance) and for a Wi-Fi fingerprint position (flat Gaussian, share
// 0.68). The reference is a single-threaded Eigen loop over the same particles: the squared Mahalanobis
// distance by the inverse covariance, the same flat penalty from it, the particle's update, then a
// log-sum-exp normalisation of the type.
//
// ClusterUpdate: the cluster-model hook (PFUpdateFunctions::processRssClusterProbUpdate) on the update
// pool, against the same look-up of each particle's cluster penalty (RssFloorPosition::getLogPenalty)
// in one single-threaded loop. Its time divided by the particle count is the cost per particle.
//
// The second argument is the process's thread limit during the run: 0 leaves the pool at min(4,
// processors) workers, 1 runs the hooks on one thread (the references ignore it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <Eigen/Core>
#include <Eigen/LU>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/ObservationVenueFixture.h"
#include "tests/support/StandardVenue.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::StandardVenue;

constexpr int kProperty = StandardVenue::kPropertyId;
constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor = StandardVenue::kB1Floor0;

// Building 1 cached once for the whole run, with the Wi-Fi calculation of the benchmark.
void installVenue(PositioningProto::RssProbabilityCalc wifiCalc) {
    static std::unique_ptr<TestSupport::VenueBuilder> venue = [] {
        auto built = TestSupport::standardVenue();
        TestSupport::installVenueProperty(*built);
        return built;
    }();
    Current::building_id = kBuilding;
    TestSupport::installObservationBuilding(*venue, PositioningProto::INJECTION_LEVEL_MEDIUM, wifiCalc);
}

// The process's thread limit for the run of a benchmark: range(1), 0 leaving it unset.
class ThreadLimit {
  public:
    explicit ThreadLimit(const benchmark::State& state) {
        Current::thread_limit = static_cast<unsigned>(state.range(1));
    }
    ~ThreadLimit() { Current::thread_limit = 0; }
};

BaseParticle::Particles makeParticles(int count, ParticleProbType type) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> x(10.0, 50.0);
    std::uniform_real_distribution<double> y(10.0, 40.0);
    BaseParticle::Particles particles;
    const LogProb start(-std::log(static_cast<float>(count)));
    for (int i = 0; i < count; ++i)
        particles.push_back(std::make_shared<ParticleMaxProb>(x(engine), y(engine), type, start));
    return particles;
}

// The single-threaded textbook form: Mahalanobis distance, flat penalty, update, log-sum-exp.
void referenceUpdate(BaseParticle::Particles& particles, ParticleProbType type, const Eigen::Vector2d& mean,
                     const Eigen::Matrix2d& covariance, double share) {
    const Eigen::Matrix2d inverse = covariance.inverse();
    const double radius2 = -2.0 * std::log(1.0 - share);
    for (const auto& particle : particles) {
        const Eigen::Vector2d d(particle->getX() - mean.x(), particle->getY() - mean.y());
        const double m2 = d.dot(inverse * d);
        const float penalty = m2 <= radius2 ? 0.0F : static_cast<float>(-0.5 * (m2 - radius2));
        particle->update(type, LogProb(penalty));
    }
    std::vector<float> values;
    values.reserve(particles.size());
    for (const auto& particle : particles)
        values.push_back(static_cast<const ParticleMaxProb&>(*particle).getLogProbByProbType(type)->get());
    const float constant = MathCalc::getLogProbSumFromLogProbs(values, Constants::LOG_PROB_NEG_INF);
    for (const auto& particle : particles) particle->normalizeByProbType(type, constant);
}

std::shared_ptr<GpsPosition> fix() {
    return std::make_shared<GpsPosition>(MercatorTime(30.0, 25.0, 0.0, 800.0F, 800.0F, 0.0F, 1.7e12),
                                         std::nullopt);
}

std::shared_ptr<RssPositions> wifiPositions(std::unordered_map<int32_t, LogProb> penalties = {}) {
    auto positions = std::make_shared<RssPositions>(1.7e12);
    auto floor = std::make_shared<RssFloorPosition>(
        std::make_shared<Position>(kProperty, kBuilding, kFloor, 30.0, 25.0, 8.0F, 1.7e12), Prob(1.0));
    floor->clusterLogPenalties = std::move(penalties);
    positions->set(kFloor, floor);
    return positions;
}

// Ours: whole observation updates of particles that hold `type`, with the benchmark's thread limit.
void runUpdate(benchmark::State& state, ParticleProbType type, const ParticleObservation& observation) {
    const ThreadLimit limit(state);
    installVenue(PositioningProto::RSS_PROBABILITY_CALC_20);
    PFUpdateFunctions<ParticleMaxProb> updater;
    BaseParticle::Particles particles = makeParticles(static_cast<int>(state.range(0)), type);
    for (auto _ : state) updater.onParticleUpdate(kProperty, kBuilding, kFloor, observation, particles);
}

// The reference on the same particles for the Gaussian of `position` with share `share`.
void runReference(benchmark::State& state, ParticleProbType type, const IPointAccuracy& position,
                  double share) {
    BaseParticle::Particles particles = makeParticles(static_cast<int>(state.range(0)), type);
    for (auto _ : state) referenceUpdate(particles, type, position.getVector(), position.getCovar_d(), share);
}

void GpsUpdate_Ours(benchmark::State& state) {
    ParticleObservation observation;
    observation.gpsPosition = fix();
    runUpdate(state, ParticleProbType::GPS, observation);
}

void GpsUpdate_RefEigenLoop(benchmark::State& state) {
    runReference(state, ParticleProbType::GPS, fix()->mercatorTime, 0.95);
}

void WifiUpdate_Ours(benchmark::State& state) {
    ParticleObservation observation;
    observation.wifiRssPositions = wifiPositions();
    runUpdate(state, ParticleProbType::RSS_WIFI, observation);
}

void WifiUpdate_RefEigenLoop(benchmark::State& state) {
    runReference(state, ParticleProbType::RSS_WIFI, *wifiPositions()->getRssPosition(kFloor), 0.68);
}

std::unordered_map<int32_t, LogProb> clusterPenalties() {
    std::unordered_map<int32_t, LogProb> penalties;
    for (int k = 1; k <= 12; ++k) penalties[100000 + k] = LogProb(-0.25F * k);
    return penalties;
}

void ClusterUpdate_Ours(benchmark::State& state) {
    const ThreadLimit limit(state);
    installVenue(PositioningProto::RSS_PROBABILITY_CALC_10);
    PFUpdateFunctions<ParticleMaxProb> updater;
    BaseParticle::Particles particles =
        makeParticles(static_cast<int>(state.range(0)), ParticleProbType::RSS_WIFI);
    const auto positions = wifiPositions(clusterPenalties());
    const RssFloorPosition& floor = *positions->getRssPositionMap().get(kFloor);
    for (auto _ : state)
        updater.processRssClusterProbUpdate(kProperty, kBuilding, kFloor, ParticleProbType::RSS_WIFI,
                                            LogProb(Constants::LOG_PROB_NEG_INF), floor, particles);
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ClusterUpdate_RefSerialLookup(benchmark::State& state) {
    installVenue(PositioningProto::RSS_PROBABILITY_CALC_10);
    BaseParticle::Particles particles =
        makeParticles(static_cast<int>(state.range(0)), ParticleProbType::RSS_WIFI);
    const auto positions = wifiPositions(clusterPenalties());
    const RssFloorPosition& floor = *positions->getRssPositionMap().get(kFloor);
    for (auto _ : state) {
        for (const auto& particle : particles)
            particle->update(ParticleProbType::RSS_WIFI, floor.getLogPenalty(*particle));
    }
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(GpsUpdate_Ours)->ArgsProduct({{1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(GpsUpdate_RefEigenLoop)->ArgsProduct({{1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(WifiUpdate_Ours)->ArgsProduct({{1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(WifiUpdate_RefEigenLoop)->ArgsProduct({{1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(ClusterUpdate_Ours)->ArgsProduct({{1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(ClusterUpdate_RefSerialLookup)->ArgsProduct({{1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
