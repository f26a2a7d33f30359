#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"

namespace VelnoraCpp {

ParticleMaxProbWeightingScheme BaseParticle::parseParticleMaxProbWeightingScheme(
    PositioningProto::ParticleProbWeightingScheme scheme) {
    switch (scheme) {
        case PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_20:
            return DESCENDING_BY_1;
        case PositioningProto::PARTICLE_PROB_WEIGHTING_SCHEME_30:
            return WEIGHTS_5_3_1;
        default:
            return MAX;
    }
}

}  // namespace VelnoraCpp
