#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <Eigen/Core>

#include "engine/core/Current.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/BeaconFingerprintCheck.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFConvergenceEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFInitializer.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFInjector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFPositionEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFPredictor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFResampler.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PPFUpdater.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/RadioDisagreementMonitor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/PFStateData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/TurnDetector.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-processing/wireless-rss/models/RssPositions.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

// The particle filter: the particle set and seven exchangeable strategies, one per phase (initializer,
// predictor, updater, injector, resampler, position estimator, convergence estimator). The filter only
// sequences the phases, counts them, keeps the zone and the time of the last (re)initialisation and the
// last estimate, switches the weight of initialisation probabilities off once real evidence has come, and
// requests a reset when the convergence estimator reports a bad convergence or when the Wi-Fi fingerprints
// of an indoor filter's floor have agreed on a place far from the estimate for a run of scans
// (RadioDisagreementMonitor): a cloud locked onto a wrong place is placed anew where the evidence is. A BLE
// fingerprint that contradicts the latest Wi-Fi fingerprint of the filter's floor is kept from the update
// and the injection (BeaconFingerprintCheck).
//
// No lock: every operation comes from the owner's serial queue, one at a time; strategies may spread their
// own work over pools inside one call.
//
// Reset flags. An indoor filter (building and floor ids above 0) reports its (re)initialisations and reset
// requests through the process-wide Current::algorithm_service_init and
// Current::last_particle_filter_reset_ms, which floor detection reads. A property-level (outdoor) filter
// must not touch them (they belong to the indoor filter and floor detection): it keeps its reset request in
// its own state, isResetRequested().
template <typename P>
class PositioningParticleFilter {
  public:
    static constexpr char kLogTag[] = "PositioningParticleFilter:";
    // How long INIT probabilities keep full weight after an initialisation without a type of its own.
    static constexpr float kWeightResetInterval_ms = 60000.0F;

    // Takes every strategy; each must be present (std::invalid_argument otherwise: a programming error
    // of the owner).
    PositioningParticleFilter(
        std::unique_ptr<PPFInitializer<P>> initializer, std::unique_ptr<PPFPredictor<P>> predictor,
        std::unique_ptr<PPFUpdater<P>> updater, std::unique_ptr<PPFInjector<P>> injector,
        std::unique_ptr<PPFResampler<P>> resampler, std::unique_ptr<PPFPositionEstimator> positionEstimator,
        std::unique_ptr<PPFConvergenceEstimator> convergenceEstimator, int32_t numParticlesTarget)
        : initializer_(std::move(initializer)),
          predictor_(std::move(predictor)),
          updater_(std::move(updater)),
          injector_(std::move(injector)),
          resampler_(std::move(resampler)),
          position_estimator_(std::move(positionEstimator)),
          convergence_estimator_(std::move(convergenceEstimator)),
          numParticlesTarget_(numParticlesTarget) {
        if (!initializer_ || !predictor_ || !updater_ || !injector_ || !resampler_ || !position_estimator_ ||
            !convergence_estimator_)
            throw std::invalid_argument("PositioningParticleFilter needs all seven strategies");
        initializer_->setPositioningParticleFilter(this);
        predictor_->setPositioningParticleFilter(this);
        updater_->setPositioningParticleFilter(this);
        injector_->setPositioningParticleFilter(this);
        resampler_->setPositioningParticleFilter(this);
    }
    PositioningParticleFilter(const PositioningParticleFilter&) = delete;
    PositioningParticleFilter& operator=(const PositioningParticleFilter&) = delete;

    virtual ~PositioningParticleFilter() {
        debugLog.v("%s destructor", kLogTag);
        initializer_.reset();
        predictor_.reset();
        updater_.reset();
        injector_.reset();
        resampler_.reset();
        position_estimator_.reset();
        convergence_estimator_.reset();
        particles_.clear();
    }

