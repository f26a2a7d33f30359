#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFResampler.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/WhichStat.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/utils/math/RandVarSampler.h"

namespace VelnoraCpp {

// The resampler of the indoor and outdoor filters. At most every 5000 ms of step time it normalises each
// probability type over the set, draws exactly the filter's target count of copies with the low-variance
// (systematic) wheel over the particles' combined probabilities, perturbs part of the copies' heading
// offsets and step-length factors (strongly right after an initialisation, rarely once the filter has
// settled), and puts back unchanged the particles still protected after a recent injection.
//
// Particle ids stay unique within the set: the first copy of a source keeps the source's id unless that
// id is already in use by a protected particle, every other copy gets a new id.
//
// Called on the filter's queue only; the samplers are made for each call.
class PFResampleLowVarLogProbSpace : public PPFResampler<ParticleMaxProb> {
  public:
    static constexpr char kLogTag[] = "PFResampleLowVarLogProbSpace:";
    // Standard deviation of the heading jitter, radians (10 degrees).
    static constexpr float kHeadingJitterStd = 0.17453292F;
    // Half the width of the step-length factor's jitter: a factor in (0.95, 1.05].
    static constexpr float kScaleFactorJitter = 0.05F;

    PFResampleLowVarLogProbSpace() = default;
    ~PFResampleLowVarLogProbSpace() override = default;

    // True, and `time_ms` kept as the last resampling, when more than the interval (5000 ms, in single
    // precision) has passed since the last one; the first call is true. The particles are not read.
    bool shouldResample(const BaseParticle::Particles& particles, double time_ms) override;
    // Replaces `particles` by the resampled set; leaves it unresampled (logged) when it is empty, the
    // filter's target count is 0, the first particle is null or every particle has probability 0.
    void onParticleResample(BaseParticle::Particles& particles, double time_ms) override;

    // ln of the sum of the type's probabilities over the particles that hold one; none when none does.
    std::optional<float> calculateNormalizingConstant(ParticleProbType type,
                                                      const BaseParticle::Particles& particles) const;
    // The probability that a resampled copy is perturbed, after `elapsed_ms` and `predictions` since the
    // filter's initialisation: 0.5 falling linearly to 0.01 with the smaller progress over the window
    // (45 s and 45 predictions on device type 2; 30 or 15 elsewhere, throttled or not). A negative elapsed
    // time counts as none.
    float calcRndOffsetProbTh(float elapsed_ms, uint64_t predictions) const;
    // Median, minimum or maximum of the type's log-probabilities over the particles that hold one.
    std::optional<LogProb> calculateStats(ParticleProbType type, const BaseParticle::Particles& particles,
                                          WhichStat whichStat) const;
    // Logs the statistics of every type of the first particle, before or after the normalisation.
    void printStats(const BaseParticle::Particles& particles, bool before) const;

  protected:
    // The uniform [0, 1) sampler of one call (the wheel's offset and the perturbation draws); tests
    // replace it to script the draws.
    virtual std::unique_ptr<RandVarSampler<float>> createUniformSampler() const;

  private:
    double lastResampleTime_ms_ = 0.0;
    float resampleInterval_ms_ = 5000.0F;
};

}  // namespace VelnoraCpp
