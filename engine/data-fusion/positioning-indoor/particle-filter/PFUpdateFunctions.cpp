/*
 * Turns one observation's readings into log-probability updates of the particles, each source
 * writing under its own probability type. A source's method first checks that its reading is
 * present and its switch is on, and returns false when there is nothing to apply. Sources that
 * give a position end in the base class's flat Gaussian update, except fingerprints set to cluster
 * probabilities, whose floor position supplies the penalty itself. The magnetic path runs in two
 * stages: all particles are scored first, then an algorithm turns the gathered scores into
 * log-probabilities, because one particle's value depends on the whole set. The scoring buffer and
 * the plotter live on between calls.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"

#include <algorithm>
#include <cmath>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RssCalcParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgo.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoConstantMagScale.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoVariableMagScale.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MagFieldMatching.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/StepBasedVarianceDissimilarityScore.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/beacon-proximity/models/BeaconPosition.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-processing/wifi-connectivity/models/AccessPointHandOff.h"
#include "engine/data-processing/wifi-connectivity/models/ConnectedAccessPointInfo.h"
#include "engine/data-processing/wireless-rss/RssEnums.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/visualization/MagFieldPlotting.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Shares of the Gaussian's mass inside which the flat penalty is 0.
constexpr float kRssShare = 0.68F;
// For a two-dimensional Gaussian the share s lies within sqrt(-2 ln(1 - s)) standard deviations of
// the centre when the spread is equal on both axes: 0.95 reaches about 2.45 of them and 0.68 about
// 1.51. A larger share therefore widens the zone in which a source does not tell particles apart.
constexpr float kGpsShare = 0.95F;
constexpr float kBeaconShare = 0.95F;
constexpr float kBleAdHocShare = 0.68F;
constexpr float kApHandOffShare = 0.95F;
constexpr float kImdfShare = 0.68F;
// Degrees of freedom of the fingerprints' heavy tail. A fingerprint can be wrong by tens of metres at a
// confident stated accuracy: with the Gaussian's falloff it would drag the whole cloud towards it, while
// beyond a few standard deviations this tail ranks far particles nearly alike. Near the fingerprint it
// pulls as the Gaussian does.
constexpr float kRssTailDegrees = 4.0F;

using MagneticParams = AlgorithmParams::MagneticProcessingParams;

// Label for the log lines of the magnetic path, taken from the same enum value that the update
// writes under, so the two cannot drift apart.
const char* magneticTypeName() {
    return BaseParticle::getParticleProbTypeName(ParticleProbType::MagneticRelative);
}

}  // namespace

template <typename P>
PFUpdateFunctions<P>::PFUpdateFunctions() = default;

// Out of line, where the plotter's type is complete.
template <typename P>
PFUpdateFunctions<P>::~PFUpdateFunctions() = default;

// Supplies the Wi-Fi type, lower bound and parameter choice to the path shared with BLE. The three
// belong together: the type decides where the result is stored, the bound how far one reading can
// push a particle down.
template <typename P>
bool PFUpdateFunctions<P>::processWifiRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                  const ParticleObservation& observation,
                                                  BaseParticle::Particles& particles) {
    // Presence is tested before the switch and before the dereference below, so an observation
    // without Wi-Fi fingerprints ends here.
    if (!observation.wifiRssPositions || !AlgorithmParams::runWifiRss()) return false;
    return processRssPositions(propertyId, buildingId, floorId, ParticleProbType::RSS_WIFI,
                               min_log_prob_wifi_rss_, *observation.wifiRssPositions, false, particles);
}

// The BLE twin of the Wi-Fi method. Its result is stored under a separate type, so both
// fingerprints can act on a particle in the same observation without overwriting each other.
template <typename P>
bool PFUpdateFunctions<P>::processBleRssPosition(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 const ParticleObservation& observation,
                                                 BaseParticle::Particles& particles) {
    if (!observation.bleRssPositions || !AlgorithmParams::runBleRss()) return false;
    return processRssPositions(propertyId, buildingId, floorId, ParticleProbType::RSS_BLE,
                               min_log_prob_ble_rss_, *observation.bleRssPositions, true, particles);
}

// Picks the fingerprint of the requested floor and the way it is weighed, which the building's
// parameters choose per floor. Returns false when the floor has no fingerprint position or the
// building's parameters are not cached.
template <typename P>
bool PFUpdateFunctions<P>::processRssPositions(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                               ParticleProbType type, LogProb lowerBound,
                                               const RssPositions& positions, bool ble,
                                               BaseParticle::Particles& particles) {
    const std::shared_ptr<RssFloorPosition> floorPosition = positions.getRssPositionMap().get(floorId);
    // Applies to both branches: the cluster update does not read rssPosition itself, yet it is
    // skipped too when that is null.
    if (!floorPosition || !floorPosition->rssPosition) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params) return false;
    // The reference points into the object held by `params`, so that shared pointer has to stay in
    // scope for as long as `rss` is used.
    const RssCalcParams& rss =
        ble ? params->getRssParams().getBleParams() : params->getRssParams().getWifiParams();
    // The cluster branch needs the whole floor position, since the penalty is computed by it; the
    // Gaussian branch needs only the single position and its accuracy. Any calculation type other
    // than CLUSTER_PROBS takes the Gaussian.
    if (rss.getRssProbabilityCalcType(floorId) == RssEnums::CLUSTER_PROBS)
        return processRssClusterProbUpdate(propertyId, buildingId, floorId, type, lowerBound, *floorPosition,
                                           particles);
    return processRssFlatGaussianUpdate(propertyId, buildingId, floorId, type, lowerBound,
                                        *floorPosition->rssPosition, particles);
}

// Asks the floor position for each particle's log penalty and stores it, raised to the lower bound
// where it falls below. With a bound of -10, a penalty of -25 is stored as -10 and one of -3 stays
// -3, so a single fingerprint cannot rule a particle out on its own.
template <typename P>
bool PFUpdateFunctions<P>::processRssClusterProbUpdate(int32_t propertyId, int32_t buildingId,
                                                       int32_t floorId, ParticleProbType type,
                                                       LogProb lowerBound,
                                                       const RssFloorPosition& rssFloorPosition,
                                                       BaseParticle::Particles& particles) {
    const float bound = lowerBound.get();
    // The floor position is captured by reference; processRssPositions holds its shared pointer
    // for the whole call, which keeps it alive while the particles are visited.
    this->processUpdate(propertyId, buildingId, floorId, type, particles,
                        [&rssFloorPosition, type, bound](BaseParticle& particle) {
                            // The test for NaN has to come before std::max: a comparison with NaN
                            // is false, so std::max(NaN, bound) would return the NaN and store it
                            // in the particle.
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
    // The last argument selects the heavy tail. The other sources here leave it out and take the
    // base method's default.
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, type, lowerBound.get(), position,
                                           kRssShare, particles, kRssTailDegrees);
}

// Returns the covariance to weigh a fix with, raised to a minimum spread when the stated accuracy
// is better than kGpsMinStdDev_m. Without it a fix claiming a few metres would concentrate the
// cloud on a point. A fix at or above the minimum keeps its own covariance unchanged.
template <typename P>
Eigen::Matrix2f PFUpdateFunctions<P>::widenedGpsCovariance(const IPointAccuracy& fix) {
    Eigen::Matrix2f covariance = fix.getCovar_f();
    if (fix.getAccuracy() < kGpsMinStdDev_m) {
        // The floor is 30 real metres along each axis, in map metres like the covariance itself.
        const float stdDev = kGpsMinStdDev_m * Current::real_to_map_scf.load();
        // The diagonal holds variances, hence the square: with a scale factor of 1.5 the 30 metres
        // become 45 map metres and each entry 2025. The factor is loaded once, so both axes get
        // the same value even if it changes meanwhile.
        covariance(0, 0) = stdDev * stdDev;
        covariance(1, 1) = stdDev * stdDev;
    }
    return covariance;
}

// Needs both the global GPS switch and the building's own one; a building whose parameters are not
// cached counts as switched off.
template <typename P>
bool PFUpdateFunctions<P>::processGpsData(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                          const ParticleObservation& observation,
                                          BaseParticle::Particles& particles) {
    if (!observation.gpsPosition || !AlgorithmParams::runGps()) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params || !params->getAlgorithmConfigParams().processGps()) return false;
    const MercatorTime& fix = observation.gpsPosition->mercatorTime;
    // Centre and covariance are passed separately instead of the fix itself, so that the widened
    // covariance is used and not the one the fix carries.
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, ParticleProbType::GPS,
                                           min_log_prob_gps_.get(), fix.getVector(),
                                           widenedGpsCovariance(fix), kGpsShare, particles);
}

// Does nothing with the observation and returns false, so this source never changes a particle.
template <typename P>
bool PFUpdateFunctions<P>::processWifiConnectivity(int32_t, int32_t, int32_t, const ParticleObservation&,
                                                   BaseParticle::Particles&) {
    return false;
}

// A beacon position is looked up for the floor being updated; when it has none there, the
// particles of that floor are left as they are.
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

// Uses a position obtained from a peer device. Unlike the other sources it must first pass a
// plausibility check against the current particles, so the check has to run before the update
// changes them.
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

// Applies the position at which the device moved between access points. It needs the global
// switch, the building's switch and a hand-off belonging to this floor.
template <typename P>
bool PFUpdateFunctions<P>::processApHandOff(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                            const ParticleObservation& observation,
                                            BaseParticle::Particles& particles) {
    if (!observation.connectedAccessPointInfo || !AlgorithmParams::runWifiHandOff()) return false;
    const std::shared_ptr<BuildingParams> params = this->getCachedBuildingParams(buildingId);
    if (!params || !params->getAlgorithmConfigParams().processApHandOff()) return false;
    // Binds to the pointer inside the observation without copying it; the observation outlives
    // this call.
    const std::shared_ptr<AccessPointHandOff>& handOff = observation.connectedAccessPointInfo->getApHandOff();
    // A hand-off recorded on floor 2 is ignored while floor 3 is updated. The null test comes
    // first because the floor comparison already dereferences the pointer.
    if (!handOff || handOff->floorId != floorId || !handOff->handOffPosition) return false;
    return this->processFlatGaussianUpdate(propertyId, buildingId, floorId, ParticleProbType::AP_HAND_OFF,
                                           min_log_prob_ap_hand_off_.get(), *handOff->handOffPosition,
                                           kApHandOffShare, particles);
}

// Has no global switch of its own: it follows the one for Wi-Fi fingerprints, so turning those off
// stops this source as well. The building's processImdf setting can stop it separately.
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

// Scores the particles in parallel into one slot each, then merges the slots on the calling
// thread. Merging in index order makes the order of entry into the distribution independent of how
// the tasks were scheduled.
template <typename P>
DissimilarityScoreProcData PFUpdateFunctions<P>::collectMagneticScores(
    BaseParticle::Particles& particles, const LevelMagneticMap& levelMagneticMap,
    const std::vector<std::shared_ptr<MagneticData>>& steps, float scoreThreshold) {
    // Each task writes the parts of its own particles only, and the pool is joined before they are
    // read: the workers share nothing while they score.
    magnetic_scores_.resize(particles.size());
    // resize keeps the elements already in the buffer, so their flags from the previous update
    // must be cleared; otherwise a slot that is not filled this time could enter its old score
    // into the new distribution.
    for (MagFieldMatching::ParticleScores& part : magnetic_scores_) part.entered = false;
    // The index handed to the task is the particle's position in the set, which is also its slot
    // in the buffer. The buffer must not be resized until this call returns, as the tasks hold
    // references into it.
    this->processUpdateIndexed(ParticleProbType::MagneticRelative, particles,
                               [this, &levelMagneticMap, &steps](size_t index, BaseParticle& particle) {
                                   MagFieldMatching::scoreParticle(magnetic_scores_[index], particle,
                                                                   levelMagneticMap, steps);
                               });
    DissimilarityScoreProcData data(scoreThreshold);
    for (const MagFieldMatching::ParticleScores& part : magnetic_scores_) part.enterInto(data);
    return data;
}

// Runs the magnetic update: score, process, then write. Particles receive their log-probability
// only after the algorithm has succeeded and when the data is informative; in the other cases
// their magnetic value is not updated here and false is returned.
template <typename P>
bool PFUpdateFunctions<P>::processMagneticData(int32_t /*propertyId*/, int32_t buildingId, int32_t floorId,
                                               const ParticleObservation& observation,
                                               BaseParticle::Particles& particles) {
    if (!AlgorithmParams::runMagField()) return false;
    const float scoreThreshold = MagneticParams::score_threshold.load();
    if (!observation.magneticData) return false;
    const auto building = MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    // A building that is not cached and a floor without a magnetic map both end up as a null map,
    // so one test below covers the two.
    const std::shared_ptr<LevelMagneticMap> map = building ? building->getLevelMagneticMap(floorId) : nullptr;
    if (!map) return false;
    // Read once, so that a change of the setting during the update cannot give parameters without
    // the statistics that belong to them.
    const bool displayStats = AlgorithmParams::display_distribution_stats.load();
    if (displayStats) printMagneticParams(*map);

    const DissimilarityScoreProcData data =
        collectMagneticScores(particles, *map, *observation.magneticData, scoreThreshold);
    // Does not end the method yet: the algorithm still runs on non-informative data, so that its
    // statistics and the recorded internal state are available for those updates too.
    const bool informative = data.isInformative();
    if (displayStats) printMagneticStatsData(data, particles);

    const std::shared_ptr<DissimilarityScoreProcAlgo> algo = processDissimilarityScoreProcData(data);
    if (!algo) {
        debugLog.d("%s PROBLEM!! Process DissimilarityScoreProcData into DissimilarityScoreProcAlgo failed",
                   kLogTag);
        return false;
    }
    if (displayStats) printMagneticStatsAlgo(*algo, particles);
    const float magneticScale = algo->getMagneticScale();
    if (AlgorithmParams::record_cpp_internal_state.load())
        magneticDataToCppInternalState(data, particles, magneticScale);
    // The algorithm keeps its results by particle id, not by position in the set, so ids have to
    // be unique: two particles sharing one would read the same entry.
    if (informative) {
        for (const auto& particle : particles) {
            if (!particle) continue;
            const auto id = static_cast<int32_t>(particle->getParticleId());
            particle->update(ParticleProbType::MagneticRelative, LogProb(algo->getLogProb(id)));
        }
    }
    // Comes after the particles are updated and only reads the results, so plotting does not
    // influence the filter.
    if (DeveloperParams::plot_mag_field_heatmap) plotMagneticData(floorId, *map, data, algo.get(), particles);
    if (!informative) {
        debugLog.v("%s update: %s: non informative -> skipped", PFBaseUpdate<P>::kLogTag, magneticTypeName());
        return false;
    }
    return true;
}

