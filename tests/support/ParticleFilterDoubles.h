#pragma once

// Strategy doubles for tests of one particle-filter strategy inside a real PositioningParticleFilter:
// a point-drawing initializer, and predictor, resampler and estimators that do nothing. The filter
// framework needs all seven strategies; a test hands in the ones it exercises and takes these for the rest.

#include <memory>
#include <optional>
#include <utility>

#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp::TestSupport {

using MaxProbFilter = PositioningParticleFilter<ParticleMaxProb>;

// Draws a candidate from the generation's sampler up to its try limit, keeps the first inside its isoline
// that the filter accepts as a standing point; an injected particle gets its injection record. Counts the
// calls. Makes no initial set.
class DrawingInitializerDouble : public PPFInitializer<ParticleMaxProb> {
  public:
    BaseParticle::Particles onParticleInitialization(int32_t, int32_t, int32_t, int32_t, ParticleProbType,
                                                     const IPointAccuracy&,
                                                     const std::optional<HeadingData>&) override {
        return {};
    }
    float sampleInitHeadingOffset(const std::optional<HeadingData>&) override { return 0.0F; }
    float sampleInitStepScf() override { return 1.0F; }
    std::shared_ptr<BaseParticle> createParticle(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 GenerateParticleParams& params, ParticleProbType type,
                                                 GenerateParticleParams::Type particleType, double time_ms,
                                                 const std::optional<HeadingData>&) override {
        ++calls;
        for (int32_t attempt = 0; attempt < params.maxTries; ++attempt) {
            const Eigen::Vector2d point = params.sampler.sample();
            if (params.isolineLevel &&
                !GaussianCalc::isWithinIsoline(point, params.invCholL, params.mean, *params.isolineLevel))
                continue;
            if (filter_ == nullptr || !filter_->isPointLocationValid(propertyId, buildingId, floorId,
                                                                     Mercator(point.x(), point.y())))
                continue;
            auto particle = std::make_shared<ParticleMaxProb>(point.x(), point.y(), 0.0F, 1.0F);
            if (particleType == GenerateParticleParams::INJECTION)
                particle->setParticleInjection(type, time_ms);
            return particle;
        }
        return nullptr;
    }
    double getLastInitTime_ms() const override { return 0.0; }
    ParticleProbType getLastInitProbType() const override { return ParticleProbType::INIT; }

    int calls = 0;
};

class UpdaterDouble : public PPFUpdater<ParticleMaxProb> {
  public:
    void onParticleUpdate(int32_t, int32_t, int32_t, const ParticleObservation&,
                          BaseParticle::Particles&) override {}
    bool isAbsUpdateSinceLastInit(double) const override { return false; }
};

class InjectorDouble : public PPFInjector<ParticleMaxProb> {
  public:
    void onParticleInjection(int32_t, int32_t, int32_t, const ParticleObservation&,
                             BaseParticle::Particles&) override {}
};

class PredictorDouble : public PPFPredictor<ParticleMaxProb> {
  public:
    void onParticlePrediction(const ParticlePrediction&, BaseParticle::Particles&) override {}
};

class ResamplerDouble : public PPFResampler<ParticleMaxProb> {
  public:
    bool shouldResample(const BaseParticle::Particles&, double) override { return false; }
    void onParticleResample(BaseParticle::Particles&, double) override {}
};

class PositionEstimatorDouble : public PPFPositionEstimator {
  public:
    std::shared_ptr<FusedPositionEstimate> estimate(int32_t, int32_t, int32_t,
                                                    const BaseParticle::Particles&) override {
        return nullptr;
    }
};

class ConvergenceEstimatorDouble : public PPFConvergenceEstimator {
  public:
    PFConfidenceState estimate(int32_t, int32_t, int32_t, const BaseParticle::Particles&, float, double,
                               int32_t, int32_t, int32_t) override {
        return kPfIsConverging;
    }
    PFConfidenceState getLastEstimate() override { return kPfIsConverging; }
};

// A filter of `target` particles around the given updater and injector (doubles for null ones) and the
// initializer (the drawing double when null).
inline std::unique_ptr<MaxProbFilter> makeFilter(
    std::unique_ptr<PPFUpdater<ParticleMaxProb>> updater,
    std::unique_ptr<PPFInjector<ParticleMaxProb>> injector, int32_t target,
    std::unique_ptr<PPFInitializer<ParticleMaxProb>> initializer = nullptr) {
    if (!initializer) initializer = std::make_unique<DrawingInitializerDouble>();
    if (!updater) updater = std::make_unique<UpdaterDouble>();
    if (!injector) injector = std::make_unique<InjectorDouble>();
    return std::make_unique<MaxProbFilter>(
        std::move(initializer), std::make_unique<PredictorDouble>(), std::move(updater), std::move(injector),
        std::make_unique<ResamplerDouble>(), std::make_unique<PositionEstimatorDouble>(),
        std::make_unique<ConvergenceEstimatorDouble>(), target);
}

}  // namespace VelnoraCpp::TestSupport
