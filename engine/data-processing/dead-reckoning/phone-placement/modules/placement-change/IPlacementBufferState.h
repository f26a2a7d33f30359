#pragma once

#include <cstdint>

#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementDetectorCommon.h"

namespace VelnoraCpp {

// One state of the placement vote buffer (PlacementBufferManager). A state examines each new vote on the
// buffer's queue and may ask its manager for a transition; the manager replaces the state object as a
// whole on every transition.
class IPlacementBufferState {
  public:
    enum PlacementBufferState : int32_t {
        // Following the votes of the last 6 s.
        UNLOCKED = 0,
        // A placement is established; it changes only against strong evidence over the last 9 s.
        LOCKED = 1,
        // Ready for a new placement; decides from the votes of the last 3 s.
        READY = 2,
    };

    virtual ~IPlacementBufferState() = default;

    // Examines the vote just added to the manager's buffer (placement code, vote time in ms, the tree
    // that cast it, weight).
    virtual void update(int placement, double timestamp_ms, PlacementDetectorCommon::TreeId treeId,
                        double weight) = 0;
    // Prepares a state that has just been entered.
    virtual void resetState() = 0;
    // Which state this object is.
    virtual PlacementBufferState getState() const = 0;
};

}  // namespace VelnoraCpp
