#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFBaseUpdate.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The outdoor (property-level) observation update: only satellite fixes update the particles, by the
// normalised log density of the fix's own Gaussian at each particle, raised to the lower bound. No source
// switch and no building parameters are consulted. Where the density exceeds 1 (a fix whose standard
// deviations are under about 0.4 map metres), the particle's log probability is 0, the largest a
// probability can be. A fix whose point or covariance is not usable is skipped with a logged line.
//
// Threads and lifecycle as PFBaseUpdate.
template <typename P>
class PFUpdateFunctionsOutdoor : public PFBaseUpdate<P> {
  public:
    static constexpr char kLogTag[] = "PFUpdateFunctionsOutdoor:";

    PFUpdateFunctionsOutdoor() = default;
    ~PFUpdateFunctionsOutdoor() override = default;

    bool processGpsData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                        const ParticleObservation& observation, BaseParticle::Particles& particles) override;

  private:
    LogProb min_log_prob_gps_{-1e20F};
};

}  // namespace VelnoraCpp
