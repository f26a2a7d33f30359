#pragma once

// A real particle filter around one real resampler, every other slot a test double, for tests and
// benchmarks of the resampler: the filter supplies its target count, initialisation time and prediction
// count.

#include <cstdint>
#include <memory>
#include <utility>

#include "tests/support/PFStrategyDoubles.h"

namespace VelnoraCpp::TestSupport {

// A filter of `numParticlesTarget` particles around `resampler`; the other doubles write to `records`,
// which must outlive the filter.
inline std::unique_ptr<Filter> makeFilterWithResampler(
    FilterRecords& records, std::unique_ptr<PPFResampler<ParticleMaxProb>> resampler,
    int32_t numParticlesTarget) {
    return std::make_unique<Filter>(
        std::make_unique<ScriptedInitializer>(&records.initializer),
        std::make_unique<RecordingPredictor>(&records.predictor),
        std::make_unique<RecordingUpdater>(&records.updater),
        std::make_unique<RecordingInjector>(&records.injector), std::move(resampler),
        std::make_unique<ScriptedPositionEstimator>(&records.estimator),
        std::make_unique<ScriptedConvergenceEstimator>(&records.convergence), numParticlesTarget);
}

}  // namespace VelnoraCpp::TestSupport
