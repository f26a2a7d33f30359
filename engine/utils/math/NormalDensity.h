#pragma once

#include <cmath>
#include <concepts>

namespace VelnoraCpp {

// The one-dimensional normal density at x for the mean and the variance (not the standard deviation):
// 1 / sqrt(2 pi variance) * exp(-0.5 (x - mean)^2 / variance), computed in T (2 pi as 6.2831855f). Pure;
// nothing is checked, so a variance of 0 or below follows IEEE-754.
template <std::floating_point T>
T normalDensity(T x, T mean, T variance) {
    const T difference = x - mean;
    return T(1) / std::sqrt(static_cast<T>(6.2831855f) * variance) *
           std::exp(T(-0.5) * difference * difference / variance);
}

// The standard normal distribution function Phi(x) = 0.5 erfc(-x / sqrt 2), in double. Pure.
inline double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

}  // namespace VelnoraCpp
