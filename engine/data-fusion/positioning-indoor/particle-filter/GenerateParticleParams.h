#pragma once

#include <cstdint>
#include <optional>

#include <Eigen/Core>

#include "engine/data-fusion/positioning-indoor/particle-filter/MultiVarGaussianSampler.h"

namespace VelnoraCpp {

// One generation of new particles: candidates are drawn from the Gaussian (mean, covar) until one is a
// valid standing point (and inside the isoline of `isolineLevel` when given), at most `maxTries` draws per
// particle. One record is shared by all tasks of one initialisation or injection; its sampler's draws must
// be serialised by the caller.
class GenerateParticleParams {
  public:
    // The kind of particle to create.
    enum Type : int32_t {
        INITIALIZATION = 0,
        INJECTION = 1,
    };

    GenerateParticleParams(const Eigen::Vector2d& mean, const Eigen::Matrix2f& covar, int32_t maxTries,
                           std::optional<float> isolineLevel);
    virtual ~GenerateParticleParams() = default;

    Eigen::Vector2d mean;
    Eigen::Matrix2f covar;
    MultiVarGaussianSampler<double, 2> sampler;
    // GaussianCalc::toInvCholeskyLowerTriangular(covar): all NaN for a covariance that is not positive
    // definite.
    Eigen::Matrix2f invCholL;
    int32_t maxTries;
    std::optional<float> isolineLevel;
};

}  // namespace VelnoraCpp
