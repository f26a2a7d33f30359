#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"

namespace VelnoraCpp {

// An alternative generator (the filters do not select it): the measured heading plus a uniform error
// within the heading's accuracy, and a Rayleigh-distributed step length of the measured length's scale:
// a cone of positions ahead of the particle.
// Keeps no particle state; a step without a finite heading estimate leaves the particle where it is.
// Threads: as the base.
class RayleighStep_UniformHeading_Cone_Generator : public StepHeadingGenerator {
  public:
    RayleighStep_UniformHeading_Cone_Generator() = default;
    ~RayleighStep_UniformHeading_Cone_Generator() override = default;

    // Without a heading estimate nothing; otherwise the heading noise becomes uniform within the
    // estimate's standard deviation (pi/2 without one) and the step length Rayleigh with the step length
    // as scale.
    void updateNoise(const Step& step) override;
    // The particle moved by the step-length draw (the step length without a sampler; map units as
    // drawn, no real-to-map factor) along the estimate plus the heading noise (0 without a sampler).
    Mercator sample(const PFMotionModel& model, BaseParticle& particle,
                    const ParticlePrediction& prediction) override;
};

}  // namespace VelnoraCpp
