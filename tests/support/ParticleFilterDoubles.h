#pragma once

// A real PositioningParticleFilter around one or two strategies under test (an updater, an injector),
// with a point-drawing initializer double and the recording doubles of PFStrategyDoubles.h in the other
// slots.

#include <memory>
#include <optional>
#include <utility>

#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "tests/support/PFStrategyDoubles.h"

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

// A filter of `target` particles around the given updater and injector, with the drawing initializer
// double (or `initializer`) and recording doubles (PFStrategyDoubles.h) in the other slots. The records
// are declared first, so they outlive the filter's doubles.
struct StrategyTestFilter {
    FilterRecords records;
    std::unique_ptr<MaxProbFilter> filter;
};

inline std::unique_ptr<StrategyTestFilter> makeFilter(
    std::unique_ptr<PPFUpdater<ParticleMaxProb>> updater,
    std::unique_ptr<PPFInjector<ParticleMaxProb>> injector, int32_t target,
    std::unique_ptr<PPFInitializer<ParticleMaxProb>> initializer = nullptr) {
    auto made = std::make_unique<StrategyTestFilter>();
    FilterRecords& records = made->records;
    if (!initializer) initializer = std::make_unique<DrawingInitializerDouble>();
    if (!updater) updater = std::make_unique<RecordingUpdater>(&records.updater);
    if (!injector) injector = std::make_unique<RecordingInjector>(&records.injector);
    made->filter = std::make_unique<MaxProbFilter>(
        std::move(initializer), std::make_unique<RecordingPredictor>(&records.predictor), std::move(updater),
        std::move(injector), std::make_unique<RecordingResampler>(&records.resampler),
        std::make_unique<ScriptedPositionEstimator>(&records.estimator),
        std::make_unique<ScriptedConvergenceEstimator>(&records.convergence), target);
    return made;
}

}  // namespace VelnoraCpp::TestSupport
