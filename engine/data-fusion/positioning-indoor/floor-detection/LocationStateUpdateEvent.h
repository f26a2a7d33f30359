#pragma once

#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateEstimate.h"

namespace VelnoraCpp {

// One evidence report of one source at one moment (Unix milliseconds), handed by a detector to its
// buffer manager. Built with no estimates; the producer appends one per candidate.
class LocationStateUpdateEvent {
  public:
    LocationStateUpdateEvent(DataSources dataSource, double timestamp)
        : dataSource(dataSource), timestamp(timestamp) {}
    LocationStateUpdateEvent(const LocationStateUpdateEvent&) = default;
    LocationStateUpdateEvent& operator=(const LocationStateUpdateEvent&) = default;
    virtual ~LocationStateUpdateEvent() = default;

    DataSources dataSource;
    double timestamp;
    std::vector<LocationStateEstimate> estimates;
};

}  // namespace VelnoraCpp
