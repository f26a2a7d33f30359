#pragma once

#include <cstdint>
#include <memory>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"

namespace VelnoraCpp {

class FusedPositionEstimate;

// The position-estimator slot of the particle filter: candidate positions from the particle cloud.
class PPFPositionEstimator {
  public:
    virtual ~PPFPositionEstimator() = default;

    virtual std::shared_ptr<FusedPositionEstimate> estimate(int32_t propertyId, int32_t buildingId,
                                                            int32_t floorId,
                                                            const BaseParticle::Particles& particles) = 0;
};

}  // namespace VelnoraCpp
