#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace VelnoraCpp {

// Which statistic of a set of values a caller asks for: the median (the element at index floor(n / 2) of
// the sorted values), the minimum or the maximum.
enum class WhichStat : int32_t {
    Median = 0,
    Minimum = 1,
    Maximum = 2,
};

// The statistic `which` of `values`; none for no values or a value of `which` outside the three.
template <typename T>
std::optional<T> calculateWhichStat(std::vector<T> values, WhichStat which) {
    if (values.empty()) return std::nullopt;
    switch (which) {
        case WhichStat::Median: {
            const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
            std::nth_element(values.begin(), middle, values.end());
            return *middle;
        }
        case WhichStat::Minimum:
            return *std::min_element(values.begin(), values.end());
        case WhichStat::Maximum:
            return *std::max_element(values.begin(), values.end());
    }
    return std::nullopt;
}

}  // namespace VelnoraCpp
