// The particle filter's resampling and magnetic update against plain references, in the same run.
//
// Resample: PFResampleLowVarLogProbSpace on ParticleMaxProb particles that carry a full 30-point path
// history and three probability types (normalisation, the wheel, copies with their histories) against a
// textbook systematic resampler over plain arrays: std::vector<double> weights and POD particles. That
// reference starts from each particle's combined log-weight, made before timing, and makes plain copies;
// RefTypedSystematic does the rest of ours' job on the same plain arrays: each of the three types
// normalised over the set by its log-sum, the weights combined from them, every copy reset to
// probability 1 with a new id for each repeated source, and copies perturbed with ours' probability.
// ResampleNoHistory is the same with empty histories, which shows what the history copies cost. Both run
// with the engine's log as a host application's SDK sets it by default: the resampler's verbose lines
// (the normalisation constants, the probability sum) are off; its debug line of the time taken is written.
//
// MagUpdate: the magnetic matching of every particle of a set (PFUpdateFunctions::collectMagneticScores:
// each particle scored on the updater's pool of Current::getNumThreads(4) workers, then entered into the
// record in the set's order, as the magnetic hook runs it), then the constant-scale transform and the
// per-particle update, against a single-threaded loop that computes the same weighted variances into
// plain maps. MagUpdateOneThread is the same update under a thread limit of 1, on the calling thread, so
// the pool's costs show apart. Both run with the engine's log as a host
// application's SDK sets it by default: the matching's five verbose lines a particle are off, and cost
// each a check of the switch. MagUpdateVerboseLog and MagUpdateVerboseLogOneThread are the same updates
// with every line written (verbose logging switched on), which costs more than the whole reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "bench/SettingsSandbox.h"
#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoConstantMagScale.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MagFieldMatching.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFResampleLowVarLogProbSpace.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/support/MagneticTestData.h"
#include "tests/support/PFResamplerFilter.h"

namespace {

using namespace VelnoraCpp;

constexpr double kT0 = 1796083200000.0;
constexpr int32_t kHistory = 30;
constexpr int32_t kCorridor = 60;

float fieldAt(int32_t x, int32_t y) {
    return 40.0F + 3.0F * std::sin(0.7F * x) + 2.0F * std::cos(1.3F * y) + 0.5F * y;
}

// A corridor of valid references, three hexes wide and kCorridor long.
std::unique_ptr<LevelMagneticMap> corridorMap() {
    std::vector<TestSupport::MagneticReference> references;
    for (int32_t x = 0; x < kCorridor; ++x) {
        for (int32_t y = -1; y <= 1; ++y) references.push_back({HexCube(x, y), fieldAt(x, y), 1.0F});
    }
    return TestSupport::makeMagneticMap(references);
}

// `count` particles, each with a 30-point history along the corridor from its own start and row, and
// RSS_WIFI, GPS and MagneticRelative log-probabilities spread over a few units.
BaseParticle::Particles makeParticles(int64_t count, int32_t historyLength = kHistory) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> logProb(-6.0F, 0.0F);
    std::uniform_int_distribution<int32_t> start(0, kCorridor - kHistory - 1);
    std::uniform_int_distribution<int32_t> row(-1, 1);
    BaseParticle::Particles particles;
    particles.reserve(static_cast<std::size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        const int32_t first = start(generator);
        const int32_t y = row(generator);
        std::vector<HexCube> path;
        for (int32_t k = 0; k < historyLength; ++k) path.emplace_back(first + k, y);
        auto particle = TestSupport::particleOnPath(path);
        particle->setX(first + kHistory);
        particle->setY(y);
        particle->update(ParticleProbType::RSS_WIFI, LogProb(logProb(generator)));
        particle->update(ParticleProbType::GPS, LogProb(logProb(generator)));
        particle->update(ParticleProbType::MagneticRelative, LogProb(logProb(generator)));
        particles.push_back(particle);
    }
    return particles;
}

// What the phone measured on the last 29 steps of a walk along row 0 from hex 10, with an offset.
std::vector<std::shared_ptr<MagneticData>> walkSteps() {
    std::vector<float> values;
    for (int32_t k = 1; k < kHistory; ++k)
        values.push_back(fieldAt(10 + k, 0) + 2.0F + 0.3F * std::sin(5.0F * k));
    return TestSupport::measuredSteps(values);
}

// ---- Resampling ----

