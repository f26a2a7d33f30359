#pragma once

#include <algorithm>
#include <limits>

#include "engine/geometry/models/core-models/BoundingBox.h"

namespace VelnoraCpp {

// Grows the smallest axis-aligned box that holds the points it is given, map metres. Before the first
// point the box is empty (minimum the largest double, maximum its negation), so it contains no point;
// coordinates that are not numbers take no part. A plain value for one thread.
class BoundingBoxBuilder {
  public:
    BoundingBoxBuilder() = default;

    // Widens the box to hold (x, y).
    void add(double x, double y) {
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    }
    // The box of the points added so far.
    BoundingBox build() const { return BoundingBox(minX_, maxX_, minY_, maxY_); }

    // The box of every point of `points`, a range of points (anything with getX and getY) or of pointers
    // to them; the pointers must not be null.
    template <typename Points>
    static BoundingBox of(const Points& points) {
        BoundingBoxBuilder builder;
        for (const auto& point : points) {
            if constexpr (requires { point->getX(); }) {
                builder.add(point->getX(), point->getY());
            } else {
                builder.add(point.getX(), point.getY());
            }
        }
        return builder.build();
    }

  private:
    static constexpr double kLargest = std::numeric_limits<double>::max();

    double minX_ = kLargest;
    double maxX_ = -kLargest;
    double minY_ = kLargest;
    double maxY_ = -kLargest;
};

}  // namespace VelnoraCpp
