#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/utils/data-structures/CircularBuffer.h"

namespace VelnoraCpp {

// A circular moving average of the most recent angles (radians): it averages the sines and the cosines of
// the last `windowLength` angles, updated in constant time per angle, and returns the angle of that mean
// direction in [-π, π). No lock: the owner serialises its use. Not copyable.
class AngleMovingAvg {
  public:
    static constexpr char kLogTag[] = "AngleMovingAvg:";

    // An empty average over windows of `windowLength` angles. A length below 1 is logged and taken as 1.
    explicit AngleMovingAvg(int32_t windowLength);
    virtual ~AngleMovingAvg() = default;

    AngleMovingAvg(const AngleMovingAvg&) = delete;
    AngleMovingAvg& operator=(const AngleMovingAvg&) = delete;

    // Adds `angle` (a full window drops its oldest angle) and returns the new average, in [-π, π).
    float add(float angle);
    // The current average; empty when nothing was added since construction or `clear`.
    std::optional<float> getCurAvg() const;
    // True when no angle is held.
    bool empty() const { return sines_.empty(); }
    // Back to the initial state: both windows empty, the means and the average 0.
    void clear();

  private:
    CircularBuffer<float> sines_;
    CircularBuffer<float> cosines_;
    float sinMean_ = 0.0F;
    float cosMean_ = 0.0F;
    float average_ = 0.0F;
};

}  // namespace VelnoraCpp
