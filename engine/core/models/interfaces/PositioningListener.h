#pragma once

#include <memory>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives every fused position of the engine.
class PositioningListener : public virtual IBeingDestroyed {
  public:
    ~PositioningListener() override = default;

    virtual void onPositionChange(std::shared_ptr<const IPosition> position) = 0;
};

}  // namespace VelnoraCpp
