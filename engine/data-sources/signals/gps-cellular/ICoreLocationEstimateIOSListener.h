#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class IPosition;

// Receives the platform's indoor fixes that resolve to a floor of the map data, as full positions in the
// building's map (after its indoor-map transform), on the thread that delivered the fix.
class ICoreLocationEstimateIOSListener : public virtual IBeingDestroyed {
  public:
    ~ICoreLocationEstimateIOSListener() override = default;

    // The position (never null), shared and constant.
    virtual void onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) = 0;
};

}  // namespace VelnoraCpp
