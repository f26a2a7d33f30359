#pragma once

#include <unordered_map>

#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/IPlacementBufferState.h"

namespace VelnoraCpp {

// The placement classifier's answer: the buffered placement, the buffer's state and how much of the
// buffered vote weight agrees. A plain value without a lock.
class PlacementConfidence {
  public:
    PlacementConfidence() = default;
    virtual ~PlacementConfidence() = default;

    PoseTracker::PhonePlacement placement = PoseTracker::UNKNOWN;
    IPlacementBufferState::PlacementBufferState bufferState = IPlacementBufferState::READY;
    // Share (0 to 1) of the buffered vote weight that agrees with `placement`.
    double confidence = 0.0;
    // Share of the buffered vote weight per placement code.
    std::unordered_map<int, double> confidenceMap;
};

}  // namespace VelnoraCpp
