#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class GpsPosition;

// Receives every processed platform fix (GPS, cellular or platform indoor fix) with its optional floor.
// Registered through the data-processing hub; called synchronously on the thread that delivered the fix.
class OnGpsCellularEventListener : public virtual IBeingDestroyed {
  public:
    ~OnGpsCellularEventListener() override = default;

    virtual void onProcessedGpsCellularEvent(const GpsPosition& position) = 0;
};

}  // namespace VelnoraCpp
