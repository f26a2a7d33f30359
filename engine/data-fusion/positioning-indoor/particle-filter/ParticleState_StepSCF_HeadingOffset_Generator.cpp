#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseStepHeadingParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/math/GaussianSampler.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {
namespace {

constexpr float kDegToRad = 0.017453292F;

// A value that is not finite carries no information: 0.
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0F; }

}  // namespace

void ParticleState_StepSCF_HeadingOffset_Generator::updateNoise(const Step& /*step*/) {
    MutexLock lock(drawMutex_);
    if (headingNoiseSampler_ == nullptr) headingNoiseSampler_ = std::make_unique<GaussianSampler<float>>();
    if (stepNoiseSampler_ == nullptr) stepNoiseSampler_ = std::make_unique<GaussianSampler<float>>();
    if (uniformSampler_ == nullptr) uniformSampler_ = std::make_unique<UniformSampler<float>>();
}

Mercator ParticleState_StepSCF_HeadingOffset_Generator::sample(const PFMotionModel& model,
                                                               BaseParticle& particle,
                                                               const ParticlePrediction& prediction) {
    auto* stepHeading = dynamic_cast<BaseStepHeadingParticle*>(&particle);
    if (stepHeading == nullptr) {
        std::fputs("particle must inherit from BaseStepHeadingParticle to use this StepHeadingGenerator\n",
                   stderr);
        std::abort();
    }
    const Mercator unchanged(particle.getX(), particle.getY());
    const Step* step = prediction.step.get();
    if (step == nullptr) return unchanged;
    const std::optional<float> current = finiteHeading(step);
    if (!current) {
        debugLog.d("ParticleState_StepSCF_HeadingOffset_Generator: heading_est was null");
        return unchanged;
    }
    // A gyro change or step length that is not a number moves nothing and rotates nothing.
    const float deltaGyro = finiteOrZero(step->deltaGyro);
    const float stepLength = std::max(finiteOrZero(step->stepLength), 0.0F);

    // Without a usable previous heading the step's own heading is the base and the gyro change is the
    // whole heading change, so the correction is 0.
    float baseHeading = *current;
    float headingChange = deltaGyro;
    if (const std::optional<float> previous = finiteHeading(prediction.previousStep.get())) {
        headingChange = *current - *previous;
        baseHeading = *previous;
    }
    const float correction = headingChange - deltaGyro;

    const float scf = stepHeading->getStepLengthSCF();
    float offset;
    float newScf;
    float u;
    {
        MutexLock lock(drawMutex_);
        const float sigmaHeading = model.heading_noise_deg * kDegToRad / 3.0F;
        offset = stepHeading->getHeadingOffset() + drawOr(headingNoiseSampler_.get(), 0.0F) * sigmaHeading -
                 correction;
        newScf = scf + drawOr(stepNoiseSampler_.get(), 0.0F) * (std::abs(scf) * model.step_scf_noise / 3.0F);
        if (newScf < model.min_step_scf) newScf = model.min_step_scf;
        if (newScf > model.max_step_scf) newScf = model.max_step_scf;
        // Without a decision sampler no step counts as a pose change.
        u = drawOr(uniformSampler_.get(), 1.0F);
    }

    if (step->poseChangeDetected.has_value()) {
        // A flag that is present takes this branch whatever its value.
        if (u < model.pose_change_removal_prob) {
            const std::optional<double> poseGyro = step->poseChangeDeltaGyro;
            if (poseGyro && std::isfinite(*poseGyro)) {
                offset = static_cast<float>(static_cast<double>(offset) - *poseGyro);
            } else {
                offset -= deltaGyro;
            }
        }
    } else if (u < model.gyro_as_pose_change_prob) {
        offset -= deltaGyro;
    }
    if (!std::isfinite(offset) || !std::isfinite(newScf)) {
        // Only a particle whose own state is already broken gets here: leave it as it is.
        debugLog.d("ParticleState_StepSCF_HeadingOffset_Generator: particle state not finite, not moved");
        return unchanged;
    }

    const float heading = AngleCalc::mod2pi(baseHeading + offset);
    const float distance = stepLength * newScf * Current::real_to_map_scf.load();
    stepHeading->setHeadingOffset(offset);
    stepHeading->setStepLengthSCF(newScf);
    return moveAlong(particle, distance, heading);
}

}  // namespace VelnoraCpp
