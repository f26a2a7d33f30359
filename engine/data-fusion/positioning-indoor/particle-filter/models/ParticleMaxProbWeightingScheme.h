#pragma once

#include <cstdint>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// How a particle's per-source log probabilities are combined into one; the scheme in force is the
// process-wide AlgorithmParams::weighting_scheme. In a header of its own, beside the particles, so that
// the parameters that choose it (DataFusionParams, AlgorithmParams) need nothing else of the filter.
enum ParticleMaxProbWeightingScheme : int32_t {
    // "Max".
    MAX = 0,
    // "5_3_1".
    WEIGHTS_5_3_1 = 1,
    // "Descending By 1".
    DESCENDING_BY_1 = 2,
};

// The scheme of a map-data message value: 20 DESCENDING_BY_1, 30 WEIGHTS_5_3_1, any other value (0 and 10
// included) MAX. What BaseParticle::parseParticleMaxProbWeightingScheme returns.
inline ParticleMaxProbWeightingScheme toParticleMaxProbWeightingScheme(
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
