#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RealTimeStepListener;

// The data-processing hub's registration bundle of processing outputs, handed to the processing stages
// as a pointer that may be null. Callers check `isBeingDestroyed()` before they register or unregister.
class IDataProcessingListeners : public virtual IBeingDestroyed {
  public:
    ~IDataProcessingListeners() override = default;

    // The listener (not owned) receives every real-time step until it unregisters.
    virtual void registerStepListener(RealTimeStepListener* listener) = 0;
    virtual void unRegisterStepListener(RealTimeStepListener* listener) = 0;
};

}  // namespace VelnoraCpp
