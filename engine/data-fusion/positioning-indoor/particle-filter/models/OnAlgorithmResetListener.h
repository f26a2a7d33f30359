#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class AlgorithmInitializationEvent;

// Receives the filter resets the engine facade broadcasts. An implementation that needs the event later
// copies it.
class OnAlgorithmResetListener : public virtual IBeingDestroyed {
  public:
    ~OnAlgorithmResetListener() override = default;
    virtual void onAlgorithmReset(const AlgorithmInitializationEvent& event) = 0;
};

}  // namespace VelnoraCpp
