// GmmCalc's fit of one Gaussian to points with accuracies. It takes and builds the core's point models,
// so it is defined here with them; the mixture's moments it combines are computed in the utilities
// library (engine/utils/math/GmmCalc.cpp).
#include <cstddef>
#include <memory>
#include <vector>

#include <Eigen/Core>

#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/utils/math/GmmCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

std::shared_ptr<PointAccuracy> GmmCalc::getGaussianFit(
    std::vector<float>& weights, const std::vector<std::shared_ptr<IPointAccuracy>>& components) {
    if (weights.size() < components.size()) {
        debugLog.e("%s getGaussianFit: %zu weights for %zu components", kLogTag, weights.size(),
                   components.size());
        return nullptr;
    }
    float total = 0.0F;
    std::vector<Eigen::VectorXd> means;
    std::vector<Eigen::MatrixXf> covariances;
    std::size_t weightIndex = 0;  // the weight paired with components[i] once missing ones are removed
    for (const auto& component : components) {
        if (component == nullptr) {
            weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(weightIndex));
            continue;
        }
        total += weights[weightIndex];
        means.emplace_back(component->getVector());
        covariances.emplace_back(component->getCovar_f());
        ++weightIndex;
    }
    if (means.empty()) {
        debugLog.e("%s getGaussianFit: no component to fit", kLogTag);
        return nullptr;
    }
    // The weights beyond the components take no part.
    const std::vector<float> paired(weights.begin(),
                                    weights.begin() + static_cast<std::ptrdiff_t>(means.size()));
    const Eigen::VectorXd mean = getGmmMeanVector(paired, means, total);
    const Eigen::MatrixXf covariance = getGmmCovarianceMatrix(paired, means, covariances, mean, total);
    return std::make_shared<PointAccuracy>(mean[0], mean[1], covariance(0, 0), covariance(1, 1),
                                           covariance(0, 1));
}

}  // namespace VelnoraCpp
