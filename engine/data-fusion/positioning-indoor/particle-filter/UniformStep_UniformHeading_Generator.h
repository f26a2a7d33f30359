#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"

namespace VelnoraCpp {

// An alternative generator (the filters do not select it): the measured heading plus a uniform error
// within the heading's accuracy, and the measured step length times a uniform factor in [0.5, 2).
// Keeps no particle state; a step without a finite heading estimate leaves the particle where it is.
// Threads: as the base.
class UniformStep_UniformHeading_Generator : public StepHeadingGenerator {
  public:
    UniformStep_UniformHeading_Generator() = default;
    ~UniformStep_UniformHeading_Generator() override = default;

    // Without a heading estimate nothing; otherwise the heading noise becomes uniform within the
    // estimate's standard deviation (pi/2 without one) and, when missing, the step factor uniform in
    // [0.5, 2).
    void updateNoise(const Step& step) override;
    // The particle moved by step length x factor (1 without a sampler) x Current::real_to_map_scf along
    // the estimate plus the heading noise (0 without a sampler).
    Mercator sample(const PFMotionModel& model, BaseParticle& particle,
                    const ParticlePrediction& prediction) override;
};

}  // namespace VelnoraCpp
