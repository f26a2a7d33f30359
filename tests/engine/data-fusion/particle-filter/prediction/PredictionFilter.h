#pragma once

// A particle filter for the predictor tests, with the predictor under test in its slot, and a scripted
// feasibility checker. The tests hand their own particle lists to the predictor.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PropagationFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/PFStrategyDoubles.h"

namespace VelnoraCpp::PredictionTest {

using Filter = TestSupport::Filter;

// A filter around `predictor` on the given zone, with the shared strategy doubles in the other slots
// (their records in `records`). The initializer makes no particles, so `init` only sets the zone; the
// convergence estimator reports `confidence` as its last estimate.
inline std::unique_ptr<Filter> makeFilter(std::unique_ptr<PPFPredictor<ParticleMaxProb>> predictor,
                                          TestSupport::FilterRecords& records, int32_t propertyId,
                                          int32_t buildingId, int32_t floorId,
                                          PFConfidenceState confidence = kPfMedium) {
    records.initializer.count = 0;
    records.convergence.states = {confidence};
    auto convergence = std::make_unique<TestSupport::ScriptedConvergenceEstimator>(&records.convergence);
    convergence->estimate(propertyId, buildingId, floorId, {}, 0.0F, 0.0, 0, 0, 0);
    auto filter = std::make_unique<Filter>(
        std::make_unique<TestSupport::ScriptedInitializer>(&records.initializer), std::move(predictor),
        std::make_unique<TestSupport::RecordingUpdater>(&records.updater),
        std::make_unique<TestSupport::RecordingInjector>(&records.injector),
        std::make_unique<TestSupport::RecordingResampler>(&records.resampler),
        std::make_unique<TestSupport::ScriptedPositionEstimator>(&records.estimator), std::move(convergence),
        100);
    filter->init(propertyId, buildingId, floorId, USER_INPUT, PointAccuracy(0.0, 0.0, 1.0F, 1.0F, 0.0F),
                 std::nullopt);
    return filter;
}

// One call of a checker: the move from `from` to `to`.
struct Move {
    Mercator from;
    Mercator to;
};

// A feasibility checker that decides by a function of the move and keeps every call, for tests that run
// without the map's checker. Any thread may call it.
class ScriptedChecker : public PropagationFeasibilityChecker {
  public:
    using Decide = std::function<bool(const IMercator& from, const IMercator& to)>;
    explicit ScriptedChecker(Decide decide) : decide_(std::move(decide)) {}

    bool isValid(const BuildingDataPos&, int32_t, const IMercator& from, const IMercator& to) override {
        {
            MutexLock lock(mutex_);
            moves_.push_back({Mercator(from.getX(), from.getY()), Mercator(to.getX(), to.getY())});
        }
        return decide_(from, to);
    }

    std::vector<Move> moves() {
        MutexLock lock(mutex_);
        return moves_;
    }

  private:
    Decide decide_;
    Mutex mutex_;
    std::vector<Move> moves_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp::PredictionTest
