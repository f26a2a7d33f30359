#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace VelnoraCpp {

// One completed turn of the walked path, as the turn detector reports it: the time from its first to its
// last turning step (Unix ms), its summed rotation (radians, clockwise positive) and two straight segments
// per turning part (before and after the part's midpoint). Shared as a pointer to a constant object.
class Turn : public std::enable_shared_from_this<Turn> {
  public:
    // One straight piece of a turn: its steps, its walked length (metres, the summed step lengths) and its
    // heading (radians, relative to the heading before the turn).
    class TurnSegment {
      public:
        TurnSegment(int32_t numSteps, float distance, float heading)
            : numSteps(numSteps), distance(distance), heading(heading) {}
        TurnSegment(const TurnSegment&) = default;
        TurnSegment& operator=(const TurnSegment&) = default;
        virtual ~TurnSegment() = default;

        int32_t numSteps;
        float distance;
        float heading;
    };

    Turn() = default;
    virtual ~Turn() = default;

    // The sum of the segments' step counts.
    int32_t getNumSteps() const;
    // endTime_ms − startTime_ms.
    float getDuration_ms() const { return static_cast<float>(endTime_ms - startTime_ms); }

    double startTime_ms = 0.0;
    double halfDuration_ms = 0.0;
    double endTime_ms = 0.0;
    float rotation = 0.0F;
    std::vector<TurnSegment> segments;
};

}  // namespace VelnoraCpp
