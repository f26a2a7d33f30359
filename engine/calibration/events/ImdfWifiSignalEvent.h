#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/geometry/models/positioning-models/LatLng.h"

namespace VelnoraCpp {

// One recorded indoor position estimate of the platform: the position (degrees), its accuracy (metres)
// and the level number of its floor. A plain holder, read-only once built.
class ImdfWifiSignalEvent {
  public:
    ImdfWifiSignalEvent(std::shared_ptr<LatLng> position, float accuracy, int32_t floorNumber)
        : position(std::move(position)), accuracy(accuracy), floorNumber(floorNumber) {}
    virtual ~ImdfWifiSignalEvent() = default;

    std::shared_ptr<LatLng> position;
    float accuracy;
    int32_t floorNumber;
};

}  // namespace VelnoraCpp