void resampleOurs(benchmark::State& state, int32_t historyLength) {
    const Velnora::bench::HostLog hostLog;
    RandomSeed::fixForTesting(11);
    Current::device_type = 2;
    const auto target = static_cast<int32_t>(state.range(0));
    auto owned = std::make_unique<PFResampleLowVarLogProbSpace>();
    PFResampleLowVarLogProbSpace* resampler = owned.get();
    TestSupport::FilterRecords records;
    const auto filter = TestSupport::makeFilterWithResampler(records, std::move(owned), target);
    const BaseParticle::Particles original = makeParticles(target, historyLength);
    for (auto _ : state) {
        BaseParticle::Particles particles = original;
        resampler->onParticleResample(particles, kT0);
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    RandomSeed::fixForTesting(std::nullopt);
}

void ResampleOurs(benchmark::State& state) { resampleOurs(state, kHistory); }
void ResampleNoHistoryOurs(benchmark::State& state) { resampleOurs(state, 0); }

struct PodParticle {
    double x;
    double y;
    float headingOffset;
    float stepLengthScf;
    uint32_t id;
};

// The systematic wheel of the references: weights from the log-weights, then one offset (`offset` in
// [0, 1) of a step) and as many equally spaced pointers as weights; `copy(source)` for each pointer.
template <typename Copy>
void systematicWheel(const std::vector<double>& logWeights, double offset, Copy copy) {
    const std::size_t count = logWeights.size();
    const double maximum = *std::max_element(logWeights.begin(), logWeights.end());
    std::vector<double> weights(count);
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) sum += weights[i] = std::exp(logWeights[i] - maximum);
    const double step = sum / static_cast<double>(count);
    double pointer = offset * step;
    double cumulative = weights[0];
    std::size_t i = 0;
    for (std::size_t m = 0; m < count; ++m, pointer += step) {
        while (pointer > cumulative && i + 1 < count) cumulative += weights[++i];
        copy(i);
    }
}

