#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RssCalcParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// Shares of the Gaussian's mass inside which the flat penalty is 0.
constexpr float kRssShare = 0.68F;
constexpr float kGpsShare = 0.95F;
constexpr float kBeaconShare = 0.95F;
constexpr float kBleAdHocShare = 0.68F;
constexpr float kApHandOffShare = 0.95F;
constexpr float kImdfShare = 0.68F;

}  // namespace

template <typename P>
bool PFUpdateFunctions<P>::processWifiRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                  const ParticleObservation& observation,
                                                  BaseParticle::Particles& particles) {
    if (!observation.wifiRssPositions || !AlgorithmParams::runWifiRss()) return false;
    return processRssPositions(propertyId, buildingId, floorId, ParticleProbType::RSS_WIFI,
                               min_log_prob_wifi_rss_, *observation.wifiRssPositions, false, particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processBleRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 const ParticleObservation& observation,
                                                 BaseParticle::Particles& particles) {
    if (!observation.bleRssPositions || !AlgorithmParams::runBleRss()) return false;
    return processRssPositions(propertyId, buildingId, floorId, ParticleProbType::RSS_BLE,
                               min_log_prob_ble_rss_, *observation.bleRssPositions, true, particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processRssPositions(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                               ParticleProbType type, LogProb lowerBound,
                                               const RssPositions& positions, bool ble,
                                               BaseParticle::Particles& particles) {
    const std::shared_ptr<RssFloorPosition> floorPosition = positions.getRssPositionMap().get(floorId);
    if (!floorPosition || !floorPosition->rssPosition) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params) return false;
    const RssCalcParams& rss =
        ble ? params->getRssParams().getBleParams() : params->getRssParams().getWifiParams();
    if (rss.getRssProbabilityCalcType(floorId) == RssEnums::CLUSTER_PROBS)
        return processRssClusterProbUpdate(propertyId, buildingId, floorId, type, lowerBound, *floorPosition,
                                           particles);
    return processRssFlatGaussianUpdate(propertyId, buildingId, floorId, type, lowerBound,
                                        *floorPosition->rssPosition, particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processRssClusterProbUpdate(int32_t propertyId, int32_t buildingId,
                                                       int32_t floorId, ParticleProbType type,
                                                       LogProb lowerBound,
                                                       const RssFloorPosition& rssFloorPosition,
                                                       BaseParticle::Particles& particles) {
    const float bound = lowerBound.get();
    this->processUpdate(propertyId, buildingId, floorId, type, particles,
                        [&rssFloorPosition, type, bound](BaseParticle& particle) {
                            const float penalty = rssFloorPosition.getLogPenalty(particle).get();
                            // A penalty that is not a number counts as the log floor.
                            const float value = std::isnan(penalty) ? Constants::LOG_PROB_NEG_INF : penalty;
                            particle.update(type, LogProb(std::max(value, bound)));
                        });
    return true;
}

template <typename P>
bool PFUpdateFunctions<P>::processRssFlatGaussianUpdate(int32_t propertyId, int32_t buildingId,
                                                        int32_t floorId, ParticleProbType type,
                                                        LogProb lowerBound, const IPosition& position,
                                                        BaseParticle::Particles& particles) {
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, type, lowerBound.get(), position,
                                           kRssShare, particles);
}

template <typename P>
Eigen::Matrix2f PFUpdateFunctions<P>::widenedGpsCovariance(const IPointAccuracy& fix) {
    Eigen::Matrix2f covariance = fix.getCovar_f();
    if (fix.getAccuracy() < kGpsMinStdDev_m) {
        // The floor is 30 real metres along each axis, in map metres like the covariance itself.
        const float stdDev = kGpsMinStdDev_m * Current::real_to_map_scf.load();
        covariance(0, 0) = stdDev * stdDev;
        covariance(1, 1) = stdDev * stdDev;
    }
    return covariance;
}

template <typename P>
bool PFUpdateFunctions<P>::processGpsData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                          const ParticleObservation& observation,
                                          BaseParticle::Particles& particles) {
    if (!observation.gpsPosition || !AlgorithmParams::runGps()) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params || !params->getAlgorithmConfigParams().processGps()) return false;
    const MercatorTime& fix = observation.gpsPosition->mercatorTime;
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, ParticleProbType::GPS,
                                           min_log_prob_gps_.get(), fix.getVector(),
                                           widenedGpsCovariance(fix), kGpsShare, particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processWifiConnectivity(int32_t, int32_t, int32_t, const ParticleObservation&,
                                                   BaseParticle::Particles&) {
    return false;
}

template <typename P>
bool PFUpdateFunctions<P>::processBeaconProximity(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                  const ParticleObservation& observation,
                                                  BaseParticle::Particles& particles) {
    if (!observation.beaconPosition || !AlgorithmParams::runBeaconProximity()) return false;
    const std::shared_ptr<IMercatorTime> position = observation.beaconPosition->getPositionByFloor(floorId);
    if (!position) return false;
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId,
                                           ParticleProbType::BEACON_PROXIMITY, min_log_prob_beacon_.get(),
                                           *position, kBeaconShare, particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processBleAdHocData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                               const ParticleObservation& observation,
                                               BaseParticle::Particles& particles) {
    if (!observation.bleAdHocPosition || !AlgorithmParams::runBleAdHocListener()) return false;
    const IPosition& position = *observation.bleAdHocPosition;
    if (!this->isPeerPositionPlausible(kLogTag, buildingId, floorId, position, particles)) return false;
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, ParticleProbType::BLE_AD_HOC,
                                           min_log_prob_ble_ad_hoc_.get(), position, kBleAdHocShare,
                                           particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processApHandOff(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                            const ParticleObservation& observation,
                                            BaseParticle::Particles& particles) {
    if (!observation.connectedAccessPointInfo || !AlgorithmParams::runWifiHandOff()) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params || !params->getAlgorithmConfigParams().processApHandOff()) return false;
    const std::shared_ptr<AccessPointHandOff>& handOff = observation.connectedAccessPointInfo->getApHandOff();
    if (!handOff || handOff->floorId != floorId || !handOff->handOffPosition) return false;
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, ParticleProbType::AP_HAND_OFF,
                                           min_log_prob_ap_hand_off_.get(), *handOff->handOffPosition,
                                           kApHandOffShare, particles);
}

template <typename P>
bool PFUpdateFunctions<P>::processImdfWifiPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                   const ParticleObservation& observation,
                                                   BaseParticle::Particles& particles) {
    if (!observation.imdfWifiPosition || !AlgorithmParams::runWifiRss()) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params || !params->getAlgorithmConfigParams().processImdf()) return false;
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, ParticleProbType::IMDF_WIFI,
                                           min_log_prob_ble_ad_hoc_.get(), *observation.imdfWifiPosition,
                                           kImdfShare, particles);
}

template class PFUpdateFunctions<ParticleMaxProb>;

}  // namespace VelnoraCpp
