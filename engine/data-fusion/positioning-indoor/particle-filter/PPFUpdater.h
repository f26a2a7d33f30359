#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"

namespace VelnoraCpp {

template <typename P>
class PositioningParticleFilter;

// The updater slot of the particle filter: weighs the particles by an observation, in place.
template <typename P>
class PPFUpdater {
  public:
    virtual ~PPFUpdater() = default;

    virtual void onParticleUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                  const ParticleObservation& observation,
                                  BaseParticle::Particles& particles) = 0;
    // Whether an update of an absolute type was applied at or after `initTime_ms`.
    virtual bool isAbsUpdateSinceLastInit(double initTime_ms) const = 0;

    void setPositioningParticleFilter(PositioningParticleFilter<P>* filter) { filter_ = filter; }

  protected:
    PositioningParticleFilter<P>* filter_ = nullptr;
};

}  // namespace VelnoraCpp
