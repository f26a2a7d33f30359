#pragma once

#include <cstdint>

#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// How a particle's per-source log probabilities are combined into one; the scheme in force is the
// process-wide AlgorithmParams::weighting_scheme.
enum ParticleMaxProbWeightingScheme : int32_t {
    // "Max".
    MAX = 0,
    // "5_3_1".
    WEIGHTS_5_3_1 = 1,
    // "Descending By 1".
    DESCENDING_BY_1 = 2,
};

// One hypothesis of the particle filter about where the user stands.
//
// This form carries the reading of the weighting scheme from the building parameters; the particle
// itself (position, corrections, history and per-source probabilities) joins it with the particle filter.
class BaseParticle {
  public:
    virtual ~BaseParticle() = default;

    // The scheme of a map-data message value: 20 DESCENDING_BY_1, 30 WEIGHTS_5_3_1, any other value
    // (0 and 10 included) MAX. No side effect.
    static ParticleMaxProbWeightingScheme parseParticleMaxProbWeightingScheme(
        PositioningProto::ParticleProbWeightingScheme scheme);
};

}  // namespace VelnoraCpp
