#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"

namespace VelnoraCpp {

template <typename P>
class PositioningParticleFilter;

// The resampler slot of the particle filter: draws a new set from the weighted set, in place.
template <typename P>
class PPFResampler {
  public:
    virtual ~PPFResampler() = default;

    virtual bool shouldResample(const BaseParticle::Particles& particles, double time_ms) = 0;
    virtual void onParticleResample(BaseParticle::Particles& particles, double time_ms) = 0;

    void setPositioningParticleFilter(PositioningParticleFilter<P>* filter) { filter_ = filter; }

  protected:
    PositioningParticleFilter<P>* filter_ = nullptr;
};

}  // namespace VelnoraCpp
