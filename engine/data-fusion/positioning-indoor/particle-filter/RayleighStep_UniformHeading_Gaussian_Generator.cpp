/*
 * Places a particle in two moves: the plain measured step, then a random offset from the point
 * reached. updateNoise sizes that offset from the step length, and sample applies it. The heading
 * only steers the first move, so the scatter has no preferred direction.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/RayleighStep_UniformHeading_Gaussian_Generator.h"

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/utils/math/RayleighSampler.h"

namespace VelnoraCpp {
namespace {

constexpr float kTwoPi = 6.2831855F;

}  // namespace

void RayleighStep_UniformHeading_Gaussian_Generator::updateNoise(const Step& step) {
    auto direction = std::make_unique<UniformSampler<float>>(0.0F, kTwoPi);
    auto radius = std::make_unique<RayleighSampler<float>>();
    // A Rayleigh radius in a uniform direction gives independent normal offsets on both axes, with
    // the scale as their deviation: 0.35 each for a length of 0.7.
    radius->setScale(0.5F * step.stepLength);
    // Both samplers are built before locking, which keeps the wait of drawing threads short, and
    // swapped together so that no draw mixes two steps.
    MutexLock lock(drawMutex_);
    headingNoiseSampler_ = std::move(direction);
    stepNoiseSampler_ = std::move(radius);
}

Mercator RayleighStep_UniformHeading_Gaussian_Generator::sample(const PFMotionModel& /*model*/,
                                                                BaseParticle& particle,
                                                                const ParticlePrediction& prediction) {
    const std::optional<float> estimate = finiteHeading(prediction.step.get());
    if (!estimate) return Mercator(particle.getX(), particle.getY());
    const Mercator ahead = moveAlong(particle, prediction.step->stepLength, *estimate);
    float direction;
    float radius;
    {
        MutexLock lock(drawMutex_);
        direction = drawOr(headingNoiseSampler_.get(), 0.0F);
        radius = drawOr(stepNoiseSampler_.get(), 0.0F);
    }
    return moveAlong(ahead, radius, direction);
}

}  // namespace VelnoraCpp
