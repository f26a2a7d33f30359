#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/PFConfidenceState.h"

namespace VelnoraCpp {

// The convergence-estimator slot of the particle filter: judges the particle cloud after each step.
class PPFConvergenceEstimator {
  public:
    virtual ~PPFConvergenceEstimator() = default;

    virtual PFConfidenceState estimate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                       const BaseParticle::Particles& particles, float particleAccuracy,
                                       double lastResetTime_ms, int32_t stepsSinceReset,
                                       int32_t particleCount, int32_t invalidParticleCount) = 0;
    virtual PFConfidenceState getLastEstimate() = 0;
};

}  // namespace VelnoraCpp
