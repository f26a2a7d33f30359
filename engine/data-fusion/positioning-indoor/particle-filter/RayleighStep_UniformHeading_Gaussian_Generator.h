#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"

namespace VelnoraCpp {

// An alternative generator (the filters do not select it): the measured step along the measured
// heading, then a Rayleigh-distributed radius in a uniform direction: a roughly Gaussian blob around the
// dead-reckoned point.
// Keeps no particle state; a step without a finite heading estimate leaves the particle where it is.
// Threads: as the base.
class RayleighStep_UniformHeading_Gaussian_Generator : public StepHeadingGenerator {
  public:
    RayleighStep_UniformHeading_Gaussian_Generator() = default;
    ~RayleighStep_UniformHeading_Gaussian_Generator() override = default;

    // The direction becomes uniform over [0, 2pi) and the radius Rayleigh with scale half the step
    // length; needs no heading estimate.
    void updateNoise(const Step& step) override;
    // The particle moved by the step length along the estimate (no noise, no real-to-map factor), then
    // by the radius draw (0 without a sampler) along the direction draw (0 without a sampler).
    Mercator sample(const PFMotionModel& model, BaseParticle& particle,
                    const ParticlePrediction& prediction) override;
};

}  // namespace VelnoraCpp
