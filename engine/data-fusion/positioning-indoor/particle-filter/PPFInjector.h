/*
 * Gives the filter one replaceable step that may grow its particle list in place: the filter's
 * constructor passes itself in, and its inject call then hands over the zone, an observation and
 * the list.
 */
#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"

namespace VelnoraCpp {

template <typename P>
class PositioningParticleFilter;

// The injector slot of the particle filter: adds particles around a strong observation.
template <typename P>
class PPFInjector {
  public:
    virtual ~PPFInjector() = default;

    // The observation may be a screened copy local to the filter's inject call, so keep no
    // reference to it afterwards.
    virtual void onParticleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                     const ParticleObservation& observation,
                                     BaseParticle::Particles& particles) = 0;

    void setPositioningParticleFilter(PositioningParticleFilter<P>* filter) { filter_ = filter; }

  protected:
    PositioningParticleFilter<P>* filter_ = nullptr;
};

}  // namespace VelnoraCpp
