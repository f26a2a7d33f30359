#include "engine/data-fusion/positioning-indoor/particle-filter/PFInitializeMultiThread.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/ObjHelper.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"
#include "engine/utils/tools/WorkerPool.h"

// Design: with more than one thread, every draw (candidate point, heading offset, step factor) is taken
// on the caller's thread in the order of a one-thread run, and only the candidates' validity tests run on
// the engine's shared pool (WorkerPool), each writing its own flag; they share nothing else but
// read-only map data. The draws are still taken under samplerMutex_, as createParticle may be called from
// any thread. The last-initialisation fields are written only on the caller's thread.

namespace VelnoraCpp {

namespace {

constexpr float kHeadingOffsetStd = 0.17453292F;  // 10 degrees
// Without a heading to start from, the share of new particles whose heading offset is drawn near 0 (the
// rest anywhere on the circle). A phone held to be read points within about 10 degrees of the walking
// direction (real walks through a mall: 9 degrees in the median walk, 32 at the 90th percentile), so most
// particles start there; the others cover a phone carried another way.
constexpr float kNearZeroHeadingOffsetShare = 0.9F;
// The range of a new particle's step-length scale factor. It holds 1 (the step length as the hub measures
// it) and the factors that real phones' steps need (0.7 to 0.9 on walks through a mall, whose steps the hub
// measures about a quarter too long), and it lies inside the band of median factors that the confidence
// logic accepts (0.575 to 1.275 with the motion presets), so that a new cloud is not judged failed.
constexpr float kStepScfMin = 0.6F;
constexpr float kStepScfMax = 1.0F;

// A heading whose value is not a finite number says nothing; one whose accuracy is not finite has no
// usable accuracy.
bool hasUsableHeading(const std::optional<HeadingData>& heading) {
    return heading && std::isfinite(heading->getHeading());
}

}  // namespace

template <typename P>
PFInitializeMultiThread<P>::PFInitializeMultiThread(int32_t numThreads)
    : numThreads_(numThreads),
      headingOffsetGaussian_(std::make_shared<GaussianSampler<float>>(0.0F, kHeadingOffsetStd)),
      headingOffsetUniform_(std::make_shared<UniformSampler<float>>(0.0F, AngleCalc::TWO_PI)),
      headingOffsetSampler_({headingOffsetGaussian_, headingOffsetUniform_},
                            {kNearZeroHeadingOffsetShare, 1.0F - kNearZeroHeadingOffsetShare}),
      stepScfSampler_(kStepScfMin, kStepScfMax),
      unitSampler_(0.0F, 1.0F) {}

template <typename P>
const typename PFInitializeMultiThread<P>::IsolineLevels& PFInitializeMultiThread<P>::getIsolineToInit()
    const {
    static const IsolineLevels levels = [] {
        IsolineLevels table;
        table.fill(kDefaultIsoline);
        for (ParticleProbType type :
             {ParticleProbType::BEACON_PROXIMITY, ParticleProbType::GPS, ParticleProbType::AP_HAND_OFF})
            table[static_cast<size_t>(type)] = 0.95F;
        return table;
    }();
    return levels;
}

template <typename P>
float PFInitializeMultiThread<P>::initialLogProb() {
    int32_t count = 2000;
    if (Current::device_type == 1) count = Current::isThrottled() ? 1500 : 1000;
    return -std::log(static_cast<float>(count));
}

template <typename P>
BaseParticle::Particles PFInitializeMultiThread<P>::onParticleInitialization(
    int32_t propertyId, int32_t buildingId, int32_t floorId, int32_t numParticles, ParticleProbType type,
    const IPointAccuracy& accuracy, const std::optional<HeadingData>& heading) {
    debugLog.v("%s init started from %s. Ellipse accuracy is: %.2f", kLogTag.c_str(),
               BaseParticle::getParticleProbTypeName(type), static_cast<double>(accuracy.getAccuracy()));
    const double t0 = TimeHelper::unixTime_ms();
    const Eigen::Vector2d mean = accuracy.getVector();
    const Eigen::Matrix2f covariance = accuracy.getCovar_f();
    // The Cholesky factor of the isoline test, and so every placement, needs a finite mean and a
    // positive definite covariance; a source's position that has neither places nothing.
    if (!mean.allFinite() || !GaussianCalc::isPositiveDefinite(covariance)) {
        debugLog.v("%s PROBLEM!! init skipped: mean (%.2f, %.2f) or covariance (%.3f, %.3f, %.3f) unusable",
                   kLogTag.c_str(), mean(0), mean(1), static_cast<double>(covariance(0, 0)),
                   static_cast<double>(covariance(1, 1)), static_cast<double>(covariance(0, 1)));
        return {};
    }
    const size_t typeIndex = static_cast<size_t>(type);
    const float level =
        typeIndex < getIsolineToInit().size() ? getIsolineToInit()[typeIndex] : kDefaultIsoline;
    // Shared by every task of this call.
    const auto params = std::make_shared<GenerateParticleParams>(mean, covariance, kMaxTries, level);

    const size_t target = numParticles > 0 ? static_cast<size_t>(numParticles) : 0;
    BaseParticle::Particles particles(target);
    const unsigned threads = Current::getNumThreads(static_cast<unsigned>(std::max(numThreads_, 1)));
    if (threads <= 1) {
        for (size_t i = 0; i < target; ++i) {
            particles[i] = createParticle(propertyId, buildingId, floorId, *params, type,
                                          GenerateParticleParams::INITIALIZATION, t0, heading);
        }
    } else {
        placeInParallel(propertyId, buildingId, floorId, *params, type, t0, heading, threads, particles);
    }

    // The slots left empty are the failures; removing them from the largest index down keeps every index
    // still to be removed in place.
    std::vector<int32_t> failed;
    for (size_t i = 0; i < target; ++i)
        if (!particles[i]) failed.push_back(static_cast<int32_t>(i));
    for (auto it = failed.rbegin(); it != failed.rend(); ++it) ObjHelper::removeBySwap(particles, *it);

    debugLog.v("%s TargetNumParticles: %d, TotNumFailed: %d, TotNumSucceed: %d", kLogTag.c_str(),
               numParticles, static_cast<int>(failed.size()), static_cast<int>(particles.size()));
    debugLog.v("%s init complete, num_particles: %d, dT(ms): %d", kLogTag.c_str(),
               static_cast<int>(particles.size()),
               static_cast<int>(std::lround(TimeHelper::unixTime_ms() - t0)));
    if (!particles.empty()) {
        lastInitProbType_ = type;
        lastInitTime_ms_ = t0;
        if (printLastInitEnabled_) printLastInit();
    }
    return particles;
}

template <typename P>
void PFInitializeMultiThread<P>::placeInParallel(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 GenerateParticleParams& params, ParticleProbType type,
                                                 double time_ms, const std::optional<HeadingData>& heading,
                                                 unsigned threads, BaseParticle::Particles& particles) {
    // The candidates are drawn on this thread in the order of one thread's run, and tested in parallel a
    // block at a time; then each slot in turn takes the first valid candidate after the previous slot's
    // last draw, failing after maxTries draws, and draws its heading offset and step factor. Every slot
    // so gets the particle that one thread would make, whatever the thread count. The draws beyond the
    // last slot's are the call's own sampler's and change nothing else.
    // Without the filter no point is valid, and nothing is drawn.
    if (this->filter_ == nullptr) return;
    std::vector<Eigen::Vector2d> candidates;
    std::vector<uint8_t> valid;
    const auto drawBlock = [&](size_t count) {
        const size_t first = candidates.size();
        {
            MutexLock lock(samplerMutex_);
            for (size_t k = 0; k < count; ++k) candidates.push_back(params.sampler.sample());
        }
        valid.resize(candidates.size());
        WorkerPool::run(count, threads, [&](size_t k) {
            valid[first + k] =
                isValidCandidate(propertyId, buildingId, floorId, params, candidates[first + k]);
        });
    };
    size_t next = 0;
    for (size_t slot = 0; slot < particles.size(); ++slot) {
        std::optional<Eigen::Vector2d> point;
        for (int32_t tries = 0; tries < params.maxTries && !point; ++tries, ++next) {
            // At least one candidate for each slot left, so that the blocks stay few.
            if (next == candidates.size())
                drawBlock(std::max<size_t>(kMinCandidateBlock, particles.size() - slot));
            if (valid[next]) point = candidates[next];
        }
        if (point) {
            particles[slot] = makeParticle(Mercator((*point)(0), (*point)(1)), type,
                                           GenerateParticleParams::INITIALIZATION, time_ms, heading);
        }
    }
}

template <typename P>
bool PFInitializeMultiThread<P>::isValidCandidate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                  const GenerateParticleParams& params,
                                                  const Eigen::Vector2d& candidate) const {
    // The isoline test is the cheaper of the two and both must pass, so it goes first.
    if (params.isolineLevel &&
        !GaussianCalc::isWithinIsoline(candidate, params.invCholL, params.mean, *params.isolineLevel))
        return false;
    const Mercator point(candidate(0), candidate(1));
    return this->filter_->isPointLocationValid(propertyId, buildingId, floorId, point);
}

