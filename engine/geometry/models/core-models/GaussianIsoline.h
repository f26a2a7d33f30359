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

}  // namespace VelnoraCpp
