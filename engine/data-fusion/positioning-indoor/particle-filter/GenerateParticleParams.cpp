/*
 * Computes the inverse Cholesky factor once, at construction, so later isoline tests can reuse it.
 * The sampler gets the covariance widened to double. Assigning covar afterwards does not refresh
 * invCholL.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/GenerateParticleParams.h"

#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"

namespace VelnoraCpp {

GenerateParticleParams::GenerateParticleParams(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covar,
                                               int32_t maxTries, std::optional<float> isolineLevel)
    : mean(mean),
      covar(covar),
      sampler(mean, covar.cast<double>()),
      invCholL(GaussianCalc::toInvCholeskyLowerTriangular(covar)),
      maxTries(maxTries),
      isolineLevel(isolineLevel) {}

}  // namespace VelnoraCpp
