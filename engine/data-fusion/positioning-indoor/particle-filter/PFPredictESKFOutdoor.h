#pragma once

#include <cstdint>
#include <memory>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFPredictor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleWorkerPool.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"

namespace VelnoraCpp {

// The property-level (outdoor) predictor: moves every particle by one step with the step-heading
// generator under the balanced motion model and removes the particles whose new position the filter
// does not accept (PositioningParticleFilter::isPointLocationValid). When every move is rejected,
// nothing is removed and the particles stay where they were. No rescue.
//
// Threads: as PFPredictESKF: proposals on the calling thread in list order, the location checks on a
// pool of Current::getNumThreads(8) workers kept for the predictor's life, removal on the
// calling thread.
template <typename P>
class PFPredictESKFOutdoor : public PPFPredictor<P> {
  public:
    static constexpr char kLogTag[] = "PFPredictESKFOutdoor:";

    // Takes the generator; an empty one stops the program.
    explicit PFPredictESKFOutdoor(std::unique_ptr<StepHeadingGenerator> generator);
    ~PFPredictESKFOutdoor() override = default;

    // Moves and removes in place. Does nothing without a step or with an empty list; before a filter has
    // adopted the predictor every move counts as rejected.
    void onParticlePrediction(const ParticlePrediction& prediction,
                              BaseParticle::Particles& particles) override;

  private:
    // Pool threads asked for: Current::getNumThreads gives the smaller of this and the processor count
    // (and the engine's thread limit).
    int32_t numThreads_ = 8;
    std::unique_ptr<StepHeadingGenerator> step_heading_generator_;
    ParticleWorkerPool pool_;
};

}  // namespace VelnoraCpp
