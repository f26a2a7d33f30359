/*
 * Scatters particles ahead of where they stand by drawing a heading error and a distance for each.
 * updateNoise swaps in samplers shaped by the current step, and sample draws once from each per
 * call. The samplers are shared by all callers, so one mutex guards both the swap and the draws.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/RayleighStep_UniformHeading_Cone_Generator.h"

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/utils/math/RayleighSampler.h"

namespace VelnoraCpp {

void RayleighStep_UniformHeading_Cone_Generator::updateNoise(const Step& step) {
    // Leaves the samplers of an earlier step in use.
    if (step.eskfHeading == nullptr) return;
    auto length = std::make_unique<RayleighSampler<float>>();
    // The scale is the distribution's mode, not its mean: a length of 0.7 averages about 0.88.
    length->setScale(step.stepLength);
    MutexLock lock(drawMutex_);
    headingNoiseSampler_ = headingSpreadSampler(*step.eskfHeading);
    stepNoiseSampler_ = std::move(length);
}

Mercator RayleighStep_UniformHeading_Cone_Generator::sample(const PFMotionModel& /*model*/,
                                                            BaseParticle& particle,
                                                            const ParticlePrediction& prediction) {
    const std::optional<float> estimate = finiteHeading(prediction.step.get());
    if (!estimate) return Mercator(particle.getX(), particle.getY());
    float headingNoise;
    float distance;
    {
        MutexLock lock(drawMutex_);
        headingNoise = drawOr(headingNoiseSampler_.get(), 0.0F);
        distance = drawOr(stepNoiseSampler_.get(), prediction.step->stepLength);
    }
    return moveAlong(particle, distance, *estimate + headingNoise);
}

}  // namespace VelnoraCpp
