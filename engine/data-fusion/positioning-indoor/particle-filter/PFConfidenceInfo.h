#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModel.h"

namespace VelnoraCpp {

// The figures of one convergence judgement of the particle cloud
// (ConvergenceEstimator), built once per estimate. A plain value.
struct PFConfidenceInfo {
    // The step-length scale-factor band of the motion model: max(model minimum,
    // 0.3) × 1.15 and the model maximum × 0.85. Then the time (milliseconds) and
    // the predictions since the filter's last reset, the median particle age
    // (milliseconds) and step-length scale factor, the cloud's spread around the
    // current estimate (real metres), the filter's configured particle count and
    // the number of particles its last prediction found invalid.
    PFConfidenceInfo(const PFMotionModel& motionModel, double dtLastReset, int32_t stepCountLastReset,
                     float medianLifeSpan, float medianStepScf, float particleAccuracy, int32_t particleCount,
                     int32_t invalidParticleCount);

    float minStepScf;
    float maxStepScf;
    float dt_last_reset;
    float step_count_last_reset;
    float medianLifeSpan;
    float median_step_scf;
    float particleAccuracy;
    int32_t particleCount;
    int32_t invalidParticleCount;
};

}  // namespace VelnoraCpp
