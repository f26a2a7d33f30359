#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProbWeightingScheme.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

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
