#pragma once

#include "engine/core/Direction.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

// Receives a height tracker's news, on the tracker's queue: a settled height change, and the start (up or
// down) or end (horizontal) of a vertical movement. Each returns whether the news was taken up.
class IHeightChangeEventListener : public virtual IBeingDestroyed {
  public:
    ~IHeightChangeEventListener() override = default;

    virtual bool onStableHeightChange(const StableHeightChangeEvent& event) = 0;
    virtual bool onVerticalStateChange(Direction direction, const StableHeightChangeEvent& event) = 0;
};

}  // namespace VelnoraCpp
