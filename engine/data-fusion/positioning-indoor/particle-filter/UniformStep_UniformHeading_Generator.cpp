/*
 * Proposes a position by moving the particle along the step's heading plus uniform noise, over the
 * step length times a random factor. updateNoise prepares the samplers that sample draws from.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/UniformStep_UniformHeading_Generator.h"

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"

namespace VelnoraCpp {

void UniformStep_UniformHeading_Generator::updateNoise(const Step& step) {
    // Without a heading estimate the samplers of the previous step stay in place.
    if (step.eskfHeading == nullptr) return;
    MutexLock lock(drawMutex_);
    headingNoiseSampler_ = headingSpreadSampler(*step.eskfHeading);
    // Created once since its range is fixed, unlike the heading sampler, which is replaced for
    // each step's spread.
    if (stepNoiseSampler_ == nullptr) stepNoiseSampler_ = std::make_unique<UniformSampler<float>>(0.5F, 2.0F);
}

Mercator UniformStep_UniformHeading_Generator::sample(const PFMotionModel& /*model*/, BaseParticle& particle,
                                                      const ParticlePrediction& prediction) {
    const std::optional<float> estimate = finiteHeading(prediction.step.get());
    if (!estimate) return Mercator(particle.getX(), particle.getY());
    float headingNoise;
    float factor;
    {
        // Covers both draws and is released before the arithmetic.
        MutexLock lock(drawMutex_);
        headingNoise = drawOr(headingNoiseSampler_.get(), 0.0F);
        factor = drawOr(stepNoiseSampler_.get(), 1.0F);
    }
    // A finite estimate implies that step is not null. Length 0.7, factor 1.5 and scale 2 give
    // 2.1.
    const float distance = prediction.step->stepLength * factor * Current::real_to_map_scf.load();
    return moveAlong(particle, distance, *estimate + headingNoise);
}

}  // namespace VelnoraCpp
