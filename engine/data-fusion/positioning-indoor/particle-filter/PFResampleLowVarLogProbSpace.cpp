#include "engine/data-fusion/positioning-indoor/particle-filter/PFResampleLowVarLogProbSpace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/LogProbShares.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ResampleSamplers.h"
#include "engine/utils/data-structures/SharedBlockAllocator.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

namespace {

// The perturbation window, in predictions and seconds: 45 on device type 2, otherwise 30 while Wi-Fi
// scanning is throttled and 15 while it is not.
float perturbationWindow() {
    if (Current::device_type == 2) return 45.0F;
    return Current::isThrottled() ? 30.0F : 15.0F;
}

// The types the template particle holds, absolute ones first, then relative ones.
std::vector<ParticleProbType> typesOf(const ParticleMaxProb& particle, bool absolute) {
    std::vector<ParticleProbType> types;
    const ParticleLogProbMap& map =
        absolute ? particle.getAbsoluteLogProbs() : particle.getRelativeLogProbs();
    map.forEach([&](ParticleProbType type, const LogProb&) { types.push_back(type); });
    return types;
}

// The particles that are ParticleMaxProb (null for the others), cast once for the passes below. The
// engine makes no other particle class: a comparison of the class spares nearly every dynamic cast.
std::vector<ParticleMaxProb*> maxProbsOf(const BaseParticle::Particles& particles) {
    std::vector<ParticleMaxProb*> maxProbs;
    maxProbs.reserve(particles.size());
    for (const auto& particle : particles) {
        BaseParticle* p = particle.get();
        maxProbs.push_back(p != nullptr && typeid(*p) == typeid(ParticleMaxProb)
                               ? static_cast<ParticleMaxProb*>(p)
                               : dynamic_cast<ParticleMaxProb*>(p));
    }
    return maxProbs;
}

// For each of `types`, the type's log-probabilities of the particles that are ParticleMaxProb and hold
// one (the absolute map's entry, else the relative map's), gathered in one pass over the particles. Each
// particle's entries are first laid out by type, absolute over relative, so that every type is then a
// load and a mask test: taken as optionals, they go through memory and stall the pass.
std::vector<std::vector<float>> logProbsOf(const std::vector<ParticleProbType>& types,
                                           const std::vector<ParticleMaxProb*>& particles) {
    const std::size_t typeCount = types.size();
    std::vector<std::vector<float>> values(typeCount);
    // Per type: where its values go, how many there are, its bit (0 for an unknown type) and its place
    // among a particle's entries.
    std::vector<float*> outputs(typeCount);
    std::vector<std::size_t> counts(typeCount, 0);
    std::vector<unsigned> bits(typeCount);
    std::vector<std::size_t> slots(typeCount);
    for (std::size_t t = 0; t < typeCount; ++t) {
        values[t].resize(particles.size());
        outputs[t] = values[t].data();
        bits[t] = isKnownParticleProbType(types[t]) ? 1U << static_cast<unsigned>(types[t]) : 0U;
        slots[t] = static_cast<std::size_t>(types[t]) % kNumParticleProbTypes;
    }
    std::array<float, kNumParticleProbTypes> entries{};
    for (const ParticleMaxProb* particle : particles) {
        if (particle == nullptr) continue;
        const ParticleLogProbMap& absoluteMap = particle->getAbsoluteLogProbs();
        const ParticleLogProbMap& relativeMap = particle->getRelativeLogProbs();
        const unsigned held = static_cast<unsigned>(absoluteMap.mask()) | relativeMap.mask();
        relativeMap.forEach([&](ParticleProbType type, const LogProb& value) {
            entries[static_cast<std::size_t>(type)] = value.get();
        });
        absoluteMap.forEach([&](ParticleProbType type, const LogProb& value) {
            entries[static_cast<std::size_t>(type)] = value.get();
        });
        // Written in any case and counted when held: the slot is past the type's values so far, within
        // the particles seen, and the next value overwrites it.
        for (std::size_t t = 0; t < typeCount; ++t) {
            outputs[t][counts[t]] = entries[slots[t]];
            counts[t] += (held & bits[t]) != 0 ? 1 : 0;
        }
    }
    for (std::size_t t = 0; t < typeCount; ++t) values[t].resize(counts[t]);
    return values;
}

std::vector<float> logProbsOf(ParticleProbType type, const std::vector<ParticleMaxProb*>& particles) {
    return std::move(logProbsOf(std::vector<ParticleProbType>{type}, particles).front());
}

// ln of the sum of the type's probabilities `values`, `constant` (none when no particle holds one),
// logged.
std::optional<float> normalizingConstantOf(ParticleProbType type, const std::vector<float>& values,
                                           std::optional<float> constant) {
    if (!constant) return std::nullopt;
    debugLog.v("%s Prob. Type %s: logprob normalization constant = %.2f,  n = %d",
               PFResampleLowVarLogProbSpace::kLogTag, BaseParticle::getParticleProbTypeName(type), *constant,
               static_cast<int>(values.size()));
    return constant;
}

// What one copy takes beside the particle in the shared allocations: the shared pointer's counts and
// the allocation's header, with room to spare.
constexpr std::size_t kCopyOverhead = 64;

// The low-variance wheel over `probabilities` (summing to more than 0), `sources.size()` pointers `step`
// apart from `offset`: the particle index (through `indices`) of every copy into `sources`, and whether
// the copy keeps its source's id (the first copy of a source whose id is not yet in use, marked in
// `idInUse` as it goes) into `ownId`. Returns the number of copies that need a new id. Apart from the
// resampling's other work, so that the running sum stays in a register.
[[gnu::noinline]] uint32_t spinWheel(const std::vector<float>& probabilities,
                                     const std::vector<std::size_t>& indices, float step, float offset,
                                     std::vector<unsigned char>& idInUse, std::vector<std::size_t>& sources,
                                     std::vector<unsigned char>& ownId) {
    const std::size_t count = probabilities.size();
    float cumulative = probabilities[0];
    // The wheel's position modulo the number of entries, wrapped by hand rather than divided per step.
    std::size_t wheel = 0;
    uint32_t newIds = 0;
    for (std::size_t slot = 0; slot < sources.size(); ++slot) {
        const float pointer = static_cast<float>(slot) * step + offset;
        while (pointer > cumulative) {
            if (++wheel == count) wheel = 0;
            cumulative += probabilities[wheel];
        }
        const std::size_t sourceIndex = indices[wheel];
        sources[slot] = sourceIndex;
        ownId[slot] = static_cast<unsigned char>(idInUse[sourceIndex] == 0);
        idInUse[sourceIndex] = 1;
        newIds += 1U - ownId[slot];
    }
    return newIds;
}

// A copy to perturb: its slot in the new set, the jitter added to its heading offset and the uniform
// draw that sets its step-length factor.
struct Perturbation {
    std::size_t slot;
    float headingJitter;
    float scale;
};

// The perturbations of `copies` copies, each perturbed when its uniform draw falls below `probability`,
// with the draws in the order a copy at a time takes them: the copy's uniform draw, then, when it is
// perturbed, the heading jitter (from its own sampler) and a second uniform draw. The engine's uniform
// sampler is drawn from in blocks, and the block read without a branch per copy (whether a copy is
// perturbed is a coin toss early on); one a test put in its place is called one draw at a time.
std::vector<Perturbation> planPerturbations(RandVarSampler<float>& uniform, ResampleSamplers::Normal& jitter,
                                            std::size_t copies, float probability) {
    std::vector<Perturbation> perturbed(copies);
    std::size_t count = 0;
    // (Unit is final, so the cast finds exactly the engine's sampler.)
    auto* const engineUniform = dynamic_cast<ResampleSamplers::Unit*>(&uniform);
    if (engineUniform != nullptr) {
        // Room for a block of copies, each of which takes at most two draws; the draws a block leaves
        // come first in the next one.
        constexpr std::size_t kBlock = 64;
        std::array<float, 2 * kBlock> draws;
        std::array<unsigned char, 2 * kBlock> taken;
        std::size_t left = 0;
        for (std::size_t first = 0; first < copies; first += kBlock) {
            engineUniform->drawInto(draws.data() + left, draws.size() - left);
            // The draws a copy takes when its first draw is at each place: the walk below then waits on
            // one load per copy rather than on a load and a comparison.
            for (std::size_t i = 0; i < draws.size(); ++i) taken[i] = draws[i] < probability ? 2 : 1;
            const std::size_t last = std::min(copies, first + kBlock);
            std::size_t next = 0;
            for (std::size_t slot = first; slot < last; ++slot) {
                perturbed[count] = Perturbation{slot, 0.0F, draws[next + 1]};
                const std::size_t step = taken[next];
                count += step - 1;
                next += step;
            }
            left = draws.size() - next;
            std::copy(draws.begin() + static_cast<std::ptrdiff_t>(next), draws.end(), draws.begin());
        }
    } else {
        for (std::size_t slot = 0; slot < copies; ++slot) {
            if (!(uniform.sample() < probability)) continue;
            perturbed[count++] = Perturbation{slot, 0.0F, uniform.sample()};
        }
    }
    perturbed.resize(count);
    for (Perturbation& change : perturbed) change.headingJitter = jitter.draw();
    return perturbed;
}

// The angle after the first step of AngleCalc::mod2pi's stepping by whole turns, taken without a branch:
// mod2pi of the result is mod2pi of `angle`. A jittered offset falls a little below 0 or above 2 pi
// about as often as not, which a branch mispredicts every other copy; the steps left after this one are
// almost never taken. Angles further out are left to mod2pi as they are. The steps are chosen through
// bit masks (the compiler makes branches of a choice between two floats); adding -0 and subtracting +0
// leave every angle, -0 included, as it is.
float firstTurnOf(float angle) {
    constexpr float kTwoPi = AngleCalc::TWO_PI;
    const auto below = static_cast<uint32_t>(angle < 0.0F) & static_cast<uint32_t>(angle > -kTwoPi);
    const auto above = static_cast<uint32_t>(angle >= kTwoPi) & static_cast<uint32_t>(angle < 2.0F * kTwoPi);
    constexpr uint32_t kTurn = std::bit_cast<uint32_t>(kTwoPi);
    constexpr uint32_t kMinusZero = std::bit_cast<uint32_t>(-0.0F);
    const float belowStep = std::bit_cast<float>(((0U - below) & (kTurn ^ kMinusZero)) ^ kMinusZero);
    const float aboveStep = std::bit_cast<float>((0U - above) & kTurn);
    return (angle + belowStep) - aboveStep;
}

}  // namespace

