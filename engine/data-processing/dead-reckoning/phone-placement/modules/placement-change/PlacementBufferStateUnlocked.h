#pragma once

#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/IPlacementBufferState.h"

namespace VelnoraCpp {

class PlacementBufferManager;

// Follows the votes of the last 6 s: switches to a placement that dominates them, locks a placement that
// holds more than the lock share, and becomes READY when no placement has a clear majority over at least 3 s
// of votes. Runs on the manager's queue only.
class PlacementBufferStateUnlocked : public IPlacementBufferState {
  public:
    static constexpr char kLogTag[] = "PlacementBufferStateUnlocked:";

    // `manager` is borrowed and outlives the state.
    explicit PlacementBufferStateUnlocked(PlacementBufferManager* manager) : manager(manager) {}

    void update(int placement, double timestamp_ms, PlacementDetectorCommon::TreeId treeId,
                double weight) override;
    // Nothing to prepare.
    void resetState() override {}
    PlacementBufferState getState() const override { return UNLOCKED; }

  private:
    PlacementBufferManager* manager;
    const int window_ms = 6000;
};

}  // namespace VelnoraCpp
