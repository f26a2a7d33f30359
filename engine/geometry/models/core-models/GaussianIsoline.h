#pragma once

#include <memory>

#include <Eigen/Core>

#include "engine/geometry/models/core-models/Ellipse.h"

namespace VelnoraCpp {

// The ellipse that holds the share p (0 <= p < 1) of a two-dimensional Gaussian's mass in the map plane
// (mean in map metres, covariance in map metres squared), in standard form (width the major axis, angle
// its direction), centred on a new map point at the mean. Null for a level outside [0, 1), when the
// eigen-decomposition fails, and when mean or covariance are not finite or the axes come out not a
// number (a matrix with a negative eigenvalue is no covariance). Pure; never throws or logs.
std::shared_ptr<Ellipse> gaussianIsoline(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covariance,
                                         float p);

// Whether the point lies inside (or exactly on) the isoline that holds the share p of the Gaussian's mass:
// the squared Mahalanobis distance of the point from the mean is at most -2 ln(1 - p) (two degrees of
// freedom). False for a level outside [0, 1), for values that are not finite and for a covariance that is
// not positive definite. Pure; never throws or logs.
bool isWithinGaussianIsoline(const Eigen::Vector2d& point, const Eigen::Vector2d& mean,
                             const Eigen::Matrix2f& covariance, float p);

}  // namespace VelnoraCpp
