#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModel.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/PFConfidenceState.h"

namespace VelnoraCpp {

// The three motion-model presets and the choice among them by the filter's confidence. The presets are
// constants, so any thread may read them.
class PFMotionModelConstants {
  public:
    PFMotionModelConstants() = delete;

    // Wide noise, for a filter that is still looking for the user.
    static constexpr PFMotionModel random{0.5F, 1.5F, 0.15F, 0.15F, 0.85F, 8.0F};
    // Moderate noise, for a filter that follows the user with a wide or normal cloud.
    static constexpr PFMotionModel balanced{0.5F, 1.5F, 0.1F, 0.1F, 0.9F, 4.0F};
    // Narrow noise, for a filter with high confidence.
    static constexpr PFMotionModel conservative{0.5F, 1.5F, 0.05F, 0.05F, 0.95F, 2.0F};

    // The preset for `state`: balanced for under-converged (20) and medium (40), conservative for high
    // (50), random for every other value (0, 10 and 30 included).
    static const PFMotionModel& getMotionModelParams(PFConfidenceState state);
    // The preset's label for the log: "MotionModel => RANDOM", "... BALANCED" or "... CONSERVATIVE".
    static const char* getMotionModelName(PFConfidenceState state);
};

}  // namespace VelnoraCpp
