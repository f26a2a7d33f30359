#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class CurrentLocationEvent;

// Receives the locations the user chooses as their current one, on the host's thread that delivered them.
class IAssistedSelectedCurrentLocation : public virtual IBeingDestroyed {
  public:
    ~IAssistedSelectedCurrentLocation() override = default;

    // The chosen location (never null).
    virtual void onSelectedCurrentLocation(std::shared_ptr<const CurrentLocationEvent> event) = 0;
};

}  // namespace VelnoraCpp
