#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/ITimestamp.h"

namespace VelnoraCpp {

// A single-precision value with its timestamp (Unix milliseconds). Arithmetic acts on both components:
// the value in single precision, rounded after each operation, and the timestamp in double precision, so
// sums, means, squares and variances of timed samples come out directly. Division by zero follows
// IEEE-754. A plain value without a lock.
class ValTime : public ITimestamp {
  public:
    // Value 0 at timestamp 0.
    ValTime() = default;
    ValTime(float value, double timestamp) : value_(value), timestamp_(timestamp) {}
    ValTime(const ValTime&) = default;
    ValTime& operator=(const ValTime&) = default;
    ~ValTime() override = default;

    float getValue() const { return value_; }
    void setValue(float value) { value_ = value; }

    // Unix milliseconds.
    double getTimestamp() const override { return timestamp_; }
    void setTimestamp(double timestamp) override { timestamp_ = timestamp; }

    // Component-wise sum, difference and product.
    ValTime operator+(const ValTime& other) const {
        return ValTime(value_ + other.value_, timestamp_ + other.timestamp_);
    }
    ValTime& operator+=(const ValTime& other) {
        value_ += other.value_;
        timestamp_ += other.timestamp_;
        return *this;
    }
    ValTime operator-(const ValTime& other) const {
        return ValTime(value_ - other.value_, timestamp_ - other.timestamp_);
    }
    ValTime& operator-=(const ValTime& other) {
        value_ -= other.value_;
        timestamp_ -= other.timestamp_;
        return *this;
    }
    ValTime operator*(const ValTime& other) const {
        return ValTime(value_ * other.value_, timestamp_ * other.timestamp_);
    }

    // Both components scaled by `factor` (single precision for the value, double for the timestamp).
    ValTime operator*(float factor) const {
        return ValTime(value_ * factor, timestamp_ * static_cast<double>(factor));
    }
    ValTime operator/(float divisor) const {
        return ValTime(value_ / divisor, timestamp_ / static_cast<double>(divisor));
    }

    // Both components divided by a count (converted to float for the value, to double for the timestamp).
    ValTime operator/(int32_t divisor) const {
        return ValTime(value_ / static_cast<float>(divisor), timestamp_ / static_cast<double>(divisor));
    }
    ValTime& operator/=(int32_t divisor) {
        value_ /= static_cast<float>(divisor);
        timestamp_ /= static_cast<double>(divisor);
        return *this;
    }

  private:
    float value_ = 0.0f;
    double timestamp_ = 0.0;
};

}  // namespace VelnoraCpp
