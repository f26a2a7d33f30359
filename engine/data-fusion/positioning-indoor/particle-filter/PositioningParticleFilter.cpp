/*
 * Compiles the filter template's members here, for ParticleMaxProb particles.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PositioningParticleFilter.h"

namespace VelnoraCpp {

template class PositioningParticleFilter<ParticleMaxProb>;

}  // namespace VelnoraCpp
