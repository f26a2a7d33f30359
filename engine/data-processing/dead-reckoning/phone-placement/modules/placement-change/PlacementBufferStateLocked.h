#pragma once

#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/IPlacementBufferState.h"

namespace VelnoraCpp {

class PlacementBufferManager;

// Holds an established placement against the votes of the last 9 s: only a placement that dominates them
// takes over, and the buffer then returns to UNLOCKED. Runs on the manager's queue only.
class PlacementBufferStateLocked : public IPlacementBufferState {
  public:
    static constexpr char kLogTag[] = "PlacementBufferStateLocked:";

    // `manager` is borrowed and outlives the state.
    explicit PlacementBufferStateLocked(PlacementBufferManager* manager) : manager(manager) {}

    void update(int placement, double timestamp_ms, PlacementDetectorCommon::TreeId treeId,
                double weight) override;
    // Nothing to prepare.
    void resetState() override {}
    PlacementBufferState getState() const override { return LOCKED; }

  private:
    PlacementBufferManager* manager;
    const int window_ms = 9000;
};

}  // namespace VelnoraCpp
