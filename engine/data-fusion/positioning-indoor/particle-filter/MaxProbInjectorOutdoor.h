#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/data-fusion/positioning-indoor/particle-filter/PPFInjector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/utils/helpers/EnumHash.h"

namespace VelnoraCpp {

class IPointAccuracy;

// The property-level (outdoor) injector: around a satellite fix, up to 100 new particles, fewer by the
// number of existing particles already inside the fix's 0.68 isoline. Each attempt draws a point from the
// fix's Gaussian and keeps it when the filter accepts it as a standing point inside that isoline; the new
// particle gets a drawn heading offset and step-length factor and is marked as injected. A fix whose point
// or covariance is not usable is skipped with a logged line.
//
// Holds no state; the tables are process-wide constants and the samplers are local to a call (seeded
// through RandomSeed). Called on the filter's queue, single-threaded.
class MaxProbInjectorOutdoor : public PPFInjector<ParticleMaxProb> {
  public:
    static constexpr char kLogTag[] = "MaxProbInjectorOutdoor:";

    using Counts = std::unordered_map<ParticleProbType, int32_t, EnumHash>;
    using Isolines = std::unordered_map<ParticleProbType, float, EnumHash>;

    MaxProbInjectorOutdoor() = default;
    ~MaxProbInjectorOutdoor() override = default;

    // Injects around the observation's satellite fix while GPS processing is on.
    void onParticleInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                             const ParticleObservation& observation,
                             BaseParticle::Particles& particles) override;
    // Observation type to the number of particles to attempt; built once.
    virtual const Counts& getNumParticlesToInject() const;
    // Observation type to the isoline of the drawn points; built once.
    virtual const Isolines& getIsolineToInject() const;

    // The injection around `observation` as `type` at time `timestamp` (Unix ms, see
    // MaxProbInjector::injectionTime).
    void processInjection(int32_t propertyId, int32_t buildingId, int32_t floorId, ParticleProbType type,
                          const IPointAccuracy& observation, BaseParticle::Particles& particles,
                          double timestamp);

  private:
    void processGpsInjection(int32_t propertyId, int32_t buildingId, int32_t floorId,
                             const ParticleObservation& observation, BaseParticle::Particles& particles);
};

}  // namespace VelnoraCpp
