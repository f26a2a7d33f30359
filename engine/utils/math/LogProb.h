#pragma once

#include <algorithm>
#include <string>

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

class Prob;

// A log-probability: the natural logarithm of a probability, a single-precision number in
// [Constants::LOG_PROB_NEG_INF, 0], where LOG_PROB_NEG_INF (-1e20) stands for probability 0. A product of
// probabilities is the sum of their log-probabilities. Every construction and `set` passes the value
// through `verify`. A plain value, copied freely; no shared state.
class LogProb {
  public:
    // Tag of the range-check log lines.
    static constexpr char kLogTag[] = "LogProb:";

    // Probability 0 (LOG_PROB_NEG_INF).
    LogProb() = default;
    // The value passed through verify.
    explicit LogProb(float value) : value_(verify(value)) {}

    // The value raised to at least LOG_PROB_NEG_INF (minus infinity included). A value above 0 or NaN is a
    // caller's error: it is logged at error level and replaced by 0 (above 0) or by LOG_PROB_NEG_INF (NaN).
    static float verify(float value) {
        if (value <= 0.0F) return std::max(value, Constants::LOG_PROB_NEG_INF);
        return repair(value);
    }

    float get() const { return value_; }
    // Stores the value passed through verify.
    void set(float value) { value_ = verify(value); }

    // The probability: 0 at or below LOG_PROB_NEG_INF, else exp(value) in single precision.
    Prob toProb() const;
    // True when the value is at most LOG_PROB_NEG_INF.
    bool isZeroProb() const { return value_ <= Constants::LOG_PROB_NEG_INF; }

    // The product of the two probabilities (sum of the values, verified).
    LogProb operator+(const LogProb& other) const { return LogProb(value_ + other.value_); }
    // The quotient of the two probabilities (difference of the values, verified); callers subtract a value
    // at least as large, as in normalising by a maximum.
    LogProb operator-(const LogProb& other) const { return LogProb(value_ - other.value_); }
    // set of the sum; returns this object.
    LogProb& operator+=(const LogProb& other) {
        set(value_ + other.value_);
        return *this;
    }

    bool operator<(const LogProb& other) const { return value_ < other.value_; }
    bool operator>(const LogProb& other) const { return value_ > other.value_; }
    bool operator>=(const LogProb& other) const { return value_ >= other.value_; }

  private:
    // The out-of-range path of verify, kept out of line: logs and returns the clamped value.
    static float repair(float value);

    float value_ = Constants::LOG_PROB_NEG_INF;
};

}  // namespace VelnoraCpp
