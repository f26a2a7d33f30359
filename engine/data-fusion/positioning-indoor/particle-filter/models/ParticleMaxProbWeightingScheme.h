#pragma once

#include <cstdint>
#include <string>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// How a particle's per-source log probabilities are combined into one; the scheme in force is the
// process-wide AlgorithmParams::weighting_scheme. In a header of its own, beside the particles, so that
// the parameters that choose it (DataFusionParams, AlgorithmParams, the developer switches) need nothing
// else of the filter.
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

// "Max", "5_3_1" or "Descending By 1"; any value other than 1 and 2 gives "Max". What
// BaseParticle::particleMaxProbWeightSchemeToString returns.
inline std::string particleMaxProbWeightingSchemeName(ParticleMaxProbWeightingScheme scheme) {
    switch (scheme) {
        case WEIGHTS_5_3_1:
            return "5_3_1";
        case DESCENDING_BY_1:
            return "Descending By 1";
        default:
            return "Max";
    }
}

// "Descending By 1" gives DESCENDING_BY_1, "5_3_1" WEIGHTS_5_3_1, any other text MAX (exact match). What
// BaseParticle::parseParticleMaxProbWeightingScheme returns for a text.
inline ParticleMaxProbWeightingScheme parseParticleMaxProbWeightingSchemeName(const std::string& text) {
    if (text == "Descending By 1") return DESCENDING_BY_1;
    if (text == "5_3_1") return WEIGHTS_5_3_1;
    return MAX;
}

}  // namespace VelnoraCpp
