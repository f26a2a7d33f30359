#pragma once

#include <cstdint>

namespace VelnoraCpp {

class IsMovingListener;
class OnRawStepDetectedListener;

// A source of raw steps and of the walking/stationary verdict. The listeners are borrowed, never owned;
// the dead-reckoning hub sets itself as both at every start.
class StepDetector {
  public:
    // The kind of a critical point of the filtered signal (VALLEY, PEAK) and, reusing the same values,
    // the verdict on a potential step (ACCEPTED, REJECTED, UNVERIFIED).
    enum StepState : int32_t {
        VALLEY = 0,
        PEAK = 1,
        ACCEPTED = 0,
        REJECTED = 1,
        UNVERIFIED = 2,
    };

    virtual ~StepDetector() = default;

    // The receiver of raw steps (null: none). Takes effect in order with the samples; returns at once.
    virtual void setOnRawStepDetectedListener(OnRawStepDetectedListener* listener) = 0;
    // The receiver of the periodic stationary/moving verdict (null: none); returns at once.
    virtual void setIsMovingListener(IsMovingListener* listener) = 0;
};

}  // namespace VelnoraCpp
