#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class FusedPositionEstimate;

// Receives the particle filter's estimates; the filter service calls it on its own queue for every
// estimate it publishes.
class FusedPositionListener : public virtual IBeingDestroyed {
  public:
    ~FusedPositionListener() override = default;
    virtual void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) = 0;
};

}  // namespace VelnoraCpp
