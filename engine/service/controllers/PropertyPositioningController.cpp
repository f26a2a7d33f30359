/*
 * Turns GPS or cellular fixes and steps into one position on property level (building and floor
 * -1) for the fused-position listener, and judges whether a move into a building is plausible. The
 * callbacks post tasks to `executor_`; after construction, the filter, last fix, last position and
 * last heading are touched by those tasks, which is what orders access to them. While the particle
 * filter runs, fixes seed or correct it and steps move it and produce the estimate. Otherwise a
 * fix is itself the position and a step refreshes the heading. Both ways meet in
 * `onPositionChange`, whose task stores and publishes the result.
 */
#include "engine/service/controllers/PropertyPositioningController.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Current.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/Zone.h"
#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ConvergenceEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPeakPositionEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjectorOutdoor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFInitializeMultiThread.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKFOutdoor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFResampleLowVarLogProbSpace.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctionsOutdoor.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticlePlot.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/Transition.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/models/property/PropertyTransitions.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kFixTaskTag[] = "123";
constexpr char kStepTaskTag[] = "342";
constexpr char kPositionTaskTag[] = "412";
// Used on `plotExecutor_`; the other tags here belong to tasks of `executor_`.
constexpr char kPlotParticlesTaskTag[] = "12";
constexpr char kFeasibilityTaskTag[] = "654";

// Start value of the nearest-entrance search, so that the first real distance replaces it.
constexpr float kLargestFloat = std::numeric_limits<float>::max();
// An entrance nearer than this (real metres) makes a move into its building plausible; up to twice this
// the move is ambiguous.
constexpr float kEntranceRange_m = 25.0F;

// Whole milliseconds since `start_ms`, rounded to nearest (12.6 becomes 13); used for the timing
// logs.
int elapsedSince(double start_ms) {
    return static_cast<int>(std::lround(TimeHelper::unixTime_ms() - start_ms));
}

// Null parameters count as no beacons, so callers can pass on whatever the building data returned.
bool hasDeployedBeacons(const std::shared_ptr<BuildingParams>& params) {
    return params != nullptr && params->getBeaconParams().hasDeployedBeacons();
}

}  // namespace

// The configuration goes to the hub first, then the filter is built, and the registrations come
// last, because from then on fixes and steps can queue tasks that use these members.
PropertyPositioningController::PropertyPositioningController(
    int32_t propertyId, IDataSourceListeners* dataSourceListeners,
    IDataProcessingListeners* dataProcessingListeners,
    IDataProcessingConfigChangeListener* configChangeListener, FusedPositionListener* fusedPositionListener,
    IAssistedPositioningRequests* assistedPositioningRequests, IBlueDotProvider* blueDotProvider)
    : IPositioningController(dataSourceListeners, dataProcessingListeners, configChangeListener,
                             fusedPositionListener, assistedPositioningRequests, blueDotProvider),
      propertyId_(propertyId),
      dataProcessingConfig_(getDataProcessingConfig(propertyId)),
      executor_(kLogTag),
      plotExecutor_(std::string(kLogTag) + "Test:") {
    debugLog.v("%s VelnoraStatus: constructor", kLogTag);
    // The listener gets a raw pointer; `dataProcessingConfig_` keeps the ownership.
    if (config_change_listener_ != nullptr && dataProcessingConfig_) {
        config_change_listener_->onDataProcessingConfigChange(dataProcessingConfig_.get());
    }
    // Built before the registrations, so that no fix or step task can meet a filter being built.
    initPositioningParticleFiler();
    if (data_processing_listeners_ != nullptr) {
        data_processing_listeners_->registerGpsCellularListener(this);
        data_processing_listeners_->registerStepListener(this);
    }
}

// The flag is set before the queue stops, so a fix or step that arrives between the stop and the
// unregistration returns at its first check instead of queueing work. The queue has to stop before
// the members go, since its tasks capture `this`.
PropertyPositioningController::~PropertyPositioningController() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    executor_.stopAndEmptyQueue(false);
    // The hub may itself be shutting down, in which case the unregistration is skipped.
    if (data_processing_listeners_ != nullptr && !data_processing_listeners_->isBeingDestroyed()) {
        data_processing_listeners_->unRegisterGpsCellularListener(this);
        data_processing_listeners_->unRegisterStepListener(this);
    }
}