void ResampleRefSystematic(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> logProb(-6.0F, 0.0F);
    std::vector<PodParticle> original(count);
    std::vector<double> logWeights(count);
    for (std::size_t i = 0; i < count; ++i) {
        original[i] = {static_cast<double>(i), 0.0, 0.0F, 1.0F, static_cast<uint32_t>(i)};
        logWeights[i] = logProb(generator) + logProb(generator) + logProb(generator);
    }
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (auto _ : state) {
        std::vector<PodParticle> resampled;
        resampled.reserve(count);
        systematicWheel(logWeights, uniform(generator),
                        [&](std::size_t i) { resampled.push_back(original[i]); });
        benchmark::DoNotOptimize(resampled.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The probability that ours perturbs a copy in the benchmark above: the resampler's own rule, at the
// benchmark's time and its filter's initialisation and prediction count.
float oursPerturbationProbability(int32_t target) {
    Current::device_type = 2;
    auto owned = std::make_unique<PFResampleLowVarLogProbSpace>();
    const PFResampleLowVarLogProbSpace* resampler = owned.get();
    TestSupport::FilterRecords records;
    const auto filter = TestSupport::makeFilterWithResampler(records, std::move(owned), target);
    return resampler->calcRndOffsetProbTh(static_cast<float>(kT0 - filter->getInitUnixTime_ms()),
                                          filter->getNumPredictions());
}

// The whole job of ours on plain arrays: each particle holds the three types' log-probabilities; each
// type is normalised over the set by its log-sum, a particle's weight combines its three normalised
// values, then the same systematic wheel; every copy starts at probability 1 (its log-probabilities
// reset), the first copy of a source keeps the source's id and every other copy takes a new one, and a
// copy is perturbed (a normal heading jitter and a uniform step-length factor) with ours' probability.
struct TypedPodParticle {
    double x;
    double y;
    float headingOffset;
    float stepLengthScf;
    uint32_t id;
    std::array<float, 3> logProbs;
};

void ResampleRefTypedSystematic(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const float perturbation = oursPerturbationProbability(static_cast<int32_t>(count));
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> logProb(-6.0F, 0.0F);
    std::vector<TypedPodParticle> original(count);
    for (std::size_t i = 0; i < count; ++i) {
        original[i] = {static_cast<double>(i), 0.0, 0.0F, 1.0F, static_cast<uint32_t>(i), {}};
        for (float& value : original[i].logProbs) value = logProb(generator);
    }
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    std::normal_distribution<float> headingJitter(0.0F, PFResampleLowVarLogProbSpace::kHeadingJitterStd);
    constexpr float kJitter = PFResampleLowVarLogProbSpace::kScaleFactorJitter;
    uint32_t nextId = static_cast<uint32_t>(count);
    for (auto _ : state) {
        // In single precision, as ours computes them.
        std::array<float, 3> logSums{};
        for (std::size_t t = 0; t < logSums.size(); ++t) {
            float maximum = -std::numeric_limits<float>::infinity();
            for (const TypedPodParticle& p : original) maximum = std::max(maximum, p.logProbs[t]);
            float sum = 0.0F;
            for (const TypedPodParticle& p : original) sum += std::exp(p.logProbs[t] - maximum);
            logSums[t] = maximum + std::log(sum);
        }
        std::vector<double> logWeights(count);
        for (std::size_t i = 0; i < count; ++i) {
            float combined = 0.0F;
            for (std::size_t t = 0; t < logSums.size(); ++t) combined += original[i].logProbs[t] - logSums[t];
            logWeights[i] = combined;
        }
        std::vector<unsigned char> idInUse(count, 0);
        std::vector<TypedPodParticle> resampled;
        resampled.reserve(count);
        systematicWheel(logWeights, uniform(generator), [&](std::size_t i) {
            TypedPodParticle& copy = resampled.emplace_back(original[i]);
            copy.logProbs = {};
            if (idInUse[i] != 0) copy.id = nextId++;
            idInUse[i] = 1;
            if (unit(generator) < perturbation) {
                copy.headingOffset += headingJitter(generator);
                copy.stepLengthScf *= 1.0F - (2.0F * kJitter * unit(generator) - kJitter);
            }
        });
        benchmark::DoNotOptimize(resampled.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- Magnetic update ----

// The whole update as the magnetic hook runs it: the matching of every particle on the updater's pool
// (or the calling thread under a thread limit of 1), then the transform and the update of every particle.
void magneticUpdate(PFUpdateFunctions<ParticleMaxProb>& updater, BaseParticle::Particles& particles,
                    const LevelMagneticMap& map, const std::vector<std::shared_ptr<MagneticData>>& steps) {
    const DissimilarityScoreProcData data = updater.collectMagneticScores(particles, map, steps, 40.0F);
    DissimilarityScoreProcAlgoConstantMagScale algo(5.0F);
    if (!algo.processData(data) || !data.isInformative()) return;
    for (const auto& particle : particles) {
        particle->update(ParticleProbType::MagneticRelative,
                         LogProb(algo.getLogProb(static_cast<int32_t>(particle->getParticleId()))));
    }
}

// How the engine's log is set while the update runs.
enum class MagLog { host, verbose };

void magneticOurs(benchmark::State& state, unsigned threadLimit, MagLog log) {
    AlgorithmParams::resetForTesting();
    std::optional<Velnora::bench::HostLog> hostLog;
    if (log == MagLog::host) hostLog.emplace();
    Current::thread_limit = threadLimit;
    const auto map = corridorMap();
    BaseParticle::Particles particles = makeParticles(state.range(0));
    const auto steps = walkSteps();
    PFUpdateFunctions<ParticleMaxProb> updater;
    for (auto _ : state) {
        magneticUpdate(updater, particles, *map, steps);
        // The particles' magnetic values keep falling with every update: set them back.
        state.PauseTiming();
        for (const auto& particle : particles)
            particle->initialize(ParticleProbType::MagneticRelative, LogProb(-1.0F));
        state.ResumeTiming();
    }
    Current::thread_limit = 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MagUpdateOurs(benchmark::State& state) { magneticOurs(state, 0, MagLog::host); }
void MagUpdateOneThreadOurs(benchmark::State& state) { magneticOurs(state, 1, MagLog::host); }
void MagUpdateVerboseLogOurs(benchmark::State& state) { magneticOurs(state, 0, MagLog::verbose); }
void MagUpdateVerboseLogOneThreadOurs(benchmark::State& state) { magneticOurs(state, 1, MagLog::verbose); }

// The same weighted variances without locks, shared pointers or optionals: map values from a plain
// table, the unperturbed, backward and three forward scores of each particle, the lowest score per hex,
// the median and the transform.
struct PlainParticle {
    std::vector<int64_t> hexKeys;  // the path's hexes, packed (x, y)
    std::vector<int32_t> xs, ys;
    float magneticLogProb;
};

int64_t key(int32_t x, int32_t y) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(y); }

float weightedVariance(const float* meas, const float* measSd, const float* mapMean, int n) {
    float w = 0.0F, a = 0.0F, b = 0.0F;
    for (int i = 0; i < n; ++i) {
        const float d = meas[i] - mapMean[i];
        const float weight = 1.0F / std::max(0.05F, measSd[i] * measSd[i]);
        w += weight;
        a = std::fma(weight, d, a);
        b = std::fma(weight * d, d, b);
    }
    return b / w - a * a / w / w;
}

void MagUpdateRefPlainLoop(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::unordered_map<int64_t, float> table;
    for (int32_t x = 0; x < kCorridor; ++x) {
        for (int32_t y = -1; y <= 1; ++y) table[key(x, y)] = fieldAt(x, y);
    }
    std::mt19937 generator(7);
    std::uniform_int_distribution<int32_t> start(0, kCorridor - kHistory - 1);
    std::uniform_int_distribution<int32_t> row(-1, 1);
    std::vector<PlainParticle> particles(count);
    for (PlainParticle& p : particles) {
        const int32_t first = start(generator);
        const int32_t y = row(generator);
        for (int32_t k = 0; k < kHistory; ++k) {
            p.hexKeys.push_back(key(first + k, y));
            p.xs.push_back(first + k);
            p.ys.push_back(y);
        }
        p.magneticLogProb = -1.0F;
    }
    std::vector<float> meas, measSd;
    for (int32_t k = 1; k < kHistory; ++k) {
        meas.push_back(fieldAt(10 + k, 0) + 2.0F + 0.3F * std::sin(5.0F * k));
        measSd.push_back(1.0F);
    }
    const int n = kHistory - 1;
    for (auto _ : state) {
        std::unordered_map<int64_t, float> lowest;
        std::unordered_map<std::size_t, int64_t> particleHex;
        std::vector<float> mapMean(static_cast<std::size_t>(n + 1));
        std::vector<float> shifted(static_cast<std::size_t>(n));
        const auto report = [&](int64_t hex, float score) {
            const auto [entry, inserted] = lowest.try_emplace(hex, score);
            if (!inserted && score < entry->second) entry->second = score;
        };
        for (std::size_t i = 0; i < count; ++i) {
            const PlainParticle& p = particles[i];
            for (int k = 0; k <= n; ++k)
                mapMean[static_cast<std::size_t>(k)] = table.at(p.hexKeys[static_cast<std::size_t>(k)]);
            const int64_t current = p.hexKeys.back();
            particleHex[i] = current;
            report(current, weightedVariance(meas.data(), measSd.data(), mapMean.data() + 1, n));
            report(p.hexKeys[static_cast<std::size_t>(n - 1)],
                   weightedVariance(meas.data() + 1, measSd.data() + 1, mapMean.data() + 1, n - 1));
            // Forward: one step ahead, measured step k against path point k + 2 and the last step against
            // each of the three hexes ahead of the current one.
            const int32_t x = p.xs.back();
            const int32_t y = p.ys.back();
            for (int k = 0; k + 1 < n; ++k)
                shifted[static_cast<std::size_t>(k)] = mapMean[static_cast<std::size_t>(k + 2)];
            for (const int32_t dy : {-1, 0, 1}) {
                const auto ahead = table.find(key(x + 1, std::clamp(y + dy, -1, 1)));
                if (ahead == table.end()) continue;
                shifted[static_cast<std::size_t>(n - 1)] = ahead->second;
                report(ahead->first, weightedVariance(meas.data(), measSd.data(), shifted.data(), n));
            }
        }
        std::vector<float> scores;
        scores.reserve(lowest.size());
        for (const auto& [hex, score] : lowest) scores.push_back(score);
        std::nth_element(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(scores.size() / 2),
                         scores.end());
        const float median = scores[scores.size() / 2];
        for (std::size_t i = 0; i < count; ++i) {
            const auto score = lowest.find(particleHex[i]);
            particles[i].magneticLogProb += -(score == lowest.end() ? median : score->second) / 25.0F;
        }
        benchmark::DoNotOptimize(particles.data());
        state.PauseTiming();
        for (PlainParticle& p : particles) p.magneticLogProb = -1.0F;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(ResampleOurs)->Name("Resample_Ours")->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleRefSystematic)
    ->Name("Resample_RefSystematic")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleRefTypedSystematic)
    ->Name("Resample_RefTypedSystematic")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleNoHistoryOurs)
    ->Name("ResampleNoHistory_Ours")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleRefSystematic)
    ->Name("ResampleNoHistory_RefSystematic")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleRefTypedSystematic)
    ->Name("ResampleNoHistory_RefTypedSystematic")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateOurs)->Name("MagUpdate_Ours")->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateRefPlainLoop)
    ->Name("MagUpdate_RefPlainLoop")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateOneThreadOurs)
    ->Name("MagUpdateOneThread_Ours")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateRefPlainLoop)
    ->Name("MagUpdateOneThread_RefPlainLoop")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateVerboseLogOurs)
    ->Name("MagUpdateVerboseLog_Ours")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateRefPlainLoop)
    ->Name("MagUpdateVerboseLog_RefPlainLoop")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateVerboseLogOneThreadOurs)
    ->Name("MagUpdateVerboseLogOneThread_Ours")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MagUpdateRefPlainLoop)
    ->Name("MagUpdateVerboseLogOneThread_RefPlainLoop")
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
