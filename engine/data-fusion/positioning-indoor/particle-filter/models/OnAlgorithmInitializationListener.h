#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class AlgorithmInitializationEvent;

// Receives the requests to start or restart the particle filter (floor detection calls it synchronously on
// its own queue). An implementation that needs the event later copies it.
class OnAlgorithmInitializationListener : public virtual IBeingDestroyed {
  public:
    ~OnAlgorithmInitializationListener() override = default;
    virtual void onAlgorithmInitialization(const AlgorithmInitializationEvent& event) = 0;
};

}  // namespace VelnoraCpp
