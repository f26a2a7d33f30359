#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"

namespace VelnoraCpp {

ParticleMaxProbWeightingScheme BaseParticle::parseParticleMaxProbWeightingScheme(
    PositioningProto::ParticleProbWeightingScheme scheme) {
    return toParticleMaxProbWeightingScheme(scheme);
}

}  // namespace VelnoraCpp
