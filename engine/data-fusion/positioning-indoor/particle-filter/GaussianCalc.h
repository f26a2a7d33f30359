#pragma once

#include <cmath>
#include <concepts>
#include <memory>

#include <Eigen/Core>

#include "engine/geometry/models/core-models/Ellipse.h"

namespace VelnoraCpp {

class IPointAccuracy;

// Questions asked of a two-dimensional Gaussian in the map plane (a mean point and a 2x2 covariance,
// map metres and map metres squared) and of the one-dimensional normal density. Stateless: every
// operation is a pure static function, safe on any thread. Nothing here throws or logs.
class GaussianCalc {
  public:
    GaussianCalc() = delete;

    // The ellipse that holds the share p (0 <= p < 1) of the Gaussian's mass, in standard form (width the
    // major axis, angle its direction), centred on a new map point at the mean. Null for a level outside
    // [0, 1), when the eigen-decomposition fails, and when mean or covariance are not finite or the axes
    // come out not a number (a matrix with a negative eigenvalue is no covariance).
    static std::shared_ptr<Ellipse> getGaussianIsoline(const Eigen::Vector2d& mean,
                                                       const Eigen::Matrix2f& covariance, float p);
    // The same for the position's point (x, y) and its accuracy's covariance.
    static std::shared_ptr<Ellipse> getGaussianIsoline(const IPointAccuracy& position, float p);

    // The one-dimensional normal density at x for the mean and the variance (not the standard deviation):
    // 1 / sqrt(2 pi variance) * exp(-0.5 (x - mean)^2 / variance), computed in T (2 pi as 6.2831855f).
    template <std::floating_point T>
    static T getProbDensity(T x, T mean, T variance) {
        const T difference = x - mean;
        return T(1) / std::sqrt(static_cast<T>(6.2831855f) * variance) *
               std::exp(T(-0.5) * difference * difference / variance);
    }
};

}  // namespace VelnoraCpp
