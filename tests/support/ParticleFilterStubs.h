/*
 * Supplies inert strategies for six of the filter's seven slots, so that a real resampler can run
 * inside a real filter. Their answers are constants that ignore the arguments, and they leave the
 * particles they are given unchanged. Because the initializer creates no particles, a test has to
 * bring its own set.
 */
#pragma once

// Strategies that do nothing, for tests and benchmarks that drive one real strategy of the particle
// filter inside a real filter (which needs all seven): the filter then supplies that strategy's target
// count, initialisation time and prediction count.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"

namespace VelnoraCpp::TestSupport {

// Stands in for particle creation: both ways of getting particles come back empty-handed, so no
// particle in the filter can stem from this strategy.
class NoInitializer : public PPFInitializer<ParticleMaxProb> {
  public:
    BaseParticle::Particles onParticleInitialization(int32_t, int32_t, int32_t, int32_t, ParticleProbType,
                                                     const IPointAccuracy&,
                                                     const std::optional<HeadingData>&) override {
        // An empty set, whatever number of particles or position is asked for.
        return {};
    }
    float sampleInitHeadingOffset(const std::optional<HeadingData>&) override { return 0.0F; }
    float sampleInitStepScf() override { return 1.0F; }
    std::shared_ptr<BaseParticle> createParticle(int32_t, int32_t, int32_t, GenerateParticleParams&,
                                                 ParticleProbType, GenerateParticleParams::Type, double,
                                                 const std::optional<HeadingData>&) override {
        // Null means that no particle was made; the sampler in the parameters is not drawn from,
        // so its random sequence does not advance.
        return nullptr;
    }
    // A constant time of 0, which does not change even after an initialisation was requested.
    double getLastInitTime_ms() const override { return 0.0; }
    ParticleProbType getLastInitProbType() const override { return ParticleProbType::INIT; }
};

class NoPredictor : public PPFPredictor<ParticleMaxProb> {
  public:
    void onParticlePrediction(const ParticlePrediction&, BaseParticle::Particles&) override {}
};

class NoUpdater : public PPFUpdater<ParticleMaxProb> {
  public:
    void onParticleUpdate(int32_t, int32_t, int32_t, const ParticleObservation&,
                          BaseParticle::Particles&) override {}
    // Reports no absolute update for any time passed in, in keeping with an updater that applies
    // none.
    bool isAbsUpdateSinceLastInit(double) const override { return false; }
};

class NoInjector : public PPFInjector<ParticleMaxProb> {
  public:
    void onParticleInjection(int32_t, int32_t, int32_t, const ParticleObservation&,
                             BaseParticle::Particles&) override {}
};

class NoPositionEstimator : public PPFPositionEstimator {
  public:
    std::shared_ptr<FusedPositionEstimate> estimate(int32_t, int32_t, int32_t,
                                                    const BaseParticle::Particles&) override {
        // Null instead of an estimate, so code that reads the filter's position through this slot
        // must expect none.
        return nullptr;
    }
};

// Holds the confidence at converging: a fresh estimate and the last one agree, whatever the
// particles or counts, so the state never changes during a test.
class NoConvergenceEstimator : public PPFConvergenceEstimator {
  public:
    PFConfidenceState estimate(int32_t, int32_t, int32_t, const BaseParticle::Particles&, float, double,
                               int32_t, int32_t, int32_t) override {
        return kPfIsConverging;
    }
    PFConfidenceState getLastEstimate() override { return kPfIsConverging; }
};

// A filter of `numParticlesTarget` particles around `resampler`, every other strategy doing nothing.
inline std::unique_ptr<PositioningParticleFilter<ParticleMaxProb>> makeFilterWithResampler(
    std::unique_ptr<PPFResampler<ParticleMaxProb>> resampler, int32_t numParticlesTarget) {
    // The resampler is moved in, so the caller's pointer is null afterwards; a test that wants to
    // inspect it must keep a raw pointer beforehand, valid as long as the filter lives.
    return std::make_unique<PositioningParticleFilter<ParticleMaxProb>>(
        std::make_unique<NoInitializer>(), std::make_unique<NoPredictor>(), std::make_unique<NoUpdater>(),
        std::make_unique<NoInjector>(), std::move(resampler), std::make_unique<NoPositionEstimator>(),
        std::make_unique<NoConvergenceEstimator>(), numParticlesTarget);
}

}  // namespace VelnoraCpp::TestSupport
