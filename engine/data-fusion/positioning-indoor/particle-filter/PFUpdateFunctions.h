#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/MagFieldMatching.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFBaseUpdate.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

class DissimilarityScoreProcAlgo;
class DissimilarityScoreProcData;
class IPosition;
class LevelMagneticMap;
class MagFieldPlotting;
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
// The magnetic hook scores every particle's recent path against the floor's magnetic map (MagFieldMatching,
// on the update pool), turns the per-hex scores into one MagneticRelative log-probability per particle
// (the algorithm the magnetic parameters choose) and adds it to the particles only when some hex matched
// better than the score threshold.
//
// Threads and lifecycle as PFBaseUpdate. Building parameters and magnetic maps come from the map-data
// manager's cache; no download is started. The magnetic heat-map plotter is made on the first plot and
// lives as long as the updater.
template <typename P>
class PFUpdateFunctions : public PFBaseUpdate<P> {
  public:
    static constexpr char kLogTag[] = "PFUpdateFunctions:";
    // The satellite fix's standard deviation (real metres) below which both variances are widened to it.
    static constexpr float kGpsMinStdDev_m = 30.0F;

    PFUpdateFunctions();
    ~PFUpdateFunctions() override;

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
    // The relative magnetic update from the observation's per-step magnetic data (oldest first) on the
    // floor's cached magnetic map. True only when the update was informative and the particles'
    // MagneticRelative values were changed; false (particles' values untouched) when magnetic matching is
    // off, the data or the map is missing, no algorithm could process the scores, or no hex scored below the
    // threshold.
    bool processMagneticData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                             const ParticleObservation& observation,
                             BaseParticle::Particles& particles) override;

    // The magnetic scores of every particle on `levelMagneticMap` against the measured steps (oldest
    // first), scored on the update pool and entered into a record of threshold `scoreThreshold` in the
    // particle set's order, so that the record is the same whatever the number of workers.
    DissimilarityScoreProcData collectMagneticScores(BaseParticle::Particles& particles,
                                                     const LevelMagneticMap& levelMagneticMap,
                                                     const std::vector<std::shared_ptr<MagneticData>>& steps,
                                                     float scoreThreshold);

    // The algorithm the magnetic parameters' score_proc_algo_type names (constant or variable scale),
    // after it has processed `data`; null (logged) for another type or when it could not process the data.
    std::shared_ptr<DissimilarityScoreProcAlgo> processDissimilarityScoreProcData(
        const DissimilarityScoreProcData& data);

    // Developer outputs of the magnetic update. Each checks its own switch where it has one and has no
    // result: the hand-over of the update's scores to the internal-state record (record_cpp_internal_state),
    // the heat map of the normalised instantaneous probabilities (DeveloperParams::plot_mag_field_heatmap),
    // and the parameter and statistics log lines (display_distribution_stats, checked by the caller).
    void magneticDataToCppInternalState(const DissimilarityScoreProcData& data,
                                        const BaseParticle::Particles& particles, float magneticScale);
    void plotMagneticData(int32_t floorId, const LevelMagneticMap& levelMagneticMap,
                          const DissimilarityScoreProcData& data, const DissimilarityScoreProcAlgo* algo,
                          const BaseParticle::Particles& particles);
    void printMagneticParams(const LevelMagneticMap& levelMagneticMap) const;
    void printMagneticStatsData(const DissimilarityScoreProcData& data,
                                const BaseParticle::Particles& particles) const;
    void printMagneticStatsAlgo(const DissimilarityScoreProcAlgo& algo,
                                const BaseParticle::Particles& particles) const;

    // The cluster model: the floor position's penalty of the cluster at each particle. True when applied.
    bool processRssClusterProbUpdate(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                     ParticleProbType type, LogProb lowerBound,
                                     const RssFloorPosition& rssFloorPosition,
                                     BaseParticle::Particles& particles);
    // The flat Gaussian model with share 0.68 around the floor's position, with a heavy tail (Student-t-like,
    // four degrees of freedom) outside it. False (logged) for a position that is not usable.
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
    // The developer magnetic heat-map plotter; null until the first plot.
    std::unique_ptr<MagFieldPlotting> mag_field_plotting_;
    // One part per particle of the last magnetic update, kept so that the next one reuses the storage.
    std::vector<MagFieldMatching::ParticleScores> magnetic_scores_;
};

}  // namespace VelnoraCpp
