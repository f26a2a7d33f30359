#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace VelnoraCpp {

// One interpolated sample: the segment it was found in and the value with its standard deviation.
class LinearInterpolatorOutput {
  public:
    LinearInterpolatorOutput(int index, std::optional<float> value, std::optional<float> sigma)
        : index(index), value(value), sigma(sigma) {}
    virtual ~LinearInterpolatorOutput() = default;

    // Index i of the segment's upper sample; the segment runs from sample i - 1 to sample i.
    int index;
    // The interpolated value and standard deviation; `interpolate` always fills both.
    std::optional<float> value;
    std::optional<float> sigma;
};

// Linear interpolation of a sampled series of values with standard deviations at a query time, searching
// forward from a hint so that queries in increasing time order cost one pass over the series. Stateless;
// safe on any thread.
class LinearInterpolator {
  public:
    static constexpr char kLogTag[] = "LinearInterpolator:";

    LinearInterpolator() = delete;

    // The series (xs ascending, one value and one sigma per time) at x, searching the segments from
    // max(1, startIndex) on: the weighted mean of the two neighbouring values and the standard deviation
    // of that weighted sum of two independent samples (t = 0.5 for two equal times). Null when the lengths
    // differ, the series is empty, x is NaN or outside [xs[0], xs[last]], or no segment from the hint on
    // holds x (a single sample has no segment).
    static std::shared_ptr<LinearInterpolatorOutput> interpolate(double x, const std::vector<double>& xs,
                                                                 const std::vector<float>& values,
                                                                 const std::vector<float>& sigmas,
                                                                 int startIndex);
};

}  // namespace VelnoraCpp
