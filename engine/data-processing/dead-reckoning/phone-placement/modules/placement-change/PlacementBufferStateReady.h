#pragma once

#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/IPlacementBufferState.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/IntTimeWeight.h"

namespace VelnoraCpp {

class PlacementBufferManager;

// Ready for a new placement: decides from its own copy of the votes of the last 3 s. A placement that
// dominates them takes over (and its votes become the manager's), and a clear majority for the placement
// in force more than 1 s after the state was entered returns the buffer to UNLOCKED. Runs on the
// manager's queue only.
class PlacementBufferStateReady : public IPlacementBufferState {
  public:
    static constexpr char kLogTag[] = "PlacementBufferStateReady:";

    // `manager` is borrowed and outlives the state. No ready votes yet, ready since 0.
    explicit PlacementBufferStateReady(PlacementBufferManager* manager) : manager(manager) {}

    void update(int placement, double timestamp_ms, PlacementDetectorCommon::TreeId treeId,
                double weight) override;
    // Copies the manager's votes and takes the newest one's time as the moment the state was entered.
    void resetState() override;
    PlacementBufferState getState() const override { return READY; }

  private:
    PlacementBufferManager* manager;
    const int window_ms = 3000;
    CircularBuffer<IntTimeWeight> readyBuffer{150};
    double readySince_ms = 0.0;
};

}  // namespace VelnoraCpp