std::unique_ptr<RandVarSampler<float>> PFResampleLowVarLogProbSpace::createUniformSampler() const {
    // [0, 1): the largest float below 1 is the upper bound.
    return std::make_unique<ResampleSamplers::Unit>();
}

bool PFResampleLowVarLogProbSpace::shouldResample(const BaseParticle::Particles& /*particles*/,
                                                  double time_ms) {
    if (!(static_cast<float>(time_ms - lastResampleTime_ms_) > resampleInterval_ms_)) return false;
    lastResampleTime_ms_ = time_ms;
    return true;
}

std::optional<float> PFResampleLowVarLogProbSpace::calculateNormalizingConstant(
    ParticleProbType type, const BaseParticle::Particles& particles) const {
    const std::vector<float> values = logProbsOf(type, maxProbsOf(particles));
    return normalizingConstantOf(type, values, LogProbShares::logSumOf(values));
}

float PFResampleLowVarLogProbSpace::calcRndOffsetProbTh(float elapsed_ms, uint64_t predictions) const {
    const float window = perturbationWindow();
    const float windowMs = window * 1000.0F;
    const auto count = static_cast<float>(predictions);
    if (elapsed_ms < windowMs || count < window) {
        // A replayed or re-initialised clock can put the step before the initialisation: no progress.
        const float progress = std::max(0.0F, std::min(elapsed_ms / windowMs, count / window));
        return 0.5F * (1.0F - progress) + 0.01F * progress;
    }
    return 0.01F;
}