template <typename P>
std::shared_ptr<BaseParticle> PFInitializeMultiThread<P>::createParticle(
    int32_t propertyId, int32_t buildingId, int32_t floorId, GenerateParticleParams& params,
    ParticleProbType type, GenerateParticleParams::Type particleType, double time_ms,
    const std::optional<HeadingData>& heading) {
    if (particleType != GenerateParticleParams::INITIALIZATION &&
        particleType != GenerateParticleParams::INJECTION)
        return nullptr;
    const std::shared_ptr<Mercator> point = generatePoint(propertyId, buildingId, floorId, params);
    if (!point) return nullptr;
    return makeParticle(*point, type, particleType, time_ms, heading);
}

template <typename P>
std::shared_ptr<BaseParticle> PFInitializeMultiThread<P>::makeParticle(
    const Mercator& point, ParticleProbType type, GenerateParticleParams::Type particleType, double time_ms,
    const std::optional<HeadingData>& heading) {
    const float headingOffset = sampleInitHeadingOffset(heading);
    const float stepScf = sampleInitStepScf();
    if (particleType == GenerateParticleParams::INJECTION) {
        auto particle = std::make_shared<P>(point.getX(), point.getY(), headingOffset, stepScf);
        particle->setParticleInjection(type, time_ms);
        return particle;
    }
    auto particle = std::make_shared<P>(point.getX(), point.getY(), type, LogProb(0.0F));
    particle->setHeadingOffset(headingOffset);
    particle->setStepLengthSCF(stepScf);
    particle->setCreatedAt(time_ms);
    particle->initialize(type, LogProb(initialLogProb()));
    return particle;
}

