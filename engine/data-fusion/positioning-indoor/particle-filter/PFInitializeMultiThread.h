#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFInitializer.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/math/MixtureSampler.h"
#include "engine/utils/math/UniformSampler.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// The particle filter's initializer: a fresh particle set spread over the Gaussian of a source's position
// (its point and accuracy). Candidate points are drawn from the Gaussian and kept only where the filter
// says a user can stand and inside the Gaussian's isoline of the source's level; each particle gets a
// random heading offset and step-length factor. The candidates' tests of one call run in parallel on the
// caller and the engine's shared pool (WorkerPool), by at most Current::getNumThreads(numThreads) threads;
// the set made is the same at every thread count. The same particle factory (createParticle) serves the
// injector.
//
// Threads: every operation is called from the filter's serial queue, one call at a time. Every draw from
// the samplers below and the generation record's point sampler is taken under `samplerMutex_` and in
// particle order, so that with a fixed seed (RandomSeed) a run is reproducible bit for bit. The
// map-validity and isoline tests run outside the lock.
template <typename P>
class PFInitializeMultiThread : public PPFInitializer<P> {
  public:
    static inline const std::string kLogTag = "PFInitializeMultiThread:";
    // Candidate points one particle may draw before it fails.
    static constexpr int32_t kMaxTries = 100;
    // The isoline level of a type without an entry in getIsolineToInit.
    static constexpr float kDefaultIsoline = 0.68F;

    // Isoline levels by particle probability type, indexed by the type's value.
    using IsolineLevels = std::array<float, kNumParticleProbTypes>;

    // `numThreads` is the most threads a call may use (4 in both filters; 1 for reproducible runs).
    explicit PFInitializeMultiThread(int32_t numThreads = 4);
    ~PFInitializeMultiThread() override = default;

    // numParticles particles of probability type `type` around `accuracy`, valid on the zone; fewer when
    // some could not be placed, none when the covariance is not positive definite or the mean is not
    // finite (logged). The survivors are not in slot order (failed slots are removed by swapping).
    // Blocks until every particle is made.
    BaseParticle::Particles onParticleInitialization(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                     int32_t numParticles, ParticleProbType type,
                                                     const IPointAccuracy& accuracy,
                                                     const std::optional<HeadingData>& heading) override;
    // An initial heading offset (radians, not wrapped): uniform over [h - a, h + a] for a heading h with
    // accuracy a; otherwise nine times in ten near 0 (10 degrees standard deviation), else uniform over
    // the circle. A heading or accuracy that is not finite counts as absent.
    float sampleInitHeadingOffset(const std::optional<HeadingData>& heading) override;
    // An initial step-length factor, uniform in [0.6, 1.0].
    float sampleInitStepScf() override;
    // One particle drawn by `params`: an initial particle (one entry of -ln(count) for `type`) or an
    // injected one (no entries, an injection record for `type`), created at `time_ms`. Null when no valid
    // point was found within the tries, without a filter, or for another kind. Any thread may call while
    // no other call of this initializer runs except createParticle itself.
    std::shared_ptr<BaseParticle> createParticle(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 GenerateParticleParams& params, ParticleProbType type,
                                                 GenerateParticleParams::Type particleType, double time_ms,
                                                 const std::optional<HeadingData>& heading) override;
    // The start time (Unix ms, engine clock) and type of the last initialisation that made a particle;
    // 0 and INIT before the first.
    double getLastInitTime_ms() const override { return lastInitTime_ms_; }
    ParticleProbType getLastInitProbType() const override { return lastInitProbType_; }

    // The isoline level inside which initial particles are placed, by type: 0.95 for the beacon,
    // satellite and hand-off types, 0.68 for every other. A process-wide constant.
    virtual const IsolineLevels& getIsolineToInit() const;

    // Logs the type and time of the last initialisation at verbose level.
    void printLastInit() const;

    // The log probability every initial particle starts with: -ln(the filter's particle count on this
    // device), 1000 or 1500 (throttled) on Android and 2000 elsewhere.
    static float initialLogProb();

  private:
    // Candidates drawn for the parallel validity tests at least at a time.
    static constexpr size_t kMinCandidateBlock = 64;

    // A candidate point drawn by `params` that is a valid standing point of the zone (and inside the
    // isoline when the record has one); null after maxTries draws.
    std::shared_ptr<Mercator> generatePoint(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                            GenerateParticleParams& params);
    // Whether `candidate` lies inside the record's isoline (when it has one) and is a valid standing point.
    bool isValidCandidate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                          const GenerateParticleParams& params, const Eigen::Vector2d& candidate) const;
    // The particle of kind `particleType` at `point`, with its heading offset and step factor drawn.
    std::shared_ptr<BaseParticle> makeParticle(const Mercator& point, ParticleProbType type,
                                               GenerateParticleParams::Type particleType, double time_ms,
                                               const std::optional<HeadingData>& heading);
    // Fills every slot of `particles` with the particle that a one-thread run of the slots in order would
    // make (null where it fails), testing the candidates on `threads` threads.
    void placeInParallel(int32_t propertyId, int32_t buildingId, int32_t floorId,
                         GenerateParticleParams& params, ParticleProbType type, double time_ms,
                         const std::optional<HeadingData>& heading, unsigned threads,
                         BaseParticle::Particles& particles);

    ParticleProbType lastInitProbType_ = ParticleProbType::INIT;
    double lastInitTime_ms_ = 0.0;
    const int32_t numThreads_;
    const bool printLastInitEnabled_ = true;

    // Serialises every draw from the samplers below and from the generation record's point sampler.
    Mutex samplerMutex_;
    std::shared_ptr<GaussianSampler<float>> headingOffsetGaussian_ VL_GUARDED_BY(samplerMutex_);
    std::shared_ptr<UniformSampler<float>> headingOffsetUniform_ VL_GUARDED_BY(samplerMutex_);
    MixtureSampler<float> headingOffsetSampler_ VL_GUARDED_BY(samplerMutex_);
    UniformSampler<float> stepScfSampler_ VL_GUARDED_BY(samplerMutex_);
    UniformSampler<float> unitSampler_ VL_GUARDED_BY(samplerMutex_);
};

// The initializer the engine runs; instantiated once, in PFInitializeMultiThread.cpp.
extern template class PFInitializeMultiThread<ParticleMaxProb>;

}  // namespace VelnoraCpp