// Builds the property's configuration from cached property info and from building data that may
// have to be downloaded, so a call can take a while. Without cached property info the result still
// has its fixed settings, but no BLE smoothing and no proximity UUIDs.
std::unique_ptr<DataProcessingConfig> PropertyPositioningController::getDataProcessingConfig(
    int32_t propertyId) {
    // The two roles exclude each other: one device type listens for ad-hoc BLE, another
    // advertises, and with any other value both stay off.
    const bool listen = Current::device_type == 2;
    const bool advertise = Current::device_type == 1;
    MapDataManager* mapData = MapDataManager::getInstance();
    const std::shared_ptr<PropertyInfo> property = mapData->getCachedPropertyInfo(propertyId);

    // One building with deployed beacons is enough to turn BLE smoothing on for the whole
    // property. Buildings whose display data is unavailable are passed over.
    bool runBleRss = false;
    if (property) {
        for (const auto& [buildingId, info] : property->getBuildingInfoMap()) {
            const auto display = mapData->getOrDownloadBuildingDataUi(buildingId);
            if (display && hasDeployedBeacons(display->getBuildingParams())) runBleRss = true;
        }
    }
    debugLog.d("%s BleRssParams -> run_ble_rss: %s", kLogTag, runBleRss ? "True" : "False");

    DataProcessingConfig::Builder builder;
    // BLE smoothing is the one RSS setting that depends on the beacons; the raw BLE source is on
    // either way.
    builder.setPropertyId(propertyId)
        .setSourceWifiRss(true)
        .setSmoothWifiRss(true)
        .setSourceBleRss(true)
        .setSmoothBleRss(runBleRss)
        .setSourceWifiConnectivity(true)
        .setProcessWifiConnectivity(true)
        .setSourceGpsCellular(true)
        .setSourceGpsCellularInterval(2000)
        .setProcessGpsCellular(true)
        .setSourceListenBleAdHoc(listen)
        .setProcessBleAdHoc(listen)
        .setSourceAdvertiseBleAdHoc(advertise)
        .setSourceSensors(true)
        .setProcessDeadReckoning(true)
        .setProcessIndoorOutdoor(true);

    // Collects the best proximity UUIDs of the buildings with beacons, this time going by their
    // detection data. A building lacking detection data, positioning data or beacon infos adds
    // nothing. The lists are simply appended, so a UUID shared by two buildings appears twice.
    if (runBleRss && property) {
        std::vector<std::string> uuids;
        for (const auto& [buildingId, info] : property->getBuildingInfoMap()) {
            const auto detect = mapData->getOrDownloadBuildingDataDetect(buildingId);
            if (!detect || !hasDeployedBeacons(detect->getBuildingParams())) continue;
            const auto positioning = mapData->getOrDownloadBuildingDataPos(buildingId);
            const auto beacons = positioning ? positioning->getBuildingBeaconInfos() : nullptr;
            if (!beacons) continue;
            const std::vector<std::string>& best = beacons->getBestProximityUUIDs();
            uuids.insert(uuids.end(), best.begin(), best.end());
        }
        // With nothing collected the builder keeps its own default rather than receiving an empty
        // list.
        if (!uuids.empty()) builder.setBleProximityUUIDs(uuids);
    }
    return builder.build();
}

// Read anew by each task that has to choose a path, so clearing the parameter at run time switches
// to the plain fix-and-heading path while the filter object stays in place. Setting it does not
// create a filter that was never built.
bool PropertyPositioningController::filterRuns() const {
    return particleFilter_ != nullptr && AlgorithmParams::runPropertyPositioningParticleFilter.load();
}

// Does nothing when a filter exists or the parameter is off. The filter owns the strategies passed
// in, one for each of its stages: initialise, predict, update, inject, resample, estimate position
// and estimate convergence.
void PropertyPositioningController::initPositioningParticleFiler() {
    if (particleFilter_ || !AlgorithmParams::runPropertyPositioningParticleFilter.load()) return;
    particleFilter_ = std::make_unique<Filter>(
        std::make_unique<PFInitializeMultiThread<ParticleMaxProb>>(),
        std::make_unique<PFPredictESKFOutdoor<ParticleMaxProb>>(
            std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>()),
        std::make_unique<PFUpdateFunctionsOutdoor<ParticleMaxProb>>(),
        std::make_unique<MaxProbInjectorOutdoor>(), std::make_unique<PFResampleLowVarLogProbSpace>(),
        std::make_unique<HexPeakPositionEstimator>(), std::make_unique<ConvergenceEstimator>(),
        kNumParticles);
}

