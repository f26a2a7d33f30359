#pragma once

#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"

namespace VelnoraCpp {

// A decision of the placement classifier: the placement now in force, shared as a pointer to a constant
// object. The symmetric flag is fixed at construction. A plain value without a lock.
class PlacementChange {
  public:
    // Time 0, placement UNKNOWN, not symmetric.
    PlacementChange() = default;
    PlacementChange(double timestamp_ms, PoseTracker::PhonePlacement placement)
        : timestamp_ms(timestamp_ms), placement(placement), symmetric(PoseTracker::isSymmetric(placement)) {}
    virtual ~PlacementChange() = default;

    // Unix milliseconds of the decision.
    double getTimestamp_ms() const { return timestamp_ms; }
    void setTimestamp_ms(double time_ms) { timestamp_ms = time_ms; }
    PoseTracker::PhonePlacement getPlacement() const { return placement; }
    // Replaces the placement; the symmetric flag stays as constructed.
    void setPlacementChange(PoseTracker::PhonePlacement newPlacement) { placement = newPlacement; }
    bool isSymmetric() const { return symmetric; }

  private:
    double timestamp_ms = 0.0;
    PoseTracker::PhonePlacement placement = PoseTracker::UNKNOWN;
    bool symmetric = false;
};

}  // namespace VelnoraCpp
