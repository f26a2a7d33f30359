#pragma once

#include <memory>

namespace VelnoraCpp {

class Step;

// The input of one prediction: the step that drives it and the step of the previous prediction (null for
// the first prediction after initialisation, and for a prediction without a step).
class ParticlePrediction {
  public:
    ParticlePrediction() = default;
    ParticlePrediction(std::shared_ptr<const Step> step, std::shared_ptr<const Step> previousStep)
        : step(std::move(step)), previousStep(std::move(previousStep)) {}
    ParticlePrediction(const ParticlePrediction&) = default;
    ParticlePrediction& operator=(const ParticlePrediction&) = default;
    virtual ~ParticlePrediction() = default;

    std::shared_ptr<const Step> step;
    std::shared_ptr<const Step> previousStep;
};

}  // namespace VelnoraCpp