// Creates the configured algorithm and runs it over the data. A non-null result has already
// processed the data, so callers can ask for its scale and log-probabilities directly; null means
// an unknown type or failed processing.
template <typename P>
std::shared_ptr<DissimilarityScoreProcAlgo> PFUpdateFunctions<P>::processDissimilarityScoreProcData(
    const DissimilarityScoreProcData& data) {
    std::shared_ptr<DissimilarityScoreProcAlgo> algo;
    // There is no default case: a value outside the two leaves `algo` null and is caught right
    // after the switch. Each algorithm is built with its own tuning parameter, read anew at every
    // update.
    switch (MagneticParams::score_proc_algo_type.load()) {
        case DissimilarityScoreProcAlgoType::CONSTANT_SCALE:
            algo = std::make_shared<DissimilarityScoreProcAlgoConstantMagScale>(
                MagneticParams::score_distribution_scale.load());
            break;
        case DissimilarityScoreProcAlgoType::VARIABLE_SCALE:
            algo = std::make_shared<DissimilarityScoreProcAlgoVariableMagScale>(
                MagneticParams::large_score_weight_percentage.load());
            break;
    }
    if (!algo) return nullptr;
    const std::string algoName = algo->DissimilarityScoreProcAlgoTypeName();
    if (!algo->processData(data)) {
        debugLog.d("%s update: %s: processing of %s failed", kLogTag, magneticTypeName(), algoName.c_str());
        return nullptr;
    }
    debugLog.v("%s update: %s: processing of %s succeeded", kLogTag, magneticTypeName(), algoName.c_str());
    return algo;
}

