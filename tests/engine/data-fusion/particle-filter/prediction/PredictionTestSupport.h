#pragma once

// Steps, particles and a scripted generator for the prediction tests.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/math/UniformSampler.h"

namespace VelnoraCpp::PredictionTest {

// The fields of a step that the generators read, set by chained calls:
// StepFields().length(0.8F).heading(1.0F).make().
class StepFields {
  public:
    StepFields& length(float value) {
        length_ = value;
        return *this;
    }
    StepFields& deltaGyro(float value) {
        deltaGyro_ = value;
        return *this;
    }
    // Radians; empty for a step without a heading estimate.
    StepFields& heading(std::optional<float> value) {
        heading_ = value;
        return *this;
    }
    StepFields& headingStd(float value) {
        headingStd_ = value;
        return *this;
    }
    StepFields& poseChange(std::optional<bool> detected, std::optional<double> deltaGyro) {
        poseChangeDetected_ = detected;
        poseChangeDeltaGyro_ = deltaGyro;
        return *this;
    }

    std::shared_ptr<const Step> make() const {
        auto step = std::make_shared<Step>();
        step->stepLength = length_;
        step->deltaGyro = deltaGyro_;
        if (heading_) step->eskfHeading = std::make_shared<HeadingData>(*heading_, headingStd_);
        step->poseChangeDetected = poseChangeDetected_;
        step->poseChangeDeltaGyro = poseChangeDeltaGyro_;
        return step;
    }

  private:
    float length_ = 0.7F;
    float deltaGyro_ = 0.0F;
    std::optional<float> heading_ = 0.0F;
    std::optional<float> headingStd_;
    std::optional<bool> poseChangeDetected_;
    std::optional<double> poseChangeDeltaGyro_;
};

inline std::shared_ptr<ParticleMaxProb> makeParticle(double x, double y, float headingOffset = 0.0F,
                                                     float stepScf = 1.0F) {
    return std::make_shared<ParticleMaxProb>(x, y, headingOffset, stepScf);
}

// The filter's generator with every draw scripted: the heading noise z1, the step noise z2 and the
// pose-change decision u are constants until changed (normal samplers without spread give their mean,
// a uniform sampler over one point gives that point). updateNoise keeps them, as it keeps any sampler
// that is present.
class ScriptedStateGenerator : public ParticleState_StepSCF_HeadingOffset_Generator {
  public:
    ScriptedStateGenerator(float z1, float z2, float u) { script(z1, z2, u); }

    void script(float z1, float z2, float u) {
        MutexLock lock(drawMutex_);
        headingNoiseSampler_ = std::make_unique<GaussianSampler<float>>(z1, 0.0F);
        stepNoiseSampler_ = std::make_unique<GaussianSampler<float>>(z2, 0.0F);
        uniformSampler_ = std::make_unique<UniformSampler<float>>(u, u);
    }
};

}  // namespace VelnoraCpp::PredictionTest
