#pragma once

#include <string>

namespace VelnoraCpp {

class LogProb;

// A probability, a double in [0, 1]. Every construction and `set` passes the value through `verify`.
// A plain value, copied freely; no shared state.
class Prob {
  public:
    // Tag of the range-check log lines.
    static constexpr char kLogTag[] = "Prob:";

    // Probability 0.
    Prob() = default;
    // The value passed through verify.
    explicit Prob(double value) : value_(verify(value)) {}

    // The value unchanged when it lies in [0, 1]. A value outside, or NaN, is a caller's error: it is
    // logged at error level and replaced by the nearer bound (0 for NaN).
    static double verify(double value) {
        if (value >= 0.0 && value <= 1.0) return value;
        return repair(value);
    }

    double get() const { return value_; }
    // Stores the value passed through verify.
    void set(double value) { value_ = verify(value); }

    // The log-probability: LOG_PROB_NEG_INF for exactly 0, else ln(value) rounded to single precision.
    LogProb toLogProb() const;

    bool operator<(const Prob& other) const { return value_ < other.value_; }
    bool operator>(const Prob& other) const { return value_ > other.value_; }
    bool operator>=(const Prob& other) const { return value_ >= other.value_; }
    bool operator<=(const Prob& other) const { return value_ <= other.value_; }

  private:
    // The out-of-range path of verify, kept out of line: logs and returns the clamped value.
    static double repair(double value);

    double value_ = 0.0;
};

}  // namespace VelnoraCpp
