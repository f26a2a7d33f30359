#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class StepRaw;

// Receives the raw steps of a step detector, on the detector's queue.
class OnRawStepDetectedListener : public virtual IBeingDestroyed {
  public:
    ~OnRawStepDetectedListener() override = default;

    virtual void onRawStepDetected(std::shared_ptr<const StepRaw> step) = 0;
};

}  // namespace VelnoraCpp
