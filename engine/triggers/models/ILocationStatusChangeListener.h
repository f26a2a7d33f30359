#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class LocationStatus;

// Receives the engine's location-status events: where the user stands relative to the venues (outside
// every property, on a property, inside a building) and with which probability.
class ILocationStatusChangeListener : public virtual IBeingDestroyed {
  public:
    ~ILocationStatusChangeListener() override = default;

    virtual void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) = 0;
};

}  // namespace VelnoraCpp
