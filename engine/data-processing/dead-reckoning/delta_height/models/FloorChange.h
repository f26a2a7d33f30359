#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeDetail.h"

namespace VelnoraCpp {

// A floor change found by a validator: its direction, start and end (Unix milliseconds), the height
// change (metres) and one detail per candidate destination floor, in the validator's order. A copy
// shares the details. Consumers pick the detail with the largest `prob`, the first one on ties.
class FloorChange : public std::enable_shared_from_this<FloorChange> {
  public:
    enum Direction : int32_t {
        DOWN = -1,
        NO_CHANGE = 0,
        UP = 1,
    };

    FloorChange(Direction direction, double startTime, double endTime, float deltaHeight)
        : direction(direction), startTime(startTime), endTime(endTime), deltaHeight(deltaHeight) {}
    FloorChange(const FloorChange& other)
        : std::enable_shared_from_this<FloorChange>(),
          direction(other.direction),
          startTime(other.startTime),
          endTime(other.endTime),
          deltaHeight(other.deltaHeight),
          details(other.details) {}
    FloorChange& operator=(const FloorChange&) = default;
    virtual ~FloorChange() = default;

    // "DOWN", "NO_CHANGE", "UP", or "UNKNOWN" for any other value.
    static const char* getDirectionName(int32_t direction);

    Direction direction;
    double startTime;
    double endTime;
    float deltaHeight;
    std::vector<std::shared_ptr<FloorChangeDetail>> details;
};

}  // namespace VelnoraCpp
