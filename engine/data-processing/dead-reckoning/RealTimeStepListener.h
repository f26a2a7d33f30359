#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class Step;

// Receives every complete step that the dead-reckoning hub publishes on its ":Step" channel, on the
// hub's queue. Implementations copy what they need into their own queue and return quickly.
class RealTimeStepListener : public virtual IBeingDestroyed {
  public:
    ~RealTimeStepListener() override = default;

    virtual void onRealTimeStep(std::shared_ptr<const Step> step) = 0;
};

}  // namespace VelnoraCpp
