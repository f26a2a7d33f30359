#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/GenerateParticleParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"

namespace VelnoraCpp {

class IPointAccuracy;
template <typename P>
class PositioningParticleFilter;

// The initializer slot of the particle filter: creates a particle set around a source's position.
template <typename P>
class PPFInitializer {
  public:
    virtual ~PPFInitializer() = default;

    // numParticles particles of probability type `type` drawn around `accuracy`; empty on failure.
    virtual BaseParticle::Particles onParticleInitialization(int32_t propertyId, int32_t buildingId,
                                                             int32_t floorId, int32_t numParticles,
                                                             ParticleProbType type,
                                                             const IPointAccuracy& accuracy,
                                                             const std::optional<HeadingData>& heading) = 0;
    virtual float sampleInitHeadingOffset(const std::optional<HeadingData>& heading) = 0;
    virtual float sampleInitStepScf() = 0;
    // One particle drawn by `params`; null when no valid point was found within its tries.
    virtual std::shared_ptr<BaseParticle> createParticle(int32_t propertyId, int32_t buildingId,
                                                         int32_t floorId, GenerateParticleParams& params,
                                                         ParticleProbType type,
                                                         GenerateParticleParams::Type particleType,
                                                         double time_ms,
                                                         const std::optional<HeadingData>& heading) = 0;
    virtual double getLastInitTime_ms() const = 0;
    virtual ParticleProbType getLastInitProbType() const = 0;

    void setPositioningParticleFilter(PositioningParticleFilter<P>* filter) { filter_ = filter; }

  protected:
    // The owning filter (not owned); null until the filter is built.
    PositioningParticleFilter<P>* filter_ = nullptr;
};

}  // namespace VelnoraCpp
