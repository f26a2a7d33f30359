#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/PFConfidenceInfo.h"

namespace VelnoraCpp {

// The rules that judge a particle cloud from its PFConfidenceInfo. Stateless:
// static functions only, safe on any thread.
class PFConfidenceLogic {
  public:
    PFConfidenceLogic() = delete;

    // The longest median particle age (milliseconds) that the rules ever ask for.
    static constexpr float min_particle_lifespan_ms_ = 12000.0F;

    // Fewer than 20 predictions or less than 15 s since the filter's last reset.
    static bool isConverging(const PFConfidenceInfo& info);
    // The cloud has converged to the wrong place: too wide (above 50 m), too
    // young, a median step-length factor outside the motion model's band, or more
    // than 80% of the particles invalid.
    static bool isBadConvergence(const PFConfidenceInfo& info);
    // A spread below 1 m.
    static bool isOverConverged(const PFConfidenceInfo& info);
    // A spread of 10 m or more.
    static bool isUnderConverged(const PFConfidenceInfo& info);
    // The median age (milliseconds) a settled cloud has at least: min(time since
    // reset / 3, 12000).
    static float getMinParticleLifeSpan(const PFConfidenceInfo& info);
};

}  // namespace VelnoraCpp
