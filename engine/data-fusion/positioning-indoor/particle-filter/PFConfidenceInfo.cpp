#include "engine/data-fusion/positioning-indoor/particle-filter/PFConfidenceInfo.h"

#include <algorithm>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModel.h"

namespace VelnoraCpp {

namespace {

// No motion model lets the band's lower end fall below this factor.
constexpr float kLowestStepScf = 0.3F;
// The band lies inside the model's limits by these margins.
constexpr float kMinStepScfMargin = 1.15F;
constexpr float kMaxStepScfMargin = 0.85F;

}  // namespace

PFConfidenceInfo::PFConfidenceInfo(const PFMotionModel& motionModel, double dtLastReset,
                                   int32_t stepCountLastReset, float medianLifeSpan, float medianStepScf,
                                   float particleAccuracy, int32_t particleCount,
                                   int32_t invalidParticleCount)
    : minStepScf(std::max(motionModel.min_step_scf, kLowestStepScf) * kMinStepScfMargin),
      maxStepScf(motionModel.max_step_scf * kMaxStepScfMargin),
      dt_last_reset(static_cast<float>(dtLastReset)),
      step_count_last_reset(static_cast<float>(stepCountLastReset)),
      medianLifeSpan(medianLifeSpan),
      median_step_scf(medianStepScf),
      particleAccuracy(particleAccuracy),
      particleCount(particleCount),
      invalidParticleCount(invalidParticleCount) {}

}  // namespace VelnoraCpp
