#pragma once

namespace VelnoraCpp {

// The running mean and variance of a window of timed values, with the mean timestamp of its elements
// (Unix milliseconds). Records are handed around as shared pointers to new objects; a holder replaces
// its pointer rather than changing a record. A plain value without a lock.
class TimeMeanVar {
  public:
    // Mean 0, variance 0, timestamp 0.
    TimeMeanVar() = default;
    TimeMeanVar(float mean, float variance, double timestamp)
        : mean_(mean), variance_(variance), timestamp_(timestamp) {}
    TimeMeanVar(const TimeMeanVar&) = default;
    TimeMeanVar& operator=(const TimeMeanVar&) = default;
    virtual ~TimeMeanVar() = default;

    float getMean() const { return mean_; }
    void setMean(float mean) { mean_ = mean; }

    float getVariance() const { return variance_; }
    void setVariance(float variance) { variance_ = variance; }

    // Unix milliseconds.
    double getTimestamp() const { return timestamp_; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

  private:
    float mean_ = 0.0f;
    float variance_ = 0.0f;
    double timestamp_ = 0.0;
};

}  // namespace VelnoraCpp