// The task takes its own copy of the fix, because the reference need not outlive this call.
void PropertyPositioningController::onProcessedGpsCellularEvent(const GpsPosition& fix) {
    if (beingDestroyed_.load()) return;
    executor_.enqueueWork(
        kFixTaskTag, [this, copy = fix]() { processFix(copy); }, SerialExecutionQueue::CRITICAL);
}

void PropertyPositioningController::processFix(const GpsPosition& fix) {
    // Remembered on both paths, since `judgeBuildingChange` may propose the last fix as the start
    // inside a building.
    lastFix_ = fix.mercatorTime;
    if (filterRuns()) {
        const double start_ms = TimeHelper::unixTime_ms();
        // A filter without particles is seeded from the fix; later fixes are observations that
        // weight and inject particles. Neither case publishes anything: the position goes out with
        // the next step, from `processStep`.
        if (particleFilter_->getParticles().empty()) {
            particleFilter_->init(propertyId_, -1, -1, DataSources::GPS, fix.mercatorTime, std::nullopt);
        } else {
            ParticleObservation observation;
            observation.gpsPosition = std::make_shared<const GpsPosition>(fix);
            processDataObservation(observation, true);
        }
        debugLog.v("%s onProcessedGpsCellularEvent: dT(ms): %d", kLogTag, elapsedSince(start_ms));
        return;
    }
    // Without the filter the fix is taken as the position unchanged.
    onPositionChange(std::make_shared<const Position>(propertyId_, -1, -1, fix.mercatorTime));
}

// Updates the filter and, if `inject` is set, injects particles from the same observation. Runs in
// a task of `executor_`, like the other filter work.
void PropertyPositioningController::processDataObservation(const ParticleObservation& observation,
                                                           bool inject) {
    const bool hasSignalPositions =
        observation.wifiRssPositions != nullptr || observation.bleRssPositions != nullptr;
    // Injection normally follows the update. It moves ahead only when the device is throttled and
    // the observation has WiFi or BLE positions. The observation from `processFix` sets just the
    // GPS position, so there the update comes first.
    const bool injectFirst = inject && Current::isThrottled() && hasSignalPositions;
    if (injectFirst) processInjection(observation);
    if (particleFilter_) particleFilter_->update(observation);
    if (inject && !injectFirst) processInjection(observation);
}

void PropertyPositioningController::processInjection(const ParticleObservation& observation) {
    if (particleFilter_) particleFilter_->inject(observation);
}

void PropertyPositioningController::onRealTimeStep(std::shared_ptr<const Step> step) {
    if (beingDestroyed_.load() || !step) return;
    executor_.enqueueWork(
        kStepTaskTag, [this, step = std::move(step)]() { processStep(step); },
        SerialExecutionQueue::CRITICAL);
}

// With the filter, one step runs predict, resample if due, then estimate, in that order, so the
// estimate reflects this step. Without it, the step supplies a new heading for the position
// already known.
void PropertyPositioningController::processStep(const std::shared_ptr<const Step>& step) {
    if (filterRuns()) {
        const double start_ms = TimeHelper::unixTime_ms();
        ParticlePrediction prediction;
        prediction.step = step;
        particleFilter_->predict(prediction);
        // Resampling is timed by the step's own timestamp, not by the clock, so a delay in the
        // queue does not shift it.
        if (particleFilter_->shouldResample(step->unixTime_ms)) particleFilter_->resample(step->unixTime_ms);
        const std::shared_ptr<FusedPositionEstimate> estimate = particleFilter_->estimatePosition();
        if (DeveloperParams::plot_particles) plotParticles(particleFilter_->getParticles());
        debugLog.v("%s onRealTimeStep: dT(ms): %d", kLogTag, elapsedSince(start_ms));
        // The filter's estimate is the position while the filter runs: without this the blue dot would
        // stay where the last fix left it.
        if (estimate) onPositionChange(estimate->getFusedPosition());
        return;
    }
    // The heading must be stored before the position is queued again, because `publishPosition`
    // reads it. Before the first fix `lastPosition_` is null and `onPositionChange` drops the
    // call, so steps alone publish nothing.
    lastHeading_ = step->eskfHeading;
    onPositionChange(lastPosition_);
}

