/*
 * Finds the segment of an ascending series that holds a query and blends its two end samples,
 * returning the segment's index too, which a later query at the same or a larger x can pass as
 * startIndex.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/LinearInterpolator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace VelnoraCpp {

std::shared_ptr<LinearInterpolatorOutput> LinearInterpolator::interpolate(double x,
                                                                          const std::vector<double>& xs,
                                                                          const std::vector<float>& values,
                                                                          const std::vector<float>& sigmas,
                                                                          int startIndex) {
    if (xs.size() != values.size() || xs.size() != sigmas.size() || xs.empty()) return nullptr;
    // Written as negations so that a NaN query fails them too.
    if (!(x >= xs.front()) || !(x <= xs.back())) return nullptr;
    // Segment i needs sample i - 1, so a hint of 0 or below starts at 1; a hint past every segment
    // holding x ends in null.
    for (std::size_t i = static_cast<std::size_t>(std::max(1, startIndex)); i < xs.size(); ++i) {
        if (!(xs[i - 1] <= x && x <= xs[i])) continue;
        const double span = xs[i] - xs[i - 1];
        // With a span of 0, x equals both ends and the division would be 0 / 0.
        const double t = span == 0.0 ? 0.5 : (x - xs[i - 1]) / span;
        const double lowerSigma = sigmas[i - 1];
        const double upperSigma = sigmas[i];
        const double value = (1.0 - t) * values[i - 1] + t * values[i];
        // With t = 0.5 and sigmas 3 and 4 this is sqrt(2.25 + 4) = 2.5, below both inputs.
        const double sigma =
            std::sqrt((1.0 - t) * (1.0 - t) * lowerSigma * lowerSigma + t * t * upperSigma * upperSigma);
        return std::make_shared<LinearInterpolatorOutput>(static_cast<int>(i), static_cast<float>(value),
                                                          static_cast<float>(sigma));
    }
    return nullptr;
}

}  // namespace VelnoraCpp
