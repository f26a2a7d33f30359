#include "engine/geometry/models/core-models/GaussianIsoline.h"

#include <cmath>
#include <utility>
#include <vector>

#include <Eigen/Cholesky>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// Radius in isotropic coordinates of the region that holds the share p of a 2-D Gaussian's mass (the
// chi-square distribution with two degrees of freedom), single precision.
float isolineRadius(float p) { return std::sqrt(-2.0f * std::log(1.0f - p)); }

}  // namespace

std::shared_ptr<Ellipse> gaussianIsoline(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covariance,
                                         float p) {
    // Written so that a level that is not a number is refused as well.
    if (!(p >= 0.0f && p < 1.0f)) return nullptr;
    if (!mean.allFinite() || !covariance.allFinite()) return nullptr;

    const std::vector<std::pair<float, Eigen::VectorXf>> pairs =
        MathCalc::getEigenValuesAndVectors(Eigen::MatrixXf(covariance), /*ascending=*/false);
    if (pairs.size() < 2) return nullptr;

    const float r = isolineRadius(p);
    const float largest = pairs.front().first;
    const float smallest = pairs.back().first;
    const Eigen::VectorXf& minorAxis = pairs.back().second;

    const float height = 2.0f * r * std::sqrt(largest);
    const float width = 2.0f * r * std::sqrt(smallest);
    if (std::isnan(height) || std::isnan(width)) return nullptr;
    // The plain arctangent of the ratio: a vertical eigenvector (x = 0) gives +-pi/2.
    const float angle = std::atan(minorAxis(1) / minorAxis(0));

    auto ellipse =
        std::make_shared<Ellipse>(std::make_shared<Mercator>(mean.x(), mean.y()), height, width, angle);
    ellipse->mapToStandardForm();
    return ellipse;
}

bool isWithinGaussianIsoline(const Eigen::Vector2d& point, const Eigen::Vector2d& mean,
                             const Eigen::Matrix2f& covariance, float p) {
    if (!(p >= 0.0f && p < 1.0f)) return false;
    if (!point.allFinite() || !mean.allFinite() || !covariance.allFinite()) return false;
    const Eigen::LLT<Eigen::Matrix2d> cholesky(covariance.cast<double>());
    if (cholesky.info() != Eigen::Success) return false;
    // z = L^-1 (point - mean) is the point in the Gaussian's isotropic coordinates.
    const Eigen::Vector2d z = cholesky.matrixL().solve(point - mean);
    const float r = isolineRadius(p);
    return static_cast<float>(z.squaredNorm()) <= r * r;
}

}  // namespace VelnoraCpp
