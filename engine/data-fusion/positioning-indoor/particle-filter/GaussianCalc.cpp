/*
 * Tests and measures points against a Gaussian by mapping them to coordinates where it is standard
 * normal, so each isoline becomes a circle and a containment test a comparison of squared lengths.
 * The inverse Cholesky factor carries the covariance through these steps, and callers can compute
 * it once and pass it in. Failure travels as NaN: a rejected covariance gives a NaN factor, then
 * NaN coordinates, and comparisons with those are false. The flat penalty is built on top, from
 * the containment test and the log density.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"

#include <cmath>
#include <limits>

#include <Eigen/Cholesky>
#include <Eigen/LU>

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/geometry/models/core-models/GaussianIsoline.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

Eigen::Matrix2f nanMatrix() { return Eigen::Matrix2f::Constant(std::numeric_limits<float>::quiet_NaN()); }

}  // namespace

bool GaussianCalc::isPositiveDefinite(const Eigen::Matrix2f& covariance) {
    // Without this an infinite variance would pass: with a = inf, d = 1 and b = c = 0 the
    // determinant below is inf, which is greater than 0.
    if (!covariance.allFinite()) return false;
    const float a = covariance(0, 0);
    const float b = covariance(0, 1);
    const float c = covariance(1, 0);
    const float d = covariance(1, 1);
    // The tolerance grows with the larger variance but never drops below 1e-4: for variances 4 and
    // 9 the off-diagonals may differ by 9e-4.
    if (std::abs(b - c) > 1e-4F * std::max({std::abs(a), std::abs(d), 1.0F})) return false;
    // The products are taken in double because they nearly cancel for a narrow ellipse. Variances
    // 4 and 9 with covariance 6 give 36 - 36 = 0 and are rejected.
    return a > 0.0F && d > 0.0F && static_cast<double>(a) * d - static_cast<double>(b) * c > 0.0;
}

Eigen::Matrix2f GaussianCalc::toInvCholeskyLowerTriangular(const Eigen::Matrix2f& covariance) {
    // The decomposition reads only the lower triangle, so it would not notice an asymmetric matrix
    // by itself.
    if (!isPositiveDefinite(covariance)) return nanMatrix();
    const Eigen::LLT<Eigen::Matrix2f, Eigen::Lower> llt(covariance);
    // The single-precision factorisation can still fail on a nearly singular matrix that passed
    // the double-precision test.
    if (llt.info() != Eigen::Success) return nanMatrix();
    const Eigen::Matrix2f lower = llt.matrixL();
    // For variances 4 and 9 without covariance the factor is diag(2, 3) and the result diag(0.5,
    // 0.333): each axis is divided by its standard deviation.
    return lower.inverse();
}

Eigen::Matrix2f GaussianCalc::toInvCholeskyLowerTriangular(const IPointAccuracy& accuracy) {
    return toInvCholeskyLowerTriangular(accuracy.getCovar_f());
}

Eigen::Vector2f GaussianCalc::toIsotropicGaussian(const Eigen::Vector2d& point,
                                                  const Eigen::Matrix2f& invCholL,
                                                  const Eigen::Vector2d& mean) {
    // Subtracting first keeps small offsets: near 1e7 neighbouring floats are a whole unit apart.
    const Eigen::Vector2f difference = (point - mean).cast<float>();
    return invCholL * difference;
}

Eigen::Vector2f GaussianCalc::toIsotropicGaussian(const IPoint& point, const Eigen::Matrix2f& invCholL,
                                                  const IPoint& mean) {
    const Eigen::Vector2f difference(static_cast<float>(point.getX() - mean.getX()),
                                     static_cast<float>(point.getY() - mean.getY()));
    return invCholL * difference;
}

Eigen::Vector2f GaussianCalc::toIsotropicGaussian(const IPoint& point, const IPointAccuracy& gaussian) {
    // Factorises the covariance on each call; for many points against one Gaussian, compute the
    // factor once and use the overload that takes it.
    return toIsotropicGaussian(point, toInvCholeskyLowerTriangular(gaussian), gaussian);
}

// Level 0.95 gives about 2.45. The level is not checked here: 1 gives infinity, and above 1 or
// below 0 the result is NaN.
float GaussianCalc::isolineRadius(float p) { return std::sqrt(-2.0F * std::log(1.0F - p)); }

namespace {

bool withinRadius(const Eigen::Vector2f& z, float p) {
    // Written as negations so that a NaN level is rejected too.
    if (!(p >= 0.0F) || !(p < 1.0F)) return false;
    // For p = 0.95 the limit is about 5.99: z = (2, 1) with 5 is inside, z = (2, 1.5) with 6.25 is
    // outside. A NaN z compares false.
    return z.squaredNorm() <= -2.0F * std::log(1.0F - p);
}

}  // namespace

bool GaussianCalc::isWithinIsoline(const Eigen::Vector2d& point, const Eigen::Matrix2f& invCholL,
                                   const Eigen::Vector2d& mean, float p) {
    return withinRadius(toIsotropicGaussian(point, invCholL, mean), p);
}

bool GaussianCalc::isWithinIsoline(const IPoint& point, const Eigen::Matrix2f& invCholL, const IPoint& mean,
                                   float p) {
    return withinRadius(toIsotropicGaussian(point, invCholL, mean), p);
}

bool GaussianCalc::isWithinIsoline(const IPoint& point, const IPointAccuracy& gaussian, float prob) {
    return isWithinGaussianIsoline(point.getVector(), gaussian.getVector(), gaussian.getCovar_f(), prob);
}

std::shared_ptr<Ellipse> GaussianCalc::getGaussianIsoline(const Eigen::Vector2d& mean,
                                                          const Eigen::Matrix2f& covariance, float p) {
    return gaussianIsoline(mean, covariance, p);
}

std::shared_ptr<Ellipse> GaussianCalc::getGaussianIsoline(const IPointAccuracy& position, float p) {
    return getGaussianIsoline(position.getVector(), position.getCovar_f(), p);
}

float GaussianCalc::getLogProbDensity(const Eigen::VectorXd& x, const Eigen::VectorXd& mean,
                                      const Eigen::MatrixXf& covariance) {
    // Eigen requires matching sizes for the products below, so a mismatch is answered with NaN
    // before any arithmetic.
    if (x.size() != mean.size() || covariance.rows() != x.size() || covariance.cols() != x.size())
        return std::numeric_limits<float>::quiet_NaN();
    const Eigen::VectorXf d = (x - mean).cast<float>();
    const float q = d.dot(covariance.inverse() * d);
    const auto k = static_cast<float>(covariance.cols());
    constexpr float kTwoPi = 6.2831855F;
    // In two dimensions with the identity covariance the density at the mean is -ln(2 pi), about
    // -1.84. A negative determinant makes the logarithm, and so the result, NaN.
    return -0.5F * q - (0.5F * k * std::log(kTwoPi) + 0.5F * std::log(covariance.determinant()));
}

// invCholL must belong to the same covariance, or the boundary point and the two densities
// describe different Gaussians. The normalising terms cancel, which leaves -(|z|^2 - r^2) / 2: at
// |z| = 3 and p = 0.95 that is -(9 - 5.99) / 2, about -1.5.
float GaussianCalc::getFlatLogPenalty(const Eigen::Matrix2f& invCholL, const Eigen::VectorXd& x,
                                      const Eigen::VectorXd& mean, const Eigen::MatrixXf& covariance,
                                      float p) {
    if (x.size() != 2 || mean.size() != 2) return Constants::LOG_PROB_NEG_INF;
    const Eigen::Vector2d point(x(0), x(1));
    const Eigen::Vector2d centre(mean(0), mean(1));
    if (isWithinIsoline(point, invCholL, centre, p)) return 0.0F;
    // The density is equal all along an isoline, so one point of it is enough; the inverse of
    // invCholL maps (0, r) back to map offsets.
    const Eigen::Vector2f onIsoline = invCholL.inverse() * Eigen::Vector2f(0.0F, isolineRadius(p));
    const Eigen::VectorXd boundary = mean + onIsoline.cast<double>();
    const float penalty =
        getLogProbDensity(x, mean, covariance) - getLogProbDensity(boundary, mean, covariance);
    // Must come before the minimum, which would return the NaN. A NaN factor ends here, since the
    // containment test is false for it.
    if (std::isnan(penalty)) return Constants::LOG_PROB_NEG_INF;
    return std::min(penalty, 0.0F);
}

}  // namespace VelnoraCpp
