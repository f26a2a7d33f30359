#pragma once

#include <memory>
#include <unordered_map>

#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/modules/placement-change/IPlacementBufferState.h"

namespace VelnoraCpp {

// The record of the current placement handed to the internal-state capture, shared as a pointer to a
// constant object. A plain value without a lock.
class PlacementEvent : public std::enable_shared_from_this<PlacementEvent> {
  public:
    PlacementEvent() = default;
    virtual ~PlacementEvent() = default;

    // Unix milliseconds at which the record was made.
    double timestamp_ms = 0.0;
    // Placement code (PoseTracker::PhonePlacement).
    int placement = PoseTracker::UNKNOWN;
    double confidence = 0.0;
    std::unordered_map<int, double> confidenceMap;
    // IPlacementBufferState::PlacementBufferState.
    int bufferState = IPlacementBufferState::READY;
    // A pose change was handled less than 500 ms before the record was made.
    bool detectedPoseChange = false;

    // True when `placement` is one of the symmetric placements (100, 200, 300).
    bool symmetric() const { return PoseTracker::isSymmetric(placement); }
};

}  // namespace VelnoraCpp
