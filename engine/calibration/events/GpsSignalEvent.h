#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "engine/geometry/models/positioning-models/LatLng.h"

namespace VelnoraCpp {

// One recorded satellite or cellular fix: the position (degrees), its horizontal accuracy (metres) and,
// for a platform indoor fix, the floor number the platform gave. A plain holder, read-only once built.
class GpsSignalEvent {
  public:
    GpsSignalEvent(std::shared_ptr<LatLng> position, float accuracy, std::optional<int32_t> floorNumber)
        : position(std::move(position)), accuracy(accuracy), floorNumber(floorNumber) {}
    virtual ~GpsSignalEvent() = default;

    // Never null for an event built from a recording.
    std::shared_ptr<LatLng> position;
    float accuracy;
    // Empty for an outdoor fix.
    std::optional<int32_t> floorNumber;
};

}  // namespace VelnoraCpp