template <typename P>
std::shared_ptr<Mercator> PFInitializeMultiThread<P>::generatePoint(int32_t propertyId, int32_t buildingId,
                                                                    int32_t floorId,
                                                                    GenerateParticleParams& params) {
    // Without the filter no point is valid.
    if (this->filter_ == nullptr) return nullptr;
    for (int32_t tries = 0; tries < params.maxTries; ++tries) {
        Eigen::Vector2d s;
        {
            MutexLock lock(samplerMutex_);
            s = params.sampler.sample();
        }
        if (isValidCandidate(propertyId, buildingId, floorId, params, s))
            return std::make_shared<Mercator>(s(0), s(1));
    }
    return nullptr;
}

template <typename P>
float PFInitializeMultiThread<P>::sampleInitHeadingOffset(const std::optional<HeadingData>& heading) {
    MutexLock lock(samplerMutex_);
    const std::optional<float> accuracy = hasUsableHeading(heading) ? heading->getHeadingStd() : std::nullopt;
    if (!accuracy || !std::isfinite(*accuracy)) return headingOffsetSampler_.sample();
    const float u = unitSampler_.sample();
    const float h = heading->getHeading();
    const float lo = AngleCalc::mod2pi(h - *accuracy);
    const float hi = AngleCalc::mod2pi(h + *accuracy);
    return std::fma(AngleCalc::angleDiff(hi, lo), u, lo);
}

template <typename P>
float PFInitializeMultiThread<P>::sampleInitStepScf() {
    MutexLock lock(samplerMutex_);
    return stepScfSampler_.sample();
}

template <typename P>
void PFInitializeMultiThread<P>::printLastInit() const {
    debugLog.v("%s Prob. Type %s: last init = %.4f", kLogTag.c_str(),
               BaseParticle::getParticleProbTypeName(lastInitProbType_), lastInitTime_ms_);
}

template class PFInitializeMultiThread<ParticleMaxProb>;

}  // namespace VelnoraCpp
