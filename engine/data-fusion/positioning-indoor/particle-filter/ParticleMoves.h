#pragma once

#include <cstddef>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFMotionModel.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

class ParticlePrediction;
class StepHeadingGenerator;

// What the indoor and outdoor predictors do alike to a particle list: ask the generator for every
// particle's proposed move, carry a move out, and drop a rejected particle. No state; called on the
// filter's queue (moveTo also from pool threads, each for its own particle).
class ParticleMoves {
  public:
    ParticleMoves() = delete;

    // The generator's proposal for every entry of `particles`, made one after the other in list order on
    // the calling thread, so that the generator's draws follow the list whatever the pool's size; a null
    // entry gets (0, 0) and no draw.
    static std::vector<Mercator> propose(StepHeadingGenerator& generator, const PFMotionModel& model,
                                         BaseParticle::Particles& particles,
                                         const ParticlePrediction& prediction);
    // The bearing of the move from `from` to `to` (radians clockwise from north; 0 for no move).
    static float moveHeading(const IPoint& from, const IPoint& to) { return from.heading(to); }
    // Sets the particle's heading to the move's bearing and its position to `to`.
    static void moveTo(BaseParticle& particle, const IPoint& to);
    // Removes the entry at `index` by swapping it with the last entry and dropping the last. Removing
    // several entries from the highest index down keeps the lower indices valid.
    static void removeBySwapWithLast(BaseParticle::Particles& particles, size_t index);
};

}  // namespace VelnoraCpp