// Publishing is a task of its own, run after the fix or step task that asked for it. The captured
// pointer keeps the position alive until then, even when it is the old `lastPosition_` that the
// task is about to replace.
void PropertyPositioningController::onPositionChange(std::shared_ptr<const IPosition> position) {
    if (beingDestroyed_.load() || !position) return;
    executor_.enqueueWork(
        kPositionTaskTag, [this, position = std::move(position)]() { publishPosition(*position); },
        SerialExecutionQueue::CRITICAL);
}

void PropertyPositioningController::publishPosition(const IPosition& position) {
    debugLog.v("%s onPositionChange", kLogTag);
    // Stored before the listener check, so feasibility checks have a position even when nobody
    // listens.
    lastPosition_ = std::make_shared<Position>(Position::clone(position));
    std::optional<float> heading;
    // The heading comes from the particles around this position while the filter runs, otherwise
    // from the last step. It stays empty when no step has delivered one.
    if (filterRuns()) {
        heading = particleFilter_->getParticleHeading(position, 0.68F);
    } else if (lastHeading_) {
        heading = lastHeading_->getHeading();
    }
    if (fused_position_listener_ == nullptr) return;
    // A single position carries the full weight of 1.0, so the fused position is this one.
    std::vector<std::shared_ptr<PositionWeight>> positions{std::make_shared<PositionWeight>(position, 1.0F)};
    fused_position_listener_->onFusedPositionEstimate(
        std::make_shared<FusedPositionEstimate>(std::move(positions), 0, heading));
}

// The plot is built here, on the calling task, and only sending it moves to `plotExecutor_`, so
// slow output does not hold up fixes and steps. The task captures the plot and a zone by value and
// does not use the controller.
void PropertyPositioningController::plotParticles(
    const std::vector<std::shared_ptr<BaseParticle>>& particles) {
    debugLog.v("%s plotParticles:", kLogTag);
    auto plot = std::make_shared<const ParticlePlot>(particles);
    plotExecutor_.enqueueWork(
        kPlotParticlesTaskTag,
        [plot, zone = Zone(propertyId_, -1, -1)] {
            plot->send(kLogTag,
                       [&zone](JSONBase::Writer* writer) { return IZone::appendSerialize(zone, writer); });
        },
        SerialExecutionQueue::CRITICAL);
}

// Answers what needs no position at once and leaves the rest, such as a move into a building, to
// `judgeBuildingChange` on the queue, because that reads state the fix and position tasks write.
// The caller is blocked until that task is done.
LocationStateFeasibility PropertyPositioningController::checkLocationStatusChangeFeasibility(
    std::shared_ptr<const LocationStatus> status) {
    if (beingDestroyed_.load() || !status) return LocationStateFeasibility(FEASIBILITY_FEASIBLE);
    switch (status->getLocationState()) {
        case UNDETERMINED:
            return LocationStateFeasibility(FEASIBILITY_NOT_FEASIBLE);
        case OUTSIDE_PROPERTY:
        case INSIDE_PROPERTY:
            return LocationStateFeasibility(FEASIBILITY_FEASIBLE);
        default:
            break;
    }
    std::optional<LocationStateFeasibility> answer = executor_.enqueueAndWait(
        kFeasibilityTaskTag, [this, status]() { return judgeBuildingChange(*status); });
    // No answer from the queue counts as feasible, the same as during destruction, so this
    // controller does not hold up the change.
    return answer ? *answer : LocationStateFeasibility(FEASIBILITY_FEASIBLE);
}

