#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The particle filter's confidence in its particle cloud: produced by the convergence estimator,
// reported by the filter, and the predictor's choice of motion model.
enum PFConfidenceState : int32_t {
    // The filter must be reset (also when no estimate can be made).
    kPfBadConvergence = 0,
    // Still converging after a reset.
    kPfIsConverging = 10,
    // Cloud too wide (accuracy 10 m or more).
    PF_UNDER_CONVERGED = 20,
    // Cloud too tight (accuracy below 1 m).
    PF_OVER_CONVERGED = 30,
    // Spread in the normal range.
    kPfMedium = 40,
    // High confidence (not produced by the convergence estimator).
    kPfHigh = 50,
};

}  // namespace VelnoraCpp
