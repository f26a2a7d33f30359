#pragma once

#include <optional>

#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"

namespace VelnoraCpp {

// The vertical movement in progress as if it ended now, or nothing when the user is not in one.
class IDetermineTransitionStatus {
  public:
    virtual ~IDetermineTransitionStatus() = default;

    virtual std::optional<StableHeightChangeEvent> getTransitionStatus() = 0;
};

}  // namespace VelnoraCpp