    // A new particle set around `accuracy` on the floor; false when none could be made.
    bool init(int32_t propertyId, int32_t buildingId, int32_t floorId, DataSources source,
              const IPointAccuracy& accuracy, const std::optional<HeadingData>& heading) {
        if (!initializer_) {
            debugLog.v("%s Init failed due to null initializer_", kLogTag);
            return false;
        }
        propertyId_ = propertyId;
        buildingId_ = buildingId;
        floorId_ = floorId;
        particles_ = initializer_->onParticleInitialization(
            propertyId, buildingId, floorId, numParticlesTarget_, convertDataSourceToParticleProbType(source),
            accuracy, heading);
        if (particles_.empty()) {
            debugLog.v("%s Init failed due to empty particle set", kLogTag);
            return false;
        }
        const double now = TimeHelper::unixTime_ms();
        initUnixTime_ms_ = now;
        stepsSinceReset_ = 0;
        resetRequested_ = false;
        radioDisagreement_.clear();
        if (isIndoor()) Current::last_particle_filter_reset_ms.store(now);
        if (const auto property = MapDataManager::getInstance()->getPropertyInfo(propertyId))
            BaseParticleHistory::clearHistory(particles_, *property);
        return true;
    }

    // Moves the particles by one step and, for a step, judges the convergence.
    void predict(const ParticlePrediction& prediction) {
        if (!predictor_) return;
        ++num_predictions_;
        debugLog.v("%s predict. num_predictions: %d", kLogTag, static_cast<int>(num_predictions_));
        predictor_->onParticlePrediction(prediction, particles_);
        if (!prediction.step) return;
        ++stepsSinceReset_;
        if (!convergence_estimator_ || !lastEstimate_) return;
        const std::shared_ptr<PositionWeight> peak = lastEstimate_->getCurPeak();
        if (!peak) return;
        const float particleAccuracy = estimateParticleAccuracy(*peak);
        const PFConfidenceState state = convergence_estimator_->estimate(
            propertyId_, buildingId_, floorId_, particles_, particleAccuracy, initUnixTime_ms_,
            static_cast<int32_t>(stepsSinceReset_), numParticlesTarget_, invalidNumParticlesOnPredict_);
        debugLog.v("%s Particle_accuracy = %.2F ", kLogTag, static_cast<double>(particleAccuracy));
        debugLog.v("%s Current PF Confidence  = %s", kLogTag, convertPFConfidenceToString(state));
        if (state == kPfBadConvergence) triggerReset();
        if (AlgorithmParams::runMagField()) {
            if (const auto building = MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId_)) {
                const auto magneticMap = building->getLevelMagneticMap(floorId_);
                const auto grid = magneticMap ? magneticMap->getHexGridParams() : nullptr;
                if (grid) BaseParticleHistory::updateHistory(particles_, prediction.step->unixTime_ms, *grid);
            }
        }
    }

    void update(const ParticleObservation& observation) {
        if (!updater_) return;
        ++num_updates_;
        debugLog.v("%s update. num_updates_: %d", kLogTag, static_cast<int>(num_updates_));
        holdWifiFingerprint(observation);
        ParticleObservation screened;
        updater_->onParticleUpdate(propertyId_, buildingId_, floorId_,
                                   withoutContradictedBeacons(observation, screened), particles_);
        watchRadioDisagreement(observation);
    }

    void inject(const ParticleObservation& observation) {
        if (!AlgorithmParams::isParticleInjectionAllowed() || !injector_) return;
        ++num_injections_;
        debugLog.v("%s inject. num_injections_: %d", kLogTag, static_cast<int>(num_injections_));
        ParticleObservation screened;
        injector_->onParticleInjection(propertyId_, buildingId_, floorId_,
                                       withoutContradictedBeacons(observation, screened), particles_);
    }

    bool shouldResample(double time_ms) {
        return resampler_ && resampler_->shouldResample(particles_, time_ms);
    }

    void resample(double time_ms) {
        if (!resampler_) return;
        updateWeights(time_ms);
        ++num_resamples_;
        debugLog.v("%s resample. num_resamples_: %d", kLogTag, static_cast<int>(num_resamples_));
        resampler_->onParticleResample(particles_, time_ms);
    }

    // The position estimator's estimate of the current set (shared with the caller, who may add a heading);
    // null, and the last estimate cleared, for an empty set.
    std::shared_ptr<FusedPositionEstimate> estimatePosition() {
        if (position_estimator_ && !particles_.empty()) {
            lastEstimate_ = position_estimator_->estimate(propertyId_, buildingId_, floorId_, particles_);
        } else {
            lastEstimate_ = nullptr;
        }
        return lastEstimate_;
    }

    // The mean previous heading of the particles within the isoline of level `isoline` of `area`.
    std::optional<float> getParticleHeading(const IPointAccuracy& area, float isoline) const {
        if (particles_.empty()) return std::nullopt;
        const Eigen::Matrix2f invCholL = GaussianCalc::toInvCholeskyLowerTriangular(area);
        std::vector<float> headings;
        for (const auto& particle : particles_) {
            if (!particle) continue;
            const std::optional<float> heading = particle->getPrevHeading();
            if (heading && GaussianCalc::isWithinIsoline(*particle, invCholL, area, isoline))
                headings.push_back(*heading);
        }
        return AngleCalc::getAverageHeading(headings);
    }

    // One record per particle for the internal-state recording.
    std::shared_ptr<std::vector<PFStateData>> getPFStateSnapshot() const {
        auto snapshot = std::make_shared<std::vector<PFStateData>>();
        snapshot->reserve(particles_.size());
        const LogProb none;
        for (const auto& particle : particles_) {
            if (!particle) continue;
            const auto* maxProb = dynamic_cast<const ParticleMaxProb*>(particle.get());
            const auto of = [&](ParticleProbType type) {
                return maxProb ? maxProb->getLogProbByProbType(type).value_or(none) : none;
            };
            snapshot->emplace_back(static_cast<float>(particle->getX()), static_cast<float>(particle->getY()),
                                   -1, -1, of(ParticleProbType::GPS), of(ParticleProbType::MagneticRelative),
                                   of(ParticleProbType::IMDF_WIFI), of(ParticleProbType::RSS_WIFI),
                                   maxProb ? maxProb->getLogProb() : none);
        }
        return snapshot;
    }

    std::shared_ptr<BaseParticle> createParticle(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 GenerateParticleParams& params, ParticleProbType type,
                                                 GenerateParticleParams::Type particleType, double time_ms,
                                                 const std::optional<HeadingData>& heading) const {
        if (!initializer_) return nullptr;
        return initializer_->createParticle(propertyId, buildingId, floorId, params, type, particleType,
                                            time_ms, heading);
    }

    // Whether a particle may stand at `point`: on a building floor, a valid location of the floor; on
    // the property level (building or floor 0 or less), inside the property and outside its buildings.
    // False without cached map data.
    bool isPointLocationValid(int32_t propertyId, int32_t buildingId, int32_t floorId,
                              const IMercator& point) const {
        MapDataManager* mapData = MapDataManager::getInstance();
        if (buildingId <= 0 || floorId <= 0) {
            const auto property = mapData->getCachedPropertyData(propertyId);
            return property && property->isPointInsidePropertyAndOutsideOfBuildings(point);
        }
        const auto building = mapData->getCachedBuildingDataPos(buildingId);
        return building && building->isPointLocationValid(floorId, point);
    }

    void updateMotionType(TurnDetector::MotionType type) {
        motionType_ = type;
        if (type == TurnDetector::TURN_MOTION) lastTurnMotionTime_ms_ = TimeHelper::unixTime_ms();
    }
    void setUpdateOccurred() { updateOccurred_ = true; }
    void setInvalidNumParticlesOnPredict(int32_t count) { invalidNumParticlesOnPredict_ = count; }
    PFConfidenceState getLastConfidenceState() const {
        return convergence_estimator_ ? convergence_estimator_->getLastEstimate() : kPfBadConvergence;
    }

    const BaseParticle::Particles& getParticles() const { return particles_; }
    int32_t getPropertyId() const { return propertyId_; }
    int32_t getBuildingId() const { return buildingId_; }
    int32_t getFloorId() const { return floorId_; }
    int32_t getNumParticlesTarget() const { return numParticlesTarget_; }
    double getInitUnixTime_ms() const { return initUnixTime_ms_; }
    uint64_t getNumPredictions() const { return num_predictions_; }
    uint64_t getNumUpdates() const { return num_updates_; }
    uint64_t getNumInjections() const { return num_injections_; }
    uint64_t getNumResamples() const { return num_resamples_; }
    uint64_t getStepsSinceReset() const { return stepsSinceReset_; }
    std::shared_ptr<FusedPositionEstimate> getLastEstimate() const { return lastEstimate_; }
    // Whether a bad convergence asked for a reset since the last successful init.
    bool isResetRequested() const { return resetRequested_; }
    // Whether this filter positions on a building floor (and so owns the process-wide reset flags).
    bool isIndoor() const { return buildingId_ > 0 && floorId_ > 0; }

    static ParticleProbType convertDataSourceToParticleProbType(DataSources source) {
        switch (source) {
            case DataSources::BEACON_PROXIMITY:
                return ParticleProbType::BEACON_PROXIMITY;
            case BLE_AD_HOC_CLOSE_RANGE:
            case BLE_AD_HOC_FAR_RANGE:
                return ParticleProbType::BLE_AD_HOC;
            case BLE_RSS_POSITIONS:
                return ParticleProbType::RSS_BLE;
            case DataSources::GPS:
                return ParticleProbType::GPS;
            case DataSources::WIFI_CONNECTIVITY:
                return ParticleProbType::WIFI_CONNECTIVITY;
            case WIFI_RSS_POSITIONS:
                return ParticleProbType::RSS_WIFI;
            case IMDF_WIFI_POSITION:
                return ParticleProbType::IMDF_WIFI;
            default:
                return ParticleProbType::INIT;
        }
    }

    static const char* convertPFConfidenceToString(PFConfidenceState state) {
        switch (state) {
            case kPfBadConvergence:
                return "kPfBadConvergence";
            case kPfIsConverging:
                return "kPfIsConverging";
            case PF_UNDER_CONVERGED:
                return "PF_UNDER_CONVERGED";
            case PF_OVER_CONVERGED:
                return "PF_OVER_CONVERGED";
            case kPfMedium:
                return "kPfMedium";
            case kPfHigh:
                return "kPfHigh";
        }
        return "UNKNOWN_ACCURACY";
    }

  private:
    // The accuracy (real metres) of a Gaussian fitted to the particles about the peak; 10 without a fit
    // (or for a fit that is not a finite number).
    float estimateParticleAccuracy(const IPoint& peak) const {
        Eigen::VectorXd mean(2);
        mean << peak.getX(), peak.getY();
        const auto fit = GaussianCalc::fitGaussianPointSamplesWithKnownMean(particles_, mean);
        const float accuracy = fit ? fit->getAccuracy() : 10.0F;
        return std::isfinite(accuracy) ? accuracy : 10.0F;
    }

    // The fingerprint of the filter's floor in `positions`, or null.
    const IPosition* floorFingerprint(const std::shared_ptr<const RssPositions>& positions) const {
        if (positions == nullptr) return nullptr;
        const std::shared_ptr<RssFloorPosition> floor = positions->getRssPositionMap().get(floorId_);
        return floor != nullptr ? floor->rssPosition.get() : nullptr;
    }

    void holdWifiFingerprint(const ParticleObservation& observation) {
        if (const IPosition* fingerprint = floorFingerprint(observation.wifiRssPositions))
            beaconCheck_.observeWifi(floorId_, fingerprint->getX(), fingerprint->getY(),
                                     observation.wifiRssPositions->getTimestamp());
    }

    // `observation`, or a copy of it in `screened` without its BLE fingerprints when the one of the
    // filter's floor contradicts the latest Wi-Fi fingerprint (BeaconFingerprintCheck).
    const ParticleObservation& withoutContradictedBeacons(const ParticleObservation& observation,
                                                          ParticleObservation& screened) const {
        const IPosition* fingerprint = floorFingerprint(observation.bleRssPositions);
        if (fingerprint == nullptr ||
            !beaconCheck_.contradicts(floorId_, fingerprint->getX(), fingerprint->getY(),
                                      observation.bleRssPositions->getTimestamp(),
                                      Current::map_to_real_scf.load()))
            return observation;
        debugLog.d("%s the BLE fingerprint contradicts the Wi-Fi one: passed over", kLogTag);
        screened = observation;
        screened.bleRssPositions = nullptr;
        return screened;
    }

    // Feeds the Wi-Fi fingerprint of the filter's floor, against the last estimate, to the disagreement
    // monitor; resets when it says so.
    void watchRadioDisagreement(const ParticleObservation& observation) {
        if (!isIndoor() || lastEstimate_ == nullptr) return;
        const IPosition* fingerprint = floorFingerprint(observation.wifiRssPositions);
        if (fingerprint == nullptr) return;
        const std::shared_ptr<PositionWeight> peak = lastEstimate_->getCurPeak();
        if (peak == nullptr) return;
        if (radioDisagreement_.observe(fingerprint->getX(), fingerprint->getY(), fingerprint->getAccuracy(),
                                       peak->getX(), peak->getY(), Current::map_to_real_scf.load(),
                                       observation.wifiRssPositions->getTimestamp())) {
            debugLog.i("%s Wi-Fi fingerprints disagree with the estimate: reset", kLogTag);
            triggerReset();
        }
    }

    void triggerReset() {
        debugLog.i("%s VelnoraStatus Reset Triggered", kLogTag);
        const double now = TimeHelper::unixTime_ms();
        resetRequested_ = true;
        if (isIndoor()) {
            Current::algorithm_service_init.store(false);
            Current::last_particle_filter_reset_ms.store(now);
        }
        initUnixTime_ms_ = now;
        stepsSinceReset_ = 0;
        radioDisagreement_.clear();
    }

    // INIT probabilities count fully until kWeightResetInterval_ms after an initialisation without a
    // type of its own has passed and an absolute update has arrived since; then they count for nothing.
    void updateWeights(double time_ms) {
        if (!initializer_ || !updater_) return;
        const ParticleProbType type = initializer_->getLastInitProbType();
        const double initTime = initializer_->getLastInitTime_ms();
        if (type != ParticleProbType::INIT) return;
        debugLog.v("%s Resetting weights", kLogTag);
        if (particles_.empty()) return;
        auto* first = dynamic_cast<ParticleMaxProb*>(particles_.front().get());
        if (first) first->updateAbsWeight(ParticleProbType::INIT, 1.0F);
        if (static_cast<float>(time_ms - initTime) >= kWeightResetInterval_ms &&
            updater_->isAbsUpdateSinceLastInit(initTime)) {
            debugLog.v("%s Updating weights", kLogTag);
            if (first) first->updateAbsWeight(ParticleProbType::INIT, 0.0F);
        }
    }

    BaseParticle::Particles particles_;
    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    int32_t floorId_ = -1;
    std::unique_ptr<PPFInitializer<P>> initializer_;
    std::unique_ptr<PPFPredictor<P>> predictor_;
    std::unique_ptr<PPFUpdater<P>> updater_;
    std::unique_ptr<PPFInjector<P>> injector_;
    std::unique_ptr<PPFResampler<P>> resampler_;
    std::unique_ptr<PPFPositionEstimator> position_estimator_;
    std::unique_ptr<PPFConvergenceEstimator> convergence_estimator_;
    int32_t numParticlesTarget_;
    double initUnixTime_ms_ = 0.0;
    uint64_t num_predictions_ = 0;
    uint64_t num_updates_ = 0;
    uint64_t num_injections_ = 0;
    uint64_t num_resamples_ = 0;
    // Stored only; nothing reads them.
    bool updateOccurred_ = false;
    TurnDetector::MotionType motionType_ = TurnDetector::UNKNOWN_MOTION;
    double lastTurnMotionTime_ms_ = 0.0;
    uint64_t stepsSinceReset_ = 0;
    std::shared_ptr<FusedPositionEstimate> lastEstimate_;
    int32_t invalidNumParticlesOnPredict_ = 0;
    bool resetRequested_ = false;
    RadioDisagreementMonitor radioDisagreement_;
    BeaconFingerprintCheck beaconCheck_;
};

// The filter the engine runs; instantiated once, in PositioningParticleFilter.cpp.
extern template class PositioningParticleFilter<ParticleMaxProb>;

}  // namespace VelnoraCpp
