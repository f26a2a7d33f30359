#pragma once

#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"

namespace VelnoraCpp {

template <typename P>
class PositioningParticleFilter;

// The predictor slot of the particle filter: moves the particles by one step, in place.
template <typename P>
class PPFPredictor {
  public:
    virtual ~PPFPredictor() = default;

    virtual void onParticlePrediction(const ParticlePrediction& prediction,
                                      BaseParticle::Particles& particles) = 0;

    void setPositioningParticleFilter(PositioningParticleFilter<P>* filter) { filter_ = filter; }

  protected:
    PositioningParticleFilter<P>* filter_ = nullptr;
};

}  // namespace VelnoraCpp