std::optional<LogProb> PFResampleLowVarLogProbSpace::calculateStats(ParticleProbType type,
                                                                    const BaseParticle::Particles& particles,
                                                                    WhichStat whichStat) const {
    const std::optional<float> stat = calculateWhichStat(logProbsOf(type, maxProbsOf(particles)), whichStat);
    if (!stat) return std::nullopt;
    return LogProb(*stat);
}

void PFResampleLowVarLogProbSpace::printStats(const BaseParticle::Particles& particles, bool before) const {
    if (particles.empty()) return;
    const auto* first = dynamic_cast<const ParticleMaxProb*>(particles.front().get());
    if (first == nullptr) return;
    for (const bool absolute : {true, false}) {
        for (const ParticleProbType type : typesOf(*first, absolute)) {
            const auto minimum = calculateStats(type, particles, WhichStat::Minimum);
            const auto median = calculateStats(type, particles, WhichStat::Median);
            const auto maximum = calculateStats(type, particles, WhichStat::Maximum);
            if (!minimum || !median || !maximum) continue;
            debugLog.v("%s %s Prob. Type %s: cumulative logprob (min, median, max) = (%.2f, %.2f, %.2f)",
                       kLogTag, before ? "Before" : "After", BaseParticle::getParticleProbTypeName(type),
                       minimum->get(), median->get(), maximum->get());
        }
    }
}