// Hands the distributions behind this update to the internal state recorder, stamped with the
// current time. It records all of them or nothing, so a reader never meets a score distribution
// without its particle mapping.
template <typename P>
void PFUpdateFunctions<P>::magneticDataToCppInternalState(const DissimilarityScoreProcData& data,
                                                          const BaseParticle::Particles&,
                                                          float magneticScale) {
    if (!AlgorithmParams::record_cpp_internal_state.load()) return;
    auto particleToHex = data.getParticleToHexMapping();
    auto cumLogProb = data.getParticleCumCurrentLogProbDistribution();
    auto hexScores = data.getDissimilarityScoreHexDistribution();
    const std::optional<float> missingScore = data.calculateMissingScore();
    // For the missing score this tests whether a value exists, not what it is: a score of 0 is
    // still recorded.
    if (!particleToHex || !cumLogProb || !missingScore || !hexScores) return;
    // The three distributions are moved out, so the locals must not be used after this call. The
    // tests above had to come before it for the same reason.
    CppInternalStateManager::getInstance()->setParticleScoreDistribution(
        std::move(particleToHex), std::move(cumLogProb), std::move(hexScores), TimeHelper::unixTime_ms(),
        *missingScore, magneticScale);
}

// Draws the normalised log-probabilities of this update on the floor's map. Needs a processed
// algorithm and informative data, and draws nothing when the algorithm returns no distribution.
template <typename P>
void PFUpdateFunctions<P>::plotMagneticData(int32_t floorId, const LevelMagneticMap& levelMagneticMap,
                                            const DissimilarityScoreProcData& data,
                                            const DissimilarityScoreProcAlgo* algo,
                                            const BaseParticle::Particles&) {
    if (!DeveloperParams::plot_mag_field_heatmap || algo == nullptr || !data.isInformative()) return;
    std::shared_ptr<const MagFieldPlotting::HexValues> values =
        algo->getNormalizedInstLobProbDistribution(data);
    if (!values) return;
    // The plotter is created at the first plot and then kept, so an instance that never plots does
    // not pay for one.
    if (!mag_field_plotting_) mag_field_plotting_ = std::make_unique<MagFieldPlotting>();
    mag_field_plotting_->plotMagField(floorId, MagneticVisualization::INS_PROB, std::move(values),
                                      levelMagneticMap);
}

