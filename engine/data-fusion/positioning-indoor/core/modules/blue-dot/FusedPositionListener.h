#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class FusedPositionEstimate;

// Receives the particle filter's estimates. The positioning controllers call it from their own threads
// for every estimate they publish; observables skip a listener that reports being destroyed.
class FusedPositionListener : public virtual IBeingDestroyed {
  public:
    FusedPositionListener() = default;
    ~FusedPositionListener() override = default;

    // One estimate; the listener may keep the pointer. A null estimate is ignored.
    virtual void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) = 0;
};

}  // namespace VelnoraCpp
