#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"

namespace VelnoraCpp {

// The generator of both filters: each particle walks along the measured heading corrected by its own
// heading offset, with the measured step length scaled by its own step-length scale factor; both drift
// by a small random amount every step, and a gyroscope heading change is now and then taken for a
// rotation of the phone instead of a turn of the user (removed from the particle's offset).
//
// The particle must be a BaseStepHeadingParticle: any other stops the program. A step without a finite
// heading estimate leaves the particle where it is and its state unchanged. Threads: as the base.
class ParticleState_StepSCF_HeadingOffset_Generator : public StepHeadingGenerator {
  public:
    ParticleState_StepSCF_HeadingOffset_Generator() = default;
    ~ParticleState_StepSCF_HeadingOffset_Generator() override = default;

    // Creates the missing samplers: standard normal heading and step noise, uniform [0, 1) decisions.
    // The step is not used.
    void updateNoise(const Step& step) override;
    // Moves the particle's heading offset and scale factor by one step of noise and returns the
    // particle's position moved by the scaled step along the corrected heading.
    Mercator sample(const PFMotionModel& model, BaseParticle& particle,
                    const ParticlePrediction& prediction) override;
};

}  // namespace VelnoraCpp