// Logs the settings in force for this update, read from the live parameters.
template <typename P>
void PFUpdateFunctions<P>::printMagneticParams(const LevelMagneticMap& levelMagneticMap) const {
    // Map uncertainty counts only when it is both requested and backed by valid standard
    // deviations in this map. The logged name therefore shows the variant that applies: with the
    // setting on and a map lacking them, it is the plain one.
    const bool accountForMapUncertainty =
        MagneticParams::score_type.load() == DissimilarityScoreType::VARIANCE_ACCOUNT_FOR_MAP_UNCERTAINTY &&
        levelMagneticMap.getIsSDValidInRawData();
    const std::string scoreTypeName =
        StepBasedVarianceDissimilarityScore::DissimilarityScoreTypeName(accountForMapUncertainty);
    const char* historyName =
        MagneticParams::allow_partial_history.load() ? "Partial history" : "Complete history";
    // Stays null when the switch below matches no known type, which then suppresses the whole line
    // instead of printing a scale without a meaning.
    const char* scaleName = nullptr;
    float scaleValue = 0.0F;
    switch (MagneticParams::score_proc_algo_type.load()) {
        case DissimilarityScoreProcAlgoType::CONSTANT_SCALE:
            scaleName = "CONSTANT";
            scaleValue = MagneticParams::score_distribution_scale.load();
            break;
        case DissimilarityScoreProcAlgoType::VARIABLE_SCALE:
            scaleName = "VARIABLE";
            scaleValue = MagneticParams::large_score_weight_percentage.load();
            break;
    }
    if (scaleName == nullptr) return;
    // The arguments go through a printf-style format, which does not convert them: %d needs an int
    // and %.4f a double, hence the casts. A changed parameter type must keep its cast in step with
    // the format.
    debugLog.v(
        "%s Parameters for magnetics. Frequency: %d. History: %d. Minimum history: %d. Perturbation: %d. %s "
        "scale: %.4f. Threshold: %.4f. %s. %s",
        kLogTag, static_cast<int>(MagneticParams::step_frequency.load()),
        static_cast<int>(MagneticParams::history.load()),
        static_cast<int>(MagneticParams::min_history.load()),
        static_cast<int>(MagneticParams::perturbation_level.load()), scaleName,
        static_cast<double>(scaleValue), static_cast<double>(MagneticParams::score_threshold.load()),
        scoreTypeName.c_str(), historyName);
}

