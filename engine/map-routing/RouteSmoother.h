#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

// Resamples a polyline into the dense point list that the blue dot walks along, and cuts its corners.
// T is any point type of the engine (`Mercator`, `RouteNode`: anything that is an IPoint); only x and y
// of each element are read. The output's point count and order are the one index space of route
// progress, path updates and the blue-dot processors, so both operations keep them exactly as described
// below. Holds no state; any thread may call.
//
// Contract for input the callers never pass (all in map units):
// - fewer than two points: `interpolate` returns copies of the points given (none or one);
// - a spacing that is zero, negative or NaN: no resampling, the output is a copy of every input point;
// - a segment whose length is not finite (NaN or infinite coordinates, or a length beyond the float
//   range) takes no step: it contributes its start point alone;
// - the output never holds more than max(kMaxPoints, number of input points - 1) points: a segment whose
//   steps would pass that bound takes fewer, longer steps (it still ends on its end vertex), and the
//   segments after it take none;
// - `interpolateRoundCorners` with a look-ahead below 1 returns the resampled points themselves.
// Both operations finish in time linear in their output and never loop on bad values.
template <typename T>
class RouteSmoother {
  public:
    // Bound on the number of points one call returns: about 1.6 km at the 0.1 m spacing of routes, more than
    // any leg through a building (a longer leg, as outdoors between far buildings or to a far-off custom
    // end, takes longer steps). Each route leg is smoothed again whenever one of its ends is fitted to a
    // waypoint, on every sub-route of a route with stops, so 65,536 points a leg (a waypoint given
    // thousands of kilometres away) still took seconds.
    static constexpr std::size_t kMaxPoints = std::size_t{1} << 14;

    // Resamples the polyline at steps of about `spacing`: each segment contributes its start point and
    // then n = trunc(length / spacing) equal steps, the n-th landing on its end vertex (so a vertex
    // reached by steps stands twice in a row); the last input point is never copied as such, and a
    // segment shorter than `spacing` contributes only its start point.
    static std::vector<Mercator> interpolate(const std::vector<T>& points, float spacing);

    // `interpolate`, then each output point moves 1 / `lookAhead` of the way from the previous output
    // point toward the resampled point `lookAhead` steps ahead (the last one near the end). The output
    // has as many points as the resampled list and ends on its last point.
    static std::vector<Mercator> interpolateRoundCorners(const std::vector<T>& points, float spacing,
                                                         int lookAhead);
};

template <typename T>
std::vector<Mercator> RouteSmoother<T>::interpolate(const std::vector<T>& points, float spacing) {
    std::vector<Mercator> out;
    if (points.size() < 2 || !(spacing > 0.0F)) {
        out.reserve(points.size());
        for (const T& point : points) {
            const IPoint& p = point;
            out.emplace_back(p.getX(), p.getY());
        }
        return out;
    }
    // Each segment's start point is always written; the steps share what is left of the bound. The step
    // counts are found first, so the output is allocated once.
    const std::size_t segments = points.size() - 1;
    std::size_t stepBudget = segments < kMaxPoints ? kMaxPoints - segments : 0;
    std::vector<std::size_t> stepCounts(segments, 0);
    std::size_t total = segments;
    for (std::size_t i = 0; i < segments; ++i) {
        const float steps = MathCalc::distance(points[i], points[i + 1]) / spacing;
        // Compared as a float before the conversion, so NaN, infinite and huge counts never reach the
        // integer conversion.
        std::size_t n = 0;
        if (!std::isfinite(steps)) {
            n = 0;
        } else if (steps >= static_cast<float>(stepBudget)) {
            n = stepBudget;
        } else if (steps >= 1.0F) {
            n = static_cast<std::size_t>(steps);
        }
        stepBudget -= n;
        stepCounts[i] = n;
        total += n;
    }
    out.reserve(total);
    for (std::size_t i = 0; i < segments; ++i) {
        const IPoint& from = points[i];
        const IPoint& to = points[i + 1];
        double x = from.getX();
        double y = from.getY();
        out.emplace_back(x, y);
        const std::size_t n = stepCounts[i];
        if (n == 0) {
            continue;
        }
        const auto dx = static_cast<float>((to.getX() - x) / static_cast<double>(n));
        const auto dy = static_cast<float>((to.getY() - y) / static_cast<double>(n));
        // Each step goes on from the previous output point (x and y hold its coordinates).
        for (std::size_t k = 0; k < n; ++k) {
            x += static_cast<double>(dx);
            y += static_cast<double>(dy);
            out.emplace_back(x, y);
        }
    }
    return out;
}

template <typename T>
std::vector<Mercator> RouteSmoother<T>::interpolateRoundCorners(const std::vector<T>& points, float spacing,
                                                                int lookAhead) {
    std::vector<Mercator> out = interpolate(points, spacing);
    if (out.empty() || lookAhead < 1) {
        return out;
    }
    // Smoothed in place: output point i + 1 needs the previous output point and the resampled point j,
    // with j > i, which is not overwritten yet. Output point 0 is resampled point 0.
    double x = out.front().getX();
    double y = out.front().getY();
    const std::size_t last = out.size() - 1;
    const auto ahead = static_cast<std::size_t>(lookAhead);
    for (std::size_t i = 0; i < last; ++i) {
        // Written so that a large look-ahead cannot overflow the index.
        const std::size_t j = ahead < out.size() - i ? i + ahead : last;
        const auto stepsAhead = static_cast<double>(j - i);
        // x and y hold the previous output point.
        x += (out[j].getX() - x) / stepsAhead;
        y += (out[j].getY() - y) / stepsAhead;
        out[i + 1].setX(x);
        out[i + 1].setY(y);
    }
    return out;
}

}  // namespace VelnoraCpp
