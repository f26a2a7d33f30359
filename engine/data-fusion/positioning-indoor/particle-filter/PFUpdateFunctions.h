#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/particle-filter/PFBaseUpdate.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

class IPosition;
class RssCalcParams;
class RssFloorPosition;
class RssPositions;

// The indoor observation update: turns each source of an observation into a per-particle log
// probability of its type. Radio fingerprint positions use the cluster model (the stored penalty of the
// cluster at the particle) or a flat Gaussian by the floor's parameters; satellite fixes, beacon
// proximity, peer positions, access-point hand-offs and platform positions use a flat Gaussian (0 inside
// the isoline holding a share of the mass, the Gaussian's fall-off outside it). Each penalty is raised to
// the source's lower bound. An observation whose point or covariance is not usable (not finite, not
// positive definite, too large for single precision) is skipped with a logged line.
//
// Threads and lifecycle as PFBaseUpdate. Building parameters come from the map-data manager's cache; no
// download is started.
template <typename P>
class PFUpdateFunctions : public PFBaseUpdate<P> {
  public:
    static constexpr char kLogTag[] = "PFUpdateFunctions:";
    // The satellite fix's standard deviation (real metres) below which both variances are widened to it.
    static constexpr float kGpsMinStdDev_m = 30.0F;

    PFUpdateFunctions() = default;
    ~PFUpdateFunctions() override = default;

    bool processWifiRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                const ParticleObservation& observation,
                                BaseParticle::Particles& particles) override;
    bool processBleRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                               const ParticleObservation& observation,
                               BaseParticle::Particles& particles) override;
    bool processGpsData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                        const ParticleObservation& observation, BaseParticle::Particles& particles) override;
    // No update from the connected access point alone: always false.
    bool processWifiConnectivity(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                 const ParticleObservation& observation,
                                 BaseParticle::Particles& particles) override;
    bool processBeaconProximity(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                const ParticleObservation& observation,
                                BaseParticle::Particles& particles) override;
    // Peer positions are low-trust: see PFBaseUpdate::isPeerPositionPlausible.
    bool processBleAdHocData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                             const ParticleObservation& observation,
                             BaseParticle::Particles& particles) override;
    bool processApHandOff(int32_t propertyId, int32_t buildingId, int32_t floorId,
                          const ParticleObservation& observation,
                          BaseParticle::Particles& particles) override;
    bool processImdfWifiPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                 const ParticleObservation& observation,
                                 BaseParticle::Particles& particles) override;

    // The cluster model: the floor position's penalty of the cluster at each particle. True when applied.
    bool processRssClusterProbUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                     ParticleProbType type, LogProb lowerBound,
                                     const RssFloorPosition& rssFloorPosition,
                                     BaseParticle::Particles& particles);
    // The flat Gaussian model with share 0.68 around the floor's position. False (logged) for a position
    // that is not usable.
    bool processRssFlatGaussianUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                      ParticleProbType type, LogProb lowerBound, const IPosition& position,
                                      BaseParticle::Particles& particles);

    // The covariance the satellite update uses for a fix (map metres squared): the fix's own, with both
    // variances widened to (30 m in map metres)^2 when its accuracy is below 30 m.
    static Eigen::Matrix2f widenedGpsCovariance(const IPointAccuracy& fix);

  private:
    bool processRssPositions(int32_t propertyId, int32_t buildingId, int32_t floorId, ParticleProbType type,
                             LogProb lowerBound, const RssPositions& positions, bool ble,
                             BaseParticle::Particles& particles);

    LogProb min_log_prob_ble_rss_{-1e20F};
    LogProb min_log_prob_wifi_rss_{-1e20F};
    LogProb min_log_prob_gps_{-1e20F};
    LogProb min_log_prob_ap_hand_off_{-1e20F};
    // Also the lower bound of the platform-position update.
    LogProb min_log_prob_ble_ad_hoc_{-1e20F};
    LogProb min_log_prob_beacon_{-1e20F};
};

}  // namespace VelnoraCpp