void PFResampleLowVarLogProbSpace::onParticleResample(BaseParticle::Particles& particles, double time_ms) {
    if (particles.empty()) {
        debugLog.v("%s resample -> Skip due to empty ParticleSet", kLogTag);
        return;
    }
    const int32_t target = filter_ != nullptr ? filter_->getNumParticlesTarget() : 0;
    if (target <= 0) return;
    const EngineClock::time_point started = EngineClock::now();
    const std::unique_ptr<RandVarSampler<float>> uniform = createUniformSampler();
    ResampleSamplers::Normal headingJitter(0.0F, kHeadingJitterStd);
    const bool displayStats = AlgorithmParams::display_distribution_stats.load();
    if (displayStats) printStats(particles, true);

    if (!particles.front()) return;
    const std::vector<ParticleMaxProb*> maxProbs = maxProbsOf(particles);
    const ParticleMaxProb* templateParticle = maxProbs.front();

    // Normalise each type the template holds over the set, relative types first.
    std::vector<std::pair<ParticleProbType, float>> absoluteConstants;
    std::vector<std::pair<ParticleProbType, float>> relativeConstants;
    if (templateParticle != nullptr) {
        // A type whose probabilities are all 0 has nothing to divide by: normalising by its constant (the
        // floor) would lift every entry to probability 1. It is left as it is.
        const std::vector<ParticleProbType> absoluteTypes = typesOf(*templateParticle, true);
        std::vector<ParticleProbType> types = absoluteTypes;
        for (const ParticleProbType type : typesOf(*templateParticle, false)) types.push_back(type);
        const std::vector<std::vector<float>> values = logProbsOf(types, maxProbs);
        const std::vector<std::optional<float>> logSums = LogProbShares::logSumsOf(values);
        for (std::size_t t = 0; t < types.size(); ++t) {
            const auto constant = normalizingConstantOf(types[t], values[t], logSums[t]);
            if (!constant || !(*constant > Constants::LOG_PROB_NEG_INF)) continue;
            (t < absoluteTypes.size() ? absoluteConstants : relativeConstants)
                .emplace_back(types[t], *constant);
        }
    }
    // Both in the order they are applied, for a ParticleMaxProb's single call.
    std::vector<std::pair<ParticleProbType, float>> constants = relativeConstants;
    constants.insert(constants.end(), absoluteConstants.begin(), absoluteConstants.end());
    // The whole set is normalised before any particle is weighed: a particle held twice in the set is
    // normalised twice before it is weighed.
    const auto normalize = [&](std::size_t k) {
        BaseParticle* particle = particles[k].get();
        if (particle == nullptr) return;
        ParticleMaxProb* maxProb = maxProbs[k];
        if (maxProb != nullptr && typeid(*maxProb) == typeid(ParticleMaxProb)) {
            maxProb->normalizeByProbTypes(constants);
            return;
        }
        for (const auto& [type, constant] : relativeConstants) particle->normalizeByProbType(type, constant);
        for (const auto& [type, constant] : absoluteConstants) particle->normalizeByProbType(type, constant);
    };

    // The combined log-probability of every particle; the protected ones are kept and also take part.
    BaseParticle::Particles kept;
    std::vector<float> logWeights;
    std::vector<std::size_t> indices;
    logWeights.reserve(particles.size());
    indices.reserve(particles.size());
    // Sources whose id is in use in the new set: the kept particles' ids are, from the start.
    // Bytes rather than bits: the wheel tests and sets one per copy.
    std::vector<unsigned char> idInUse(particles.size(), 0);
    ParticleMaxProb::CombinedLogProbs combinedLogProbs;
    const auto weigh = [&](std::size_t k) {
        const auto& particle = particles[k];
        if (!particle) return;
        // A ParticleMaxProb is injectable; only other particle classes need the cast.
        auto* injectable = maxProbs[k] != nullptr ? static_cast<BaseInjectableParticle*>(maxProbs[k])
                                                  : dynamic_cast<BaseInjectableParticle*>(particle.get());
        // Without an injection record a particle is never kept: most particles spare the call.
        if (injectable != nullptr && injectable->getInjectionInfo() != nullptr &&
            injectable->skipResampleDueToRecentInjection(time_ms)) {
            kept.push_back(particle);
            idInUse[k] = 1;
        }
        // A ParticleMaxProb itself (not a subclass, which may combine otherwise) shares its type set's
        // weight shares with the particles before it.
        const ParticleMaxProb* maxProb = maxProbs[k];
        logWeights.push_back(maxProb != nullptr && typeid(*maxProb) == typeid(ParticleMaxProb)
                                 ? combinedLogProbs.of(*maxProb).get()
                                 : particle->getLogProb().get());
        indices.push_back(k);
    };
    for (std::size_t k = 0; k < particles.size(); ++k) normalize(k);
    if (displayStats) {
        printStats(particles, false);
        if (templateParticle != nullptr) templateParticle->printWeights();
    }
    for (std::size_t k = 0; k < particles.size(); ++k) weigh(k);

    const std::optional<float> logSum = LogProbShares::logSumOf(logWeights);
    // The shares first, then their sum: the sum's chain of additions does not wait on the exp calls.
    std::vector<float> probabilities(logWeights.size(), 0.0F);
    if (logSum) LogProbShares::sharesOf(logWeights, *logSum, probabilities);
    // In single precision: the sum of two floats rounded once to double and then to float is the sum
    // rounded to float directly (double carries more than twice float's digits plus two), so this is
    // the same as summing in double step by step.
    float sum = 0.0F;
    for (const float p : probabilities) sum += p;
    debugLog.v("%s check prob_sum: %.2f", kLogTag, sum);
    if (probabilities.empty() || !(sum > 0.0F)) {
        debugLog.v("%s resample -> Skip due to empty particle_probs or prob_sum = 0.0", kLogTag);
        return;
    }

    const float step = sum * (1.0F / static_cast<float>(target));
    // (Unit is final, so the cast finds exactly the engine's sampler.)
    if (auto* engineUniform = dynamic_cast<ResampleSamplers::Unit*>(uniform.get()))
        ResampleSamplers::seedTogether(*engineUniform, headingJitter);
    const float offset = uniform->sample() * step;
    const int32_t draws = std::max<int32_t>(0, target - static_cast<int32_t>(kept.size()));
    const auto elapsed =
        static_cast<float>(time_ms - (filter_ != nullptr ? filter_->getInitUnixTime_ms() : 0.0));
    const float perturbation =
        calcRndOffsetProbTh(elapsed, filter_ != nullptr ? filter_->getNumPredictions() : 0);
    const LogProb copyLogProb(std::log(1.0F / static_cast<float>(target)));

    // The wheel first: the source of every copy, and whether the copy keeps its source's id (the first
    // copy of a source whose id is not in use) or takes a new one. The new ids are taken as one block,
    // in the order of the copies, as one at a time would give them.
    std::vector<std::size_t> sources(static_cast<std::size_t>(draws));
    std::vector<unsigned char> ownId(static_cast<std::size_t>(draws));
    const uint32_t newIds = spinWheel(probabilities, indices, step, offset, idInUse, sources, ownId);
    uint32_t nextId = newIds > 0 ? BaseParticle::takeIds(newIds) : 0;

    // Which copies are perturbed and by how much, drawn before the copies are made, in the order the
    // copies would draw them. Both samplers belong to this call, so the engine's draws ahead of need
    // are never seen.
    const std::vector<Perturbation> perturbed =
        planPerturbations(*uniform, headingJitter, static_cast<std::size_t>(draws), perturbation);

    BaseParticle::Particles resampled(static_cast<std::size_t>(draws) + kept.size());
    // The copies share a few large allocations instead of one each.
    SharedBlockBatch batch(static_cast<std::size_t>(draws) * (sizeof(ParticleMaxProb) + kCopyOverhead));
    const SharedBlockAllocator<ParticleMaxProb> allocator(batch);
    for (std::size_t slot = 0; slot < sources.size(); ++slot) {
        const std::size_t sourceIndex = sources[slot];
        const ParticleMaxProb* maxProbSource = maxProbs[sourceIndex];
        const BaseParticle& source = *particles[sourceIndex];
        // The id chosen by a mask rather than a branch: whether a copy is its source's first follows no
        // pattern.
        const uint32_t own = ownId[slot];
        const uint32_t id = nextId ^ ((source.getParticleId() ^ nextId) & (0U - own));
        nextId += 1U - own;
        // Every particle of the new set starts at probability 1: a copy is reset as it is made.
        std::shared_ptr<ParticleMaxProb> copy;
        if (maxProbSource != nullptr) {
            copy = std::allocate_shared<ParticleMaxProb>(allocator, *maxProbSource, copyLogProb, id,
                                                         ParticleMaxProb::EntriesAtOne{});
        } else {
            copy = std::allocate_shared<ParticleMaxProb>(allocator, source, copyLogProb,
                                                         std::optional<uint32_t>(id));
            copy->ParticleMaxProb::resetAbsoluteAndRelativeType();
        }
        resampled[slot] = std::move(copy);
    }
    for (const Perturbation& change : perturbed) {
        // Every copy above is a ParticleMaxProb.
        auto* copy = static_cast<ParticleMaxProb*>(resampled[change.slot].get());
        copy->setHeadingOffset(firstTurnOf(copy->getHeadingOffset() + change.headingJitter));
        copy->setStepLengthSCF(copy->getStepLengthSCF() *
                               (1.0F - (2.0F * kScaleFactorJitter * change.scale - kScaleFactorJitter)));
    }
    std::size_t slot = sources.size();
    for (auto& particle : kept) {
        particle->resetAbsoluteAndRelativeType();
        resampled[slot++] = std::move(particle);
    }
    particles = std::move(resampled);

    const std::chrono::duration<double, std::milli> took = EngineClock::now() - started;
    debugLog.d("%s resample. dT(ms): %d", kLogTag, static_cast<int>(std::lround(took.count())));
}

}  // namespace VelnoraCpp
