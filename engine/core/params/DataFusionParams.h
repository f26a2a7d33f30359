#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProbWeightingScheme.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// How the particle filter weights particle probabilities. A value type.
class DataFusionParams {
  public:
    // The message's scheme, or its scheme for the running device (Current::device_type: 1 Android,
    // 2 iOS) when the message has one.
    explicit DataFusionParams(const PositioningProto::DataFusionParams& message);
    virtual ~DataFusionParams() = default;

    ParticleMaxProbWeightingScheme getParticleWeightingScheme() const { return particleWeightingScheme_; }

  private:
    ParticleMaxProbWeightingScheme particleWeightingScheme_;
};

}  // namespace VelnoraCpp
