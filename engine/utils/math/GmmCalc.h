#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

namespace VelnoraCpp {

class IPointAccuracy;
class PointAccuracy;

// Collapses a weighted mixture of Gaussians into one Gaussian by matching the first two moments: the
// weighted mean of the component means, and the weighted mean of the component covariances plus the
// weighted spread of the component means about that mean. Static operations only; safe on any thread.
//
// Components are paired with weights by position. Inputs whose sizes do not fit together (more weights
// than components, components of different dimensions) are a caller's error: they are logged and
// the result is an empty vector or matrix.
class GmmCalc {
  public:
    static constexpr char kLogTag[] = "GmmCalc:";

    GmmCalc() = delete;

    // Σ wᵢ·mᵢ / total over the weights given; a total of exactly 0 is replaced by Σ w, and a total that is
    // still not positive leaves the sum undivided. Empty when there is no mean.
    static Eigen::VectorXd getGmmMeanVector(const std::vector<float>& weights,
                                            const std::vector<Eigen::VectorXd>& means, float totalWeight);

    // Σ wᵢ·((mᵢ - mean)(mᵢ - mean)ᵀ + Cᵢ) / total, in single precision; a total of exactly 0 is replaced by
    // Σ w. The division is not checked: all-zero weights give NaN elements. Empty when there is no
    // covariance.
    static Eigen::MatrixXf getGmmCovarianceMatrix(const std::vector<float>& weights,
                                                  const std::vector<Eigen::VectorXd>& means,
                                                  const std::vector<Eigen::MatrixXf>& covariances,
                                                  const Eigen::VectorXd& mean, float totalWeight);
    // As above, about the mixture mean getGmmMeanVector(weights, means, totalWeight).
    static Eigen::MatrixXf getGmmCovarianceMatrix(const std::vector<float>& weights,
                                                  const std::vector<Eigen::VectorXd>& means,
                                                  const std::vector<Eigen::MatrixXf>& covariances,
                                                  float totalWeight);

    // The single Gaussian (x, y and its 2×2 covariance) of the points with accuracies in `components`,
    // weighted by `weights`. A null component is skipped and its weight removed from `weights`, so that
    // the remaining weights stay paired with the remaining components. Null, with an error line, when no
    // component is present or there are fewer weights than components. Defined with the core's point
    // models (engine/core/), so a caller links velnora_core.
    static std::shared_ptr<PointAccuracy> getGaussianFit(
        std::vector<float>& weights, const std::vector<std::shared_ptr<IPointAccuracy>>& components);
};

}  // namespace VelnoraCpp
