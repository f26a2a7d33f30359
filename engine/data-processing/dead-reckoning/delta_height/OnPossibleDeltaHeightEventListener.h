#pragma once

#include <memory>

#include "engine/data-processing/dead-reckoning/delta_height/models/BarometerChange.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives every sustained rise or fall of the barometric height, on the detector's queue.
class OnPossibleDeltaHeightEventListener : public virtual IBeingDestroyed {
  public:
    ~OnPossibleDeltaHeightEventListener() override = default;

    virtual void OnPossibleDeltaHeightEvent(std::shared_ptr<const BarometerChange> change) = 0;
};

}  // namespace VelnoraCpp
