#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// One floor change recorded by the floor detector's initialisation gate: the fused floor probabilities
// just before and just after the change, the floors it went from and to (floor ids; -1 for none) and its
// time (Unix milliseconds, the time of the evidence that made it). A plain value.
class FloorChangeEvent {
  public:
    // Empty probability maps.
    FloorChangeEvent(int32_t fromFloorId, int32_t toFloorId, double time)
        : fromFloorId(fromFloorId), toFloorId(toFloorId), time(time) {}
    FloorChangeEvent(const FloorChangeEvent&) = default;
    FloorChangeEvent& operator=(const FloorChangeEvent&) = default;
    FloorChangeEvent(FloorChangeEvent&&) = default;
    FloorChangeEvent& operator=(FloorChangeEvent&&) = default;
    virtual ~FloorChangeEvent() = default;

    std::unordered_map<int32_t, Prob> fromProbs;
    std::unordered_map<int32_t, Prob> toProbs;
    int32_t fromFloorId;
    int32_t toFloorId;
    double time;
};

}  // namespace VelnoraCpp
