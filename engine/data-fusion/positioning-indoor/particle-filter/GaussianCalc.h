#pragma once

#include <concepts>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "engine/core/models/PointAccuracy.h"
#include "engine/geometry/models/core-models/Ellipse.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/NormalDensity.h"
#include "engine/utils/math/Prob.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

class IPoint;
class IPointAccuracy;

// Questions asked of a two-dimensional Gaussian in the map plane (a mean point and a 2x2 covariance,
// map metres and map metres squared) and of the one-dimensional normal density. Stateless: every
// operation is a pure static function, safe on any thread.
//
// Isotropic coordinates: with covariance C C^T (C its lower Cholesky factor) the inverse factor L = C^-1
// maps a point x to z = L (x - mean), standard normal when x follows the Gaussian. The isoline of level p
// is |z| = sqrt(-2 ln(1 - p)), which holds the share p of the mass.
//
// A covariance that is not symmetric positive definite (or not finite) has no Cholesky factor: its L is
// all NaN, so that no point is within any of its isolines and densities come out NaN; callers test
// isPositiveDefinite first where the source's accuracy comes from outside.
class GaussianCalc {
  public:
    GaussianCalc() = delete;

    // Whether the covariance is finite, symmetric within rounding, and positive definite.
    static bool isPositiveDefinite(const Eigen::Matrix2f& covariance);

    // L = (lower Cholesky factor of the covariance)^-1; all NaN when there is none.
    static Eigen::Matrix2f toInvCholeskyLowerTriangular(const Eigen::Matrix2f& covariance);
    static Eigen::Matrix2f toInvCholeskyLowerTriangular(const IPointAccuracy& accuracy);

    // z = L (point - mean); the difference is taken in double and then rounded to float.
    static Eigen::Vector2f toIsotropicGaussian(const Eigen::Vector2d& point, const Eigen::Matrix2f& invCholL,
                                               const Eigen::Vector2d& mean);
    static Eigen::Vector2f toIsotropicGaussian(const IPoint& point, const Eigen::Matrix2f& invCholL,
                                               const IPoint& mean);
    static Eigen::Vector2f toIsotropicGaussian(const IPoint& point, const IPointAccuracy& gaussian);

    // The isoline radius of level p: sqrt(-2 ln(1 - p)), single precision.
    static float isolineRadius(float p);

    // Whether |z|^2 <= -2 ln(1 - p) (on the isoline counts as inside).
    static bool isWithinIsoline(const Eigen::Vector2d& point, const Eigen::Matrix2f& invCholL,
                                const Eigen::Vector2d& mean, float p);
    static bool isWithinIsoline(const IPoint& point, const Eigen::Matrix2f& invCholL, const IPoint& mean,
                                float p);
    // The same with L and the mean from the position (its point and its accuracy's covariance).
    static bool isWithinIsoline(const IPoint& point, const IPointAccuracy& gaussian, float prob);

    // The ellipse that holds the share p (0 <= p < 1) of the Gaussian's mass, in standard form (width the
    // major axis, angle its direction); null for other levels and when the eigen-decomposition fails.
    static std::shared_ptr<Ellipse> getGaussianIsoline(const Eigen::Vector2d& mean,
                                                       const Eigen::Matrix2f& covariance, float p);
    static std::shared_ptr<Ellipse> getGaussianIsoline(const IPointAccuracy& position, float p);

    // The log density of the multivariate normal at x, single precision.
    static float getLogProbDensity(const Eigen::VectorXd& x, const Eigen::VectorXd& mean,
                                   const Eigen::MatrixXf& covariance);

    // 0 inside the isoline of level p; outside it the log density at x minus that on the isoline (so
    // negative, and continuous at the isoline). NaN becomes the log floor -1e20; a value rounding leaves
    // above 0 counts as 0.
    static float getFlatLogPenalty(const Eigen::Matrix2f& invCholL, const Eigen::VectorXd& x,
                                   const Eigen::VectorXd& mean, const Eigen::MatrixXf& covariance, float p);

    // The standard normal distribution function, 0.5 erfc(-x / sqrt 2).
    static Prob normalCDF(double z) { return Prob(normalCdf(z)); }

    // The one-dimensional normal density at x for the mean and the variance (not the standard deviation).
    template <std::floating_point T>
    static T getProbDensity(T x, T mean, T variance) {
        return normalDensity(x, mean, variance);
    }

    // The covariance of the particles' positions about a known mean (divided by n - 1 for more than one),
    // as an accuracy at the mean; null when no particle is given. Null slots are left out (logged).
    template <typename Sample>
    static std::shared_ptr<IPointAccuracy> fitGaussianPointSamplesWithKnownMean(
        const std::vector<std::shared_ptr<Sample>>& particles, const Eigen::VectorXd& mean) {
        int skipped = 0;
        for (const auto& particle : particles)
            if (!particle) ++skipped;
        if (skipped > 0) debugLog.e("GaussianCalc: fitGaussianPointSamples: numcols_to_skip: %d", skipped);
        const Eigen::Index rows = static_cast<Eigen::Index>(particles.size()) - skipped;
        if (rows <= 0 || mean.size() < 2) return nullptr;
        Eigen::MatrixXd samples(rows, 2);
        Eigen::Index row = 0;
        for (const auto& particle : particles) {
            if (!particle) continue;
            samples(row, 0) = particle->getX();
            samples(row, 1) = particle->getY();
            ++row;
        }
        const Eigen::MatrixXd covariance = MathCalc::getCovarianceMatrix(samples, mean);
        if (covariance.rows() < 2 || covariance.cols() < 2) return nullptr;
        return std::make_shared<PointAccuracy>(mean(0), mean(1), static_cast<float>(covariance(0, 0)),
                                               static_cast<float>(covariance(1, 1)),
                                               static_cast<float>(covariance(0, 1)));
    }
};

}  // namespace VelnoraCpp
