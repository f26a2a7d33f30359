#pragma once

#include <cmath>
#include <cstdint>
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

// `value` truncated toward zero to a 32-bit integer, held to the type's range (a plain conversion of a
// value beyond it is undefined behaviour); NaN gives 0. For values that only get printed or compared,
// such as a duration from times the engine was handed.
inline int32_t truncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace VelnoraCpp
