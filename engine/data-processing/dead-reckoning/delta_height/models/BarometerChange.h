#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

// One sustained rise or fall of the barometric height found by the horizontal delta-height detector,
// whether or not the user changed floor. Built once per change and shared as a pointer to a constant
// object. Metres and Unix milliseconds.
class BarometerChange : public std::enable_shared_from_this<BarometerChange> {
  public:
    enum ChangeDirection : int32_t {
        // The barometric height fell.
        DOWN = -1,
        // The barometric height rose.
        UP = 1,
    };

    BarometerChange(ChangeDirection direction, double deltaHeight, double duration,
                    double timestampAtMiddlePoint)
        : direction_(direction),
          deltaHeight_(deltaHeight),
          duration_(duration),
          timestampAtMiddlePoint_(timestampAtMiddlePoint) {}
    virtual ~BarometerChange() = default;

    ChangeDirection getDirection() const { return direction_; }
    // Largest minus smallest smoothed height of the change's samples, metres; never negative.
    double getDeltaHeight() const { return deltaHeight_; }
    // Time of the last sample minus time of the first, ms.
    double getDuration() const { return duration_; }
    // Time of the middle sample (index n / 2 of n), Unix ms.
    double getTimestampAtMiddlePoint() const { return timestampAtMiddlePoint_; }

  private:
    ChangeDirection direction_;
    double deltaHeight_;
    double duration_;
    double timestampAtMiddlePoint_;
};

}  // namespace VelnoraCpp
