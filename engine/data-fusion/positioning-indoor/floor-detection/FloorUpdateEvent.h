#pragma once

#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateUpdateEvent.h"

namespace VelnoraCpp {

// One piece of floor evidence of one source at one moment (Unix milliseconds): floor ids with their
// probabilities, which the floor detector inserts into its floor buffers. Built with no estimates.
class FloorUpdateEvent : public LocationStateUpdateEvent {
  public:
    FloorUpdateEvent(DataSources dataSource, double timestamp)
        : LocationStateUpdateEvent(dataSource, timestamp) {}
    FloorUpdateEvent(const FloorUpdateEvent&) = default;
    FloorUpdateEvent& operator=(const FloorUpdateEvent&) = default;
    ~FloorUpdateEvent() override = default;
};

}  // namespace VelnoraCpp
