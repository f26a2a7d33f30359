/*
 * Compares one PFConfidenceInfo with fixed limits; the verdicts do not consult each other, so a 60
 * m spread is both bad and under-converged.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFConfidenceLogic.h"

#include <algorithm>

namespace VelnoraCpp {

namespace {

constexpr float kMinConvergingSteps = 20.0F;
constexpr float kMinConvergingTime_ms = 15000.0F;
constexpr float kMaxAccuracy_m = 50.0F;
constexpr float kMaxInvalidShare = 0.8F;
constexpr float kOverConvergedAccuracy_m = 1.0F;
constexpr float kUnderConvergedAccuracy_m = 10.0F;

}  // namespace

bool PFConfidenceLogic::isConverging(const PFConfidenceInfo& info) {
    // Both minimums must be reached to leave this state: 25 steps after 10 s still count as
    // converging.
    return info.step_count_last_reset < kMinConvergingSteps || info.dt_last_reset < kMinConvergingTime_ms;
}

float PFConfidenceLogic::getMinParticleLifeSpan(const PFConfidenceInfo& info) {
    // The required age grows with the time since reset, 5000 ms at 15 s, until the cap takes over
    // at 36 s.
    return std::min(info.dt_last_reset / 3.0F, min_particle_lifespan_ms_);
}

bool PFConfidenceLogic::isBadConvergence(const PFConfidenceInfo& info) {
    // The casts keep the share fractional; integer division would give 0 for 900 of 1000.
    return info.particleAccuracy > kMaxAccuracy_m || info.medianLifeSpan < getMinParticleLifeSpan(info) ||
           info.median_step_scf < info.minStepScf || info.median_step_scf > info.maxStepScf ||
           static_cast<float>(info.invalidParticleCount) / static_cast<float>(info.particleCount) >
               kMaxInvalidShare;
}

bool PFConfidenceLogic::isOverConverged(const PFConfidenceInfo& info) {
    return info.particleAccuracy < kOverConvergedAccuracy_m;
}

bool PFConfidenceLogic::isUnderConverged(const PFConfidenceInfo& info) {
    return info.particleAccuracy >= kUnderConvergedAccuracy_m;
}

}  // namespace VelnoraCpp
