#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"

#include <Eigen/Core>

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/geometry/models/core-models/GaussianIsoline.h"
#include "engine/geometry/models/core-models/IPoint.h"

namespace VelnoraCpp {

std::shared_ptr<Ellipse> GaussianCalc::getGaussianIsoline(const Eigen::Vector2d& mean,
                                                          const Eigen::Matrix2f& covariance, float p) {
    return gaussianIsoline(mean, covariance, p);
}

std::shared_ptr<Ellipse> GaussianCalc::getGaussianIsoline(const IPointAccuracy& position, float p) {
    return getGaussianIsoline(position.getVector(), position.getCovar_f(), p);
}

bool GaussianCalc::isWithinIsoline(const IPoint& point, const IPointAccuracy& gaussian, float prob) {
    return isWithinGaussianIsoline(point.getVector(), gaussian.getVector(), gaussian.getCovar_f(), prob);
}

}  // namespace VelnoraCpp
