#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class PositioningListener;

// The registration bundle of the fusion outputs that processing stages may listen to. Callers check
// `isBeingDestroyed()` before they register or unregister.
class IDataFusionListeners : public virtual IBeingDestroyed {
  public:
    ~IDataFusionListeners() override = default;

    // The listener (not owned) receives every fused position until it unregisters.
    virtual void registerPositioningListener(PositioningListener* listener) = 0;
    virtual void unRegisterPositioningListener(PositioningListener* listener) = 0;
};

}  // namespace VelnoraCpp
