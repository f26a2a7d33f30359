#pragma once

#include <cstdint>

namespace VelnoraCpp {

// One settled height change measured by a height tracker: metres (positive up) and Unix milliseconds.
// When it reports the end of a vertical transition, a `deltaHeight` of 0 means the transition really
// ended and −10 that it was a false transition. A plain value.
class StableHeightChangeEvent {
  public:
    StableHeightChangeEvent(float deltaHeight, double startTime, double endTime)
        : deltaHeight(deltaHeight), startTime(startTime), endTime(endTime) {}
    StableHeightChangeEvent(float deltaHeight, float heightStd, double startTime, double endTime)
        : deltaHeight(deltaHeight), heightStd(heightStd), startTime(startTime), endTime(endTime) {}
    StableHeightChangeEvent(float deltaHeight, float heightStd, double startTime, double endTime,
                            int32_t numStepsAfterTransition)
        : deltaHeight(deltaHeight),
          heightStd(heightStd),
          startTime(startTime),
          endTime(endTime),
          numStepsAfterTransition(numStepsAfterTransition) {}
    StableHeightChangeEvent(const StableHeightChangeEvent&) = default;
    StableHeightChangeEvent& operator=(const StableHeightChangeEvent&) = default;
    virtual ~StableHeightChangeEvent() = default;

    // End height minus start height, metres.
    float deltaHeight;
    // Standard deviation of the height over the change, metres; −1 when not estimated.
    float heightStd = -1.0F;
    double startTime;
    double endTime;
    // Steps counted after the transition (barometer tracker only; 0 from other producers).
    int32_t numStepsAfterTransition = 0;
};

}  // namespace VelnoraCpp
