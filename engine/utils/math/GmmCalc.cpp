/*
 * Builds both moments as running sums over the component index and divides each by a single total
 * at the end. The covariance overload without a mean first runs the mean pass with the same
 * weights and total, then hands the result to the other overload. A size error ends a pass early
 * with an empty result.
 */
#include "engine/utils/math/GmmCalc.h"

#include <algorithm>
#include <cstddef>

#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The number of components to combine: the weights given, which must not outnumber the components.
bool componentCount(const char* operation, std::size_t weights, std::size_t components, std::size_t* count) {
    // Fewer weights than components is accepted: 2 weights for 3 components combine the first two.
    // On failure `*count` is left untouched.
    if (weights > components) {
        debugLog.e("%s %s: %zu weights for %zu components", GmmCalc::kLogTag, operation, weights, components);
        return false;
    }
    *count = weights;
    return true;
}

// A total of 0 asks for the sum to be computed here; any other value is taken as given, without
// comparing it to the weights.
float usableTotal(const std::vector<float>& weights, float totalWeight) {
    return totalWeight == 0.0F ? MathCalc::sum(weights) : totalWeight;
}

}  // namespace

Eigen::VectorXd GmmCalc::getGmmMeanVector(const std::vector<float>& weights,
                                          const std::vector<Eigen::VectorXd>& means, float totalWeight) {
    std::size_t count = 0;
    // The empty test comes first because means.front() below needs an element.
    if (means.empty() || !componentCount("getGmmMeanVector", weights.size(), means.size(), &count)) return {};
    const float total = usableTotal(weights, totalWeight);
    Eigen::VectorXd mean = Eigen::VectorXd::Zero(means.front().size());
    for (std::size_t i = 0; i < count; ++i) {
        if (means[i].size() != mean.size()) {
            debugLog.e("%s getGmmMeanVector: component %zu has %ld dimensions, not %ld", kLogTag, i,
                       static_cast<long>(means[i].size()), static_cast<long>(mean.size()));
            return {};
        }
        // Accumulates in double: weights 1 and 3 with means 0 and 4 sum to 12, and 12 / 4 gives 3.
        mean += static_cast<double>(weights[i]) * means[i];
    }
    if (total > 0.0F) mean /= static_cast<double>(total);
    return mean;
}

Eigen::MatrixXf GmmCalc::getGmmCovarianceMatrix(const std::vector<float>& weights,
                                                const std::vector<Eigen::VectorXd>& means,
                                                const std::vector<Eigen::MatrixXf>& covariances,
                                                const Eigen::VectorXd& mean, float totalWeight) {
    std::size_t count = 0;
    // The shorter list sets the limit, so index i is valid in both.
    if (covariances.empty() || !componentCount("getGmmCovarianceMatrix", weights.size(),
                                               std::min(means.size(), covariances.size()), &count)) {
        return {};
    }
    const float total = usableTotal(weights, totalWeight);
    Eigen::MatrixXf covariance =
        Eigen::MatrixXf::Zero(covariances.front().rows(), covariances.front().cols());
    for (std::size_t i = 0; i < count; ++i) {
        // Checked before the arithmetic, since Eigen needs matching sizes; an empty mean from a
        // failed mean pass is also stopped here when the covariances are not empty.
        const bool fits = covariances[i].rows() == covariance.rows() &&
                          covariances[i].cols() == covariance.cols() && means[i].size() == mean.size() &&
                          mean.size() == covariance.rows() && covariance.rows() == covariance.cols();
        if (!fits) {
            debugLog.e("%s getGmmCovarianceMatrix: component %zu does not fit a %ldx%ld covariance", kLogTag,
                       i, static_cast<long>(covariance.rows()), static_cast<long>(covariance.cols()));
            return {};
        }
        // Subtracting in double before narrowing keeps small offsets between large coordinates:
        // 10000000.25 - 10000000 stays 0.25, while float would lose it.
        const Eigen::VectorXf d = (means[i] - mean).cast<float>();
        // With weights 1 and 3, means 0 and 4 and variances 1, the mean is 3 and the result
        // (1·(9+1) + 3·(1+1)) / 4 = 4.
        covariance += weights[i] * (d * d.transpose() + covariances[i]);
    }
    return covariance / total;
}

Eigen::MatrixXf GmmCalc::getGmmCovarianceMatrix(const std::vector<float>& weights,
                                                const std::vector<Eigen::VectorXd>& means,
                                                const std::vector<Eigen::MatrixXf>& covariances,
                                                float totalWeight) {
    return getGmmCovarianceMatrix(weights, means, covariances, getGmmMeanVector(weights, means, totalWeight),
                                  totalWeight);
}

}  // namespace VelnoraCpp
