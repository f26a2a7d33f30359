#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/ITimestamp.h"

namespace VelnoraCpp {

// A barometric height sample: a height in metres (single precision) with its timestamp (Unix
// milliseconds). The arithmetic acts on both fields at once, the height in single precision and the
// timestamp in double precision, so that an average of samples also averages their times. Nothing fails:
// division by zero follows IEEE-754. A plain value.
class HeightTime : public ITimestamp {
  public:
    // Height 0 at time 0.
    HeightTime() = default;
    HeightTime(float height, double timestamp) : height_(height), timestamp_(timestamp) {}
    HeightTime(const HeightTime&) = default;
    HeightTime& operator=(const HeightTime&) = default;
    ~HeightTime() override = default;

    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }
    // Height in metres.
    float getHeight() const { return height_; }
    void setHeight(float height) { height_ = height; }

    HeightTime operator+(const HeightTime& other) const;
    HeightTime& operator+=(const HeightTime& other);
    HeightTime operator-(const HeightTime& other) const;
    HeightTime& operator-=(const HeightTime& other);
    // (height × other height, timestamp × other timestamp).
    HeightTime operator*(const HeightTime& other) const;
    // Both fields multiplied by the number (float for the height, double for the timestamp).
    HeightTime operator*(int32_t factor) const;
    HeightTime operator*(float factor) const;
    // Both fields divided by the number (float for the height, double for the timestamp).
    HeightTime operator/(int32_t divisor) const;
    HeightTime operator/(float divisor) const;
    HeightTime& operator/=(int32_t divisor);

  private:
    float height_ = 0.0F;
    double timestamp_ = 0.0;
};

}  // namespace VelnoraCpp
