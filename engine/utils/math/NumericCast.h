#pragma once

#include <limits>

namespace VelnoraCpp {

// `value` narrowed to single precision; values beyond the single-precision range become infinities of
// their sign (a plain conversion of such a value is undefined behaviour). NaN stays NaN.
inline float narrowToFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) return std::numeric_limits<float>::infinity();
    if (value < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace VelnoraCpp
