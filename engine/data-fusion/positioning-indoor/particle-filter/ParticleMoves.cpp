/*
 * Turns a step into proposed positions without placing any particle, then lets the caller carry
 * out or reject each move separately.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleMoves.h"

#include <utility>

#include "engine/data-fusion/positioning-indoor/particle-filter/StepHeadingGenerator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"

namespace VelnoraCpp {

std::vector<Mercator> ParticleMoves::propose(StepHeadingGenerator& generator, const PFMotionModel& model,
                                             BaseParticle::Particles& particles,
                                             const ParticlePrediction& prediction) {
    std::vector<Mercator> proposals(particles.size(), Mercator(0.0, 0.0));
    for (size_t i = 0; i < particles.size(); ++i) {
        // Slot i belongs to particle i, so a null entry keeps its placeholder rather than shifting
        // later proposals.
        if (particles[i] != nullptr) proposals[i] = generator.sample(model, *particles[i], prediction);
    }
    return proposals;
}

void ParticleMoves::moveTo(BaseParticle& particle, const IPoint& to) {
    // The heading must come first: the particle is itself the start point, so once its coordinates
    // equal the target the bearing would be that of no move, 0.
    particle.setHeading(moveHeading(particle, to));
    particle.setX(to.getX());
    particle.setY(to.getY());
}

void ParticleMoves::removeBySwapWithLast(BaseParticle::Particles& particles, size_t index) {
    if (index >= particles.size()) return;
    // List order is not kept: removing index 1 from [a, b, c, d] leaves [a, d, c].
    if (index + 1 != particles.size()) std::swap(particles[index], particles.back());
    particles.pop_back();
}

}  // namespace VelnoraCpp