// Logs how many particles and hexes took part and how the raw scores spread, before any algorithm
// has processed them. Comparing the number of particles with the number that have a score shows
// how many are missing one.
template <typename P>
void PFUpdateFunctions<P>::printMagneticStatsData(const DissimilarityScoreProcData& data,
                                                  const BaseParticle::Particles& particles) const {
    debugLog.v(
        "%s Num of particles: %d. Num of particles in distribution: %d. Num of hexes with scores: %d. Num "
        "of particles with score: %d",
        kLogTag, static_cast<int>(particles.size()), static_cast<int>(data.numParticlesInDistribution()),
        static_cast<int>(data.numHexWithScores()), static_cast<int>(data.numParticlesWithNonMissingScore()));
    if (data.isInformative()) {
        debugLog.v("%s Informative update for magnetics", kLogTag);
    } else {
        debugLog.v("%s Non informative update for magnetics - skipping", kLogTag);
    }
    const auto minScore = data.calculateStatForScore(WhichStat::Minimum);
    const auto medianScore = data.calculateStatForScore(WhichStat::Median);
    const auto maxScore = data.calculateStatForScore(WhichStat::Maximum);
    // Each statistic is optional, so the line is printed only when all three exist; the cumulative
    // values below are handled alike and independently of these.
    if (minScore && medianScore && maxScore) {
        debugLog.v("%s Prob. Type %s: score (min, median, max) = (%.4f, %.4f, %.4f)", kLogTag,
                   magneticTypeName(), static_cast<double>(*minScore), static_cast<double>(*medianScore),
                   static_cast<double>(*maxScore));
    }
    const auto minCum = data.calculateStatForCumCurrentLogProb(WhichStat::Minimum);
    const auto medianCum = data.calculateStatForCumCurrentLogProb(WhichStat::Median);
    const auto maxCum = data.calculateStatForCumCurrentLogProb(WhichStat::Maximum);
    if (minCum && medianCum && maxCum) {
        debugLog.v("%s Prob. Type %s: cum. current LogProb (min, median, max) = (%.4f, %.4f, %.4f)", kLogTag,
                   magneticTypeName(), static_cast<double>(minCum->get()),
                   static_cast<double>(medianCum->get()), static_cast<double>(maxCum->get()));
    }
}

