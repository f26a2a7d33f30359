#pragma once

#include <concepts>
#include <memory>

#include <Eigen/Core>

#include "engine/geometry/models/core-models/Ellipse.h"
#include "engine/utils/math/NormalDensity.h"

namespace VelnoraCpp {

class IPoint;
class IPointAccuracy;

// Questions asked of a two-dimensional Gaussian in the map plane (a mean point and a 2x2 covariance,
// map metres and map metres squared) and of the one-dimensional normal density. Stateless: every
// operation is a pure static function, safe on any thread. Nothing here throws or logs.
class GaussianCalc {
  public:
    GaussianCalc() = delete;

    // The ellipse that holds the share p (0 <= p < 1) of the Gaussian's mass: gaussianIsoline (see there
    // for the form of the ellipse and when it is null).
    static std::shared_ptr<Ellipse> getGaussianIsoline(const Eigen::Vector2d& mean,
                                                       const Eigen::Matrix2f& covariance, float p);
    // The same for the position's point (x, y) and its accuracy's covariance.
    static std::shared_ptr<Ellipse> getGaussianIsoline(const IPointAccuracy& position, float p);

    // Whether the point lies inside (or on) the isoline of the position's Gaussian (its point and its
    // accuracy's covariance) that holds the share p of the mass: isWithinGaussianIsoline.
    static bool isWithinIsoline(const IPoint& point, const IPointAccuracy& gaussian, float prob);

    // The standard normal distribution function: normalCdf.
    static double normalCDF(double z) { return normalCdf(z); }

    // The one-dimensional normal density at x for the mean and the variance (not the standard deviation):
    // normalDensity (1 / sqrt(2 pi variance) * exp(-0.5 (x - mean)^2 / variance), computed in T).
    template <std::floating_point T>
    static T getProbDensity(T x, T mean, T variance) {
        return normalDensity(x, mean, variance);
    }
};

}  // namespace VelnoraCpp
