#pragma once

#include <algorithm>
#include <cmath>
#include <random>

#include <Eigen/Core>
#include <Eigen/Eigenvalues>

#include "engine/utils/math/RandVarSampler.h"

namespace VelnoraCpp {

// Draws points from a multivariate normal distribution: transform * z + mean, z standard normal, with
// transform = V diag(sqrt(max(lambda, 0))) from the covariance's eigen-decomposition (a negative
// eigenvalue counts as 0, so the draw lies on the other axes). No lock: one owner draws at a time.
template <typename T, int Dim>
class MultiVarGaussianSampler : public BaseRandVarSampler {
  public:
    using Vector = Eigen::Matrix<T, Dim, 1>;
    using Matrix = Eigen::Matrix<T, Dim, Dim>;

    MultiVarGaussianSampler(const Vector& mean, const Matrix& covariance) {
        setCovar(covariance);
        setMean(mean);
    }
    ~MultiVarGaussianSampler() override = default;

    // A covariance that is not finite draws the mean.
    void setCovar(const Matrix& covariance) {
        if (!covariance.allFinite()) {
            transform_.setZero();
            return;
        }
        const Eigen::SelfAdjointEigenSolver<Matrix> solver(covariance);
        if (solver.info() != Eigen::Success) {
            transform_.setZero();
            return;
        }
        const Vector roots =
            solver.eigenvalues().unaryExpr([](T value) { return std::sqrt(std::max(value, T(0))); });
        transform_ = solver.eigenvectors() * roots.asDiagonal();
    }
    void setMean(const Vector& mean) { mean_ = mean; }

    Vector sample() {
        Vector z;
        for (int i = 0; i < Dim; ++i) z(i) = normal_(get_prng());
        return transform_ * z + mean_;
    }

  private:
    std::normal_distribution<T> normal_{T(0), T(1)};
    Matrix transform_ = Matrix::Zero();
    Vector mean_ = Vector::Zero();
};

}  // namespace VelnoraCpp