// The counterpart of printMagneticStatsData for the algorithm's output: the log-probabilities the
// particles are about to receive if the data is informative.
template <typename P>
void PFUpdateFunctions<P>::printMagneticStatsAlgo(const DissimilarityScoreProcAlgo& algo,
                                                  const BaseParticle::Particles& particles) const {
    debugLog.v("%s Num of particles: %d. Num of particles in distribution: %d", kLogTag,
               static_cast<int>(particles.size()), static_cast<int>(algo.numParticlesInDistribution()));
    const auto min = algo.calculateStatForLogProb(WhichStat::Minimum);
    const auto median = algo.calculateStatForLogProb(WhichStat::Median);
    const auto max = algo.calculateStatForLogProb(WhichStat::Maximum);
    if (!min || !median || !max) return;
    const std::string algoName = algo.DissimilarityScoreProcAlgoTypeName();
    debugLog.v("%s %s Prob. Type %s: LogProb (min, median, max) = (%.4f, %.4f, %.4f)", kLogTag,
               algoName.c_str(), magneticTypeName(), static_cast<double>(min->get()),
               static_cast<double>(median->get()), static_cast<double>(max->get()));
}

// The member definitions are in this source file, so other translation units can link only against
// the instantiations made here. Using the class with another particle type needs a further line
// like this one, otherwise the link fails with undefined symbols.
template class PFUpdateFunctions<ParticleMaxProb>;

}  // namespace VelnoraCpp