// Looks for the nearest entrance of the target building that can be entered from the property's
// outdoor zone, and derives the verdict and a possible start location from its distance to the
// last published position.
LocationStateFeasibility PropertyPositioningController::judgeBuildingChange(
    const LocationStatus& status) const {
    const int32_t buildingId = status.getBuildingId();
    // Objects only to what it can measure: a change to another property, a negative building id or
    // a missing position passes as feasible without a location.
    if (status.getLocationState() != INSIDE_BUILDING || status.getPropertyId() != propertyId_ ||
        buildingId < 0 || !lastPosition_) {
        return LocationStateFeasibility(FEASIBILITY_FEASIBLE);
    }
    MapDataManager* mapData = MapDataManager::getInstance();
    const std::shared_ptr<PropertyData> propertyData = mapData->getCachedPropertyData(propertyId_);
    const std::shared_ptr<PropertyTransitions> transitions =
        propertyData ? propertyData->getPropertyTransitions() : nullptr;
    // Transitions exist only if the property data does, so past this line `propertyData` is not
    // null either.
    if (!transitions) return LocationStateFeasibility(FEASIBILITY_NOT_FEASIBLE);

    const Zone propertyZone(propertyId_, -1, -1);
    // Read once, so that all distances compared below use the same scale.
    const float mapToReal = Current::map_to_real_scf.load();
    float smallest_m = kLargestFloat;
    std::shared_ptr<Node> nearestNode;
    std::shared_ptr<Transition> nearestTransition;
    for (const int32_t nodeId : propertyData->getValidEntranceNodes(buildingId)) {
        const std::shared_ptr<Node> node = propertyData->getNode(nodeId);
        if (!node) continue;
        for (const int32_t transitionId : node->getLinkedTransitionIds()) {
            const std::shared_ptr<Transition> transition = transitions->getTransitionMap().get(transitionId);
            // Transitions that cannot be taken from the outdoor zone are ignored, so a node with
            // none of the usable kind is no candidate.
            if (!transition || !transition->isValidTransitionFromZone(propertyZone)) continue;
            // Map distance times scale gives real metres: 30 map units at a scale of 0.6 are 18 m.
            // The strict comparison below keeps the first candidate on a tie, so a node's first
            // usable transition is the one remembered.
            const float distance_m = MathCalc::distance(*lastPosition_, *node) * mapToReal;
            if (distance_m < smallest_m) {
                smallest_m = distance_m;
                nearestNode = node;
                nearestTransition = transition;
            }
        }
    }

    Feasibility feasibility = FEASIBILITY_FEASIBLE;
    std::optional<MercatorZone> start;
    if (smallest_m < kEntranceRange_m) {
        if (nearestNode && nearestTransition) {
            const std::optional<Zone> toZone = nearestTransition->getToZone(propertyZone);
            MercatorZone::Builder builder;
            builder.setPropertyId(propertyId_)
                .setBuildingId(buildingId)
                .setFloorId(toZone ? toZone->getFloorId() : -1);
            // A start is proposed only when the transition leads into the requested building. If
            // it leads elsewhere, the change stays feasible but carries no location.
            if (toZone && toZone->getBuildingId() == buildingId) {
                const auto detect = mapData->getOrDownloadBuildingDataDetect(buildingId);
                const std::shared_ptr<MapPolygon> boundary =
                    detect ? detect->getBuildingBoundary(-1) : nullptr;
                // The last fix stands for the user when it lies in the building and nearer than the entrance.
                const bool fixInside = lastFix_ && boundary &&
                                       MathCalc::pointInPolygon(*lastFix_, boundary->getBoundary()) &&
                                       MathCalc::distance(*lastFix_, *lastPosition_) * mapToReal < smallest_m;
                // Example with the entrance 18 m away: a fix within the boundary and 12 m from the
                // last position becomes the start, while one 20 m away, or outside the boundary,
                // gives way to the entrance node.
                if (fixInside) {
                    builder.setMercator(*lastFix_);
                } else {
                    builder.setMercator(*nearestNode);
                }
                start = builder.build();
            }
        }
    } else if (smallest_m < 2.0F * kEntranceRange_m) {
        // At 30 m, for example, the verdict is ambiguous and no start is proposed; exactly 25 m
        // already falls here.
        feasibility = FEASIBILITY_AMBIGUOUS;
    }
    // `start` is set only in the near-entrance branch, where the verdict is still feasible.
    if (start && feasibility == FEASIBILITY_FEASIBLE) {
        return LocationStateFeasibility(FEASIBILITY_FEASIBLE, DataSources::OUTDOOR_TO_INDOOR, *start);
    }
    return LocationStateFeasibility(feasibility);
}

}  // namespace VelnoraCpp
