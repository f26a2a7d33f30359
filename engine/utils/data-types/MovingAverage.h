#pragma once

namespace VelnoraCpp {

// A running average and variance over a stream of samples of type T.
template <typename T>
class MovingAverage {
  public:
    // Adds one sample.
    virtual void add(const T& sample) = 0;
    // The current average.
    virtual T getAverage() const = 0;
    // The current sample variance.
    virtual T getVariance() const = 0;
    virtual ~MovingAverage() = default;
};

}  // namespace VelnoraCpp
