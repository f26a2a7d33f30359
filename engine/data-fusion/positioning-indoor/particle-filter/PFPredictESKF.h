#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFPredictor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleWorkerPool.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PropagationFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"
#include "engine/utils/math/BooleanSampler.h"
#include "engine/utils/math/UniformSampler.h"
#include "engine/utils/tools/Mutex.h"

namespace VelnoraCpp {

class BuildingDataPos;

// The indoor predictor (building and floor level): moves every particle by one step with the
// step-heading generator, checks each move against the floor's map with the feasibility checker, tries
// to rescue part of the rejected particles by a sideways shift, and removes the rest. The floor must have
// a mixed hex grid: without one (or without building parameters) nothing moves.
//
// Threads: called on the filter's queue, one call at a time. The generator's proposals are made on the
// calling thread in list order; the feasibility checks of the moves then run on a pool of
// Current::getNumThreads(8) workers kept for the predictor's life, each task touching only its
// own particle; rescue and removal run on the calling thread after the pool has finished. With one
// worker and fixed seeds (RandomSeed) a prediction is reproducible bit for bit.
template <typename P>
class PFPredictESKF : public PPFPredictor<P> {
  public:
    static constexpr char kLogTag[] = "PFPredictESKF:";

    // A rejected move: the particle's index in the list, the move's heading (radians) and its length
    // (map units).
    struct KilledParticle {
        int32_t index;
        float heading;
        float length;
    };

    // Takes the generator and the checker; an empty one stops the program.
    PFPredictESKF(std::unique_ptr<StepHeadingGenerator> generator,
                  std::unique_ptr<PropagationFeasibilityChecker> checker);
    ~PFPredictESKF() override = default;

    // Moves, checks, rescues and removes in place; reports the removed count to the filter. Does nothing
    // without a step, with an empty list or before a filter has adopted the predictor.
    void onParticlePrediction(const ParticlePrediction& prediction,
                              BaseParticle::Particles& particles) override;

  private:
    // Rescues or removes each rejected particle, from the highest index down (`rejected` is in
    // ascending index order).
    void processParticleKillings(BaseParticle::Particles& particles,
                                 const std::vector<KilledParticle>& rejected,
                                 const BuildingDataPos& buildingPositioningData, int32_t floorId);
    // Shifts the particle sideways by 1 to 4 map units (a random side first, then the other) and
    // repeats the rejected move from there; true, with the particle moved, when both legs are feasible.
    bool tryToSaveParticle_Perpendicular(BaseParticle::Particles& particles, const KilledParticle& rejected,
                                         const BuildingDataPos& buildingPositioningData, int32_t floorId);

    // Pool threads asked for: Current::getNumThreads gives the smaller of this and the processor count
    // (and the engine's thread limit).
    int32_t numThreads_ = 8;
    std::unique_ptr<StepHeadingGenerator> step_heading_generator_;
    std::unique_ptr<PropagationFeasibilityChecker> propagation_feasibility_checker_;
    // `mutex_` guards the rescue's samplers.
    Mutex mutex_;
    UniformSampler<float> lateralShiftSampler_ VL_GUARDED_BY(mutex_){1.0F, 4.0F};
    BooleanSampler sideSampler_ VL_GUARDED_BY(mutex_);
    UniformSampler<float> rescueSampler_ VL_GUARDED_BY(mutex_){0.0F, 1.0F};
    ParticleWorkerPool pool_;
};

}  // namespace VelnoraCpp
