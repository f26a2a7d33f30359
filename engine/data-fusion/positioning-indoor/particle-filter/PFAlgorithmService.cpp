/*
 * Runs the indoor particle filter as a service: sensor callbacks arrive on the entry points, pass
 * a running check and an algorithm switch, and become tasks on one serial queue. Steps predict,
 * resample when due and publish an estimate, while the other sources become observations that
 * update the weights and may inject particles. Initialization is the first task queued, and it
 * raises the running flag that lets callbacks through. When inertials are off, no steps are
 * processed, so a periodic timer does the resampling and publishing instead. Each estimate goes
 * out through a further task, which adds the heading and calls the fused-position listener.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IDataProcessingListeners.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ConvergenceEstimator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPositionTracker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MaxProbInjector.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFInitializeMultiThread.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFPredictESKF.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFResampleLowVarLogProbSpace.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFUpdateFunctions.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticlePlot.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/ParticleState_StepSCF_HeadingOffset_Generator.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/BaseParticle.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/gps/GpsPosition.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/AngleCalc.h"
#include "engine/utils/helpers/JSONBase.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: every filter task runs on `executor_`, one at a time, so the filter, the timer and the last
// step need no lock (see the header). Entry points only read atomics and switches and post. Developer
// plots get copies, so `executor_test_` never reads live filter state. The destructor unregisters first,
// so no broadcast reaches the service while its queues stop; stopping `executor_` waits for the running
// task and drops the queued ones, after which the filter and the timer are released on the destructor's
// thread with no task left that could use them.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kInitializeTaskTag[] = "1";
constexpr char kStepTaskTag[] = "10";
constexpr char kGpsCellularTaskTag[] = "20";
constexpr char kWifiConnectivityTaskTag[] = "30";
// Shared by onRssWifiPositions and onCoreLocationEstimateIOS, so the tag alone does not tell which
// of the two posted a task.
constexpr char kWifiPositionsTaskTag[] = "40";
constexpr char kBlePositionsTaskTag[] = "50";
constexpr char kBleAdHocLocationTaskTag[] = "60";
constexpr char kBeaconProximityTaskTag[] = "70";
constexpr char kTurnTaskTag[] = "80";
constexpr char kMotionTypeTaskTag[] = "932";
constexpr char kMagneticDataTaskTag[] = "6532";
constexpr char kPublishTaskTag[] = "412";
constexpr char kPlotParticlesTaskTag[] = "12";

// The timer runs only when inertials are off; 5000 ms then means one resample and one published
// estimate about every 5 s.
constexpr int32_t kTimerPeriod_ms = 5000;
constexpr float kHeadingIsoline = 0.68F;
constexpr double kSlowDestructorPhase_ms = 100.0;
// Degrees per radian, 180/pi, used for logging alone: a rotation of 1.5708 prints as 90.00.
constexpr float kRadToDeg = 57.295776F;

// Rounds to the nearest whole millisecond rather than cutting off, so 12.6 ms is logged as 13.
int elapsedSince(double t0_ms) { return static_cast<int>(std::lround(TimeHelper::unixTime_ms() - t0_ms)); }

const char* yesNo(bool value) { return value ? "Y" : "N"; }

// The building parameters of the cached positioning data of `buildingId`; null when either is missing.
std::shared_ptr<BuildingParams> cachedBuildingParams(int buildingId) {
    // This is a cache lookup and starts no load, so each caller has to cope with null: the
    // constructor keeps its default accuracy floor, makeFilter returns no filter, and
    // processDataObservation turns injection off.
    const std::shared_ptr<BuildingDataPos> data =
        MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
    return data ? data->getBuildingParams() : nullptr;
}

// The initial heading: the event's heading relative to the phone's current heading, when both exist.
std::optional<HeadingData> initialHeading(const AlgorithmInitializationEvent& event,
                                          IDataProcessingListeners* processing) {
    // No heading is a normal result here: the filter is then initialized with an empty optional
    // instead of a made-up direction.
    if (!event.heading || processing == nullptr || processing->isBeingDestroyed()) return std::nullopt;
    const std::optional<HeadingData> phone = processing->getCurPhoneHeading();
    if (!phone) return std::nullopt;
    const float value = AngleCalc::angleDiffSigned(phone->getHeading(), event.heading->getHeading());
    // A heading that is not a number tells nothing: the particles start without one.
    if (!std::isfinite(value)) return std::nullopt;
    // The accuracy stays empty when the event heading has none, even if the phone heading has one.
    // With both present the larger, more pessimistic value wins: 0.3 from the event and 0.5 from
    // the phone give 0.5, while 0.3 and no phone value give 0.3.
    std::optional<float> accuracy;
    if (const std::optional<float> eventStd = event.heading->getHeadingStd()) {
        // An absent accuracy counts as smaller than any present one.
        accuracy = std::max(*eventStd, phone->getHeadingStd().value_or(*eventStd));
        // Only the accuracy is dropped here; the heading difference was already found finite and
        // is still used.
        if (!std::isfinite(*accuracy)) accuracy.reset();
    }
    return HeadingData(value, accuracy);
}

}  // namespace

// Passes an empty factory on, which makes loadParticleFilter build the standard filter from the
// building's parameters.
PFAlgorithmService::PFAlgorithmService(int propertyId, int buildingId, int floorId,
                                       IDataSourceListeners* dataSources,
                                       IDataProcessingListeners* processing,
                                       FusedPositionListener* fusedListener,
                                       OnAlgorithmResetListener* resetListener,
                                       const AlgorithmInitializationEvent& event)
    : PFAlgorithmService(propertyId, buildingId, floorId, dataSources, processing, fusedListener,
                         resetListener, event, FilterFactory()) {}

// A non-empty factory replaces the standard filter altogether: neither the particle count nor the
// building configuration is then consulted when the filter is created.
PFAlgorithmService::PFAlgorithmService(int propertyId, int buildingId, int floorId,
                                       IDataSourceListeners* dataSources,
                                       IDataProcessingListeners* processing,
                                       FusedPositionListener* fusedListener,
                                       OnAlgorithmResetListener* resetListener,
                                       const AlgorithmInitializationEvent& event, FilterFactory filterFactory)
    : IAlgorithmService(propertyId, buildingId, floorId, dataSources, processing, fusedListener,
                        resetListener),
      executor_(kLogTag),
      executor_test_(std::string(kLogTag) + "Test"),
      filterFactory_(std::move(filterFactory)) {
    debugLog.v("%s constructor. pId: %d, bId: %d, fId: %d", kLogTag, propertyId, buildingId, floorId);
    // Initialization is queued before any listener is registered, so it stands ahead of every
    // sensor task. Callbacks that arrive before it has succeeded find the running flag false and
    // are dropped, not queued for later.
    processAlgorithmInitialization(event);

    if (dataSources != nullptr && !dataSources->isBeingDestroyed()) {
        dataSources->registerCoreLocationEstimateIOSListener(this);
    }
    if (processing != nullptr && !processing->isBeingDestroyed()) {
        processing->registerStepListener(this);
        processing->registerGpsCellularListener(this);
        processing->registerWifiConnectivityListener(this);
        processing->registerWifiRssPositionListener(this);
        processing->registerBleRssPositionListener(this);
        processing->registerBleAdHocListener(this);
        processing->registerBeaconProximityListener(this);
        processing->registerTurnDetectedListener(this);
        processing->registerMagneticDataReadyListener(this);
    }

    if (const std::shared_ptr<BuildingParams> params = cachedBuildingParams(buildingId)) {
        const float minAccuracy = params->getImdfParams().getMinImdfAccuracy(floorId);
        // A floor from map data that is not a positive number would let any accuracy through (or make
        // every one NaN): the default stays.
        if (std::isfinite(minAccuracy) && minAccuracy > 0.0F) {
            // Listeners are already registered at this point, so a position task may read the
            // value on the queue's thread while it is written here; the member is read atomically
            // for that reason.
            min_imdf_accuracy_ = minAccuracy;
        } else {
            debugLog.e("%s PROBLEM!! minimum platform accuracy %f of floor %d ignored", kLogTag, minAccuracy,
                       floorId);
        }
    }
}

PFAlgorithmService::~PFAlgorithmService() {
    being_destroyed_ = true;
    debugLog.v("%s destructor", kLogTag);
    const double start_ms = TimeHelper::unixTime_ms();
    double phaseStart_ms = start_ms;
    // Logs the phase that ended now when it took longer than 100 ms, and starts the next one.
    const auto endPhase = [&phaseStart_ms](const char* format) {
        const double now_ms = TimeHelper::unixTime_ms();
        if (now_ms - phaseStart_ms > kSlowDestructorPhase_ms)
            debugLog.v(format, kLogTag, now_ms - phaseStart_ms);
        phaseStart_ms = now_ms;
    };

    // The pointers are read once into locals so that the null check, the destruction check and the
    // calls below all use the same object.
    IDataSourceListeners* const dataSources = dataSourceListeners;
    IDataProcessingListeners* const processing = dataProcessingListeners;
    if (dataSources != nullptr && !dataSources->isBeingDestroyed()) {
        dataSources->unRegisterCoreLocationEstimateIOSListener(this);
    }
    if (processing != nullptr && !processing->isBeingDestroyed()) {
        processing->unRegisterStepListener(this);
        processing->unRegisterGpsCellularListener(this);
        processing->unRegisterWifiConnectivityListener(this);
        processing->unRegisterWifiRssPositionListener(this);
        processing->unRegisterBleRssPositionListener(this);
        processing->unRegisterBleAdHocListener(this);
        processing->unRegisterBeaconProximityListener(this);
        processing->unRegisterTurnDetectedListener(this);
        processing->unRegisterMagneticDataReadyListener(this);
    }
    endPhase("%s destructor: VelnoraStatus - unregistering listeners: %.3f");

    // The filter queue stops before the plot queue because filter tasks enqueue plots; in the
    // reverse order a task still running could post to a plot queue that had already been stopped.
    executor_.stopAndEmptyQueue(false);
    endPhase("%s destructor: VelnoraStatus - stopping executor_: %.3f");
    executor_test_.stopAndEmptyQueue(false);
    endPhase("%s destructor: VelnoraStatus - stopping executor_test_: %.3f");

    debugLog.v("%s destructor -> algorithmServiceInit set to false", kLogTag);
    is_running_ = false;
    Current::algorithm_service_init = false;
    // The timer is created by a task on the filter queue, so it is touched from this thread only
    // after that queue has stopped.
    timer_.reset();
    particle_filter_.reset();
    endPhase("%s destructor: VelnoraStatus - stopping particle_filter_: %.3f");

    const double total_ms = TimeHelper::unixTime_ms() - start_ms;
    // The total is checked separately because short phases add up: four phases of 40 ms log
    // nothing on their own, but their sum of 160 ms passes the 100 ms limit and is logged here.
    if (total_ms > kSlowDestructorPhase_ms) {
        debugLog.v("%s destructor: VelnoraStatus - TOTAL: %.3f", kLogTag, total_ms);
    }
}

// Tasks posted here capture a raw `this`, which stays valid only because the destructor stops the
// queue before any member goes away. A task must therefore not be handed to something that
// outlives the service.
void PFAlgorithmService::post(const std::string& name, std::function<void()> task) {
    // The wait token is dropped: the service never waits for its own tasks.
    executor_.enqueueWork(name, std::move(task), SerialExecutionQueue::CRITICAL);
}

void PFAlgorithmService::processAlgorithmInitialization(const AlgorithmInitializationEvent& event) {
    executor_.start();
    executor_test_.start();
    post(kInitializeTaskTag, [this, event] { initialize(event); });
}

// Runs as a queued task. It creates the filter if there is none, initializes it in the event's
// zone and then opens or closes the gate that the entry points check.
void PFAlgorithmService::initialize(const AlgorithmInitializationEvent& event) {
    debugLog.v("%s processAlgorithmInitialization (%s)", kLogTag,
               DetectorUtils::debugDataSources(event.source).c_str());
    // An existing filter is kept and initialized again, so its particle count and strategies stay
    // as they were chosen at creation.
    if (!particle_filter_) particle_filter_ = loadParticleFilter();

    const std::optional<HeadingData> heading = initialHeading(event, dataProcessingListeners);
    // A filter that could not be built, for instance because the building's data is not cached,
    // takes the same failure path as an init that returns false; the null test comes first so that
    // init is never called on a missing filter.
    const bool ok = particle_filter_ != nullptr &&
                    particle_filter_->init(event.zone.getPropertyId(), event.zone.getBuildingId(),
                                           event.zone.getFloorId(), event.source, event.accuracy, heading);
    if (!ok) {
        debugLog.v(
            "%s processAlgorithmInitialization -> Failed (null particle set) -> algorithmServiceInit set "
            "to false",
            kLogTag);
        // With the flag down the entry points drop sensor events, and the early return means that
        // no estimate is published and no timer starts.
        is_running_ = false;
        Current::algorithm_service_init = false;
        return;
    }

    is_running_ = true;
    debugLog.v("%s processAlgorithmInitialization -> Success -> algorithmServiceInit set to true", kLogTag);
    Current::algorithm_service_init = true;
    // Publishes a first position at once, without waiting for a step or for the timer's first
    // period.
    processFusedPositionEstimate(particle_filter_->estimatePosition());
    if (DeveloperParams::plot_init_ellipse) plotInitEllipse(event.accuracy);
    if (DeveloperParams::plot_particles) plotParticles(particle_filter_->getParticles());

    // Steps normally drive resampling and publishing. With inertials off onRealTimeStep drops
    // them, so the timer takes over that role; the choice is made here, once per initialization.
    if (!AlgorithmParams::runInertials()) {
        timer_ = std::make_unique<CallbackTimer>();
        timer_->start(
            kTimerPeriod_ms,
            [this] {
                // The callback only enqueues, so the filter is still used on the queue's thread
                // alone, whatever thread the timer calls from.
                executor_.enqueueWork([this] { processTimerCycle(); }, SerialExecutionQueue::CRITICAL);
            },
            false);
    }
}

// An injected factory takes precedence. Otherwise the size is 2000 particles, except for device
// type 1, which gets 1500 while throttled and 1000 when not. The throttling state is read at
// creation, so a later change does not resize the filter.
std::unique_ptr<PFAlgorithmService::Filter> PFAlgorithmService::loadParticleFilter() const {
    if (filterFactory_) return filterFactory_();
    int numParticles = 2000;
    if (Current::device_type == 1) numParticles = Current::isThrottled() ? 1500 : 1000;
    return makeFilter(buildingId, floorId, numParticles);
}

// Builds the filter from its interchangeable strategies, one each for initialization, prediction,
// update, injection, resampling, position tracking and convergence. Returns null when the
// building's parameters are not cached, which makes the initialization fail.
std::unique_ptr<PFAlgorithmService::Filter> PFAlgorithmService::makeFilter(int buildingId, int floorId,
                                                                           int numParticles) {
    auto generator = std::make_unique<ParticleState_StepSCF_HeadingOffset_Generator>();
    const std::shared_ptr<BuildingParams> params = cachedBuildingParams(buildingId);
    if (!params) return nullptr;
    // These references point into the object held by `params` and must not outlive this function.
    // The feasibility checker copies the probabilities it needs, so it does not depend on them
    // afterwards.
    const AlgorithmConfigParams& config = params->getAlgorithmConfigParams();
    const MotionModelParams& motionModel = config.getMotionModelConfig().getMotionModelParams(floorId);

    // A developer setting wins over the floor's configuration. The result is stored in a static
    // parameter, not in the filter, so it also changes the scheme for any other code that reads
    // it; it is set before the filter is built.
    AlgorithmParams::weighting_scheme = DeveloperParams::particle_weighting_scheme.value_or(
        config.getDataFusionConfig().getDataFusionParams(floorId).getParticleWeightingScheme());
    debugLog.v("%s weighting_scheme: %s", kLogTag,
               BaseParticle::particleMaxProbWeightSchemeToString(AlgorithmParams::weighting_scheme).c_str());

    auto checker = std::make_unique<MixedHexGridPropFeasibilityChecker>(motionModel);
    return std::make_unique<Filter>(
        std::make_unique<PFInitializeMultiThread<ParticleMaxProb>>(),
        std::make_unique<PFPredictESKF<ParticleMaxProb>>(std::move(generator), std::move(checker)),
        std::make_unique<PFUpdateFunctions<ParticleMaxProb>>(), std::make_unique<MaxProbInjector>(),
        std::make_unique<PFResampleLowVarLogProbSpace>(), std::make_unique<HexPositionTracker>(),
        std::make_unique<ConvergenceEstimator>(), numParticles);
}

// Deliberately does nothing but log: particles, running flag and timer all stay as they are.
void PFAlgorithmService::onAlgorithmReset(const AlgorithmInitializationEvent& /*event*/) {
    debugLog.v("%s onAlgorithmReset -- Skipped (PF handles its own resets)", kLogTag);
}

// The flags are tested on the caller's thread, before anything is queued. A step that passes is
// moved into the task, which shares ownership and keeps it alive until it has been processed.
void PFAlgorithmService::onRealTimeStep(std::shared_ptr<const Step> step) {
    const bool running = is_running_.load();
    const bool inertials = AlgorithmParams::runInertials();
    debugLog.v("%s onRealTimeStep: is_running: %s, AlgorithmParams::runInertials: %s", kLogTag,
               yesNo(running), yesNo(inertials));
    // A null step would move nothing and only count as a prediction: it is dropped like a step that
    // comes while the filter does not run.
    if (!running || !inertials || !step) return;
    post(kStepTaskTag, [this, step = std::move(step)] { processStep(step); });
}

// One full filter cycle for a step: predict, resample if due, estimate, then publish. The order
// matters, since the estimate has to describe the particles after they moved and were resampled.
// The step is not null, because onRealTimeStep drops null ones.
void PFAlgorithmService::processStep(const std::shared_ptr<const Step>& step) {
    const double t0_ms = TimeHelper::unixTime_ms();
    ParticlePrediction prediction;
    prediction.step = step;
    // Null for the first step. For steps A, B, C the predictions get the pairs (A, none), (B, A)
    // and (C, B).
    prediction.previousStep = last_step_;
    if (particle_filter_) {
        particle_filter_->predict(prediction);
        // Both calls use the step's own timestamp, not the current time, so a delay in the queue
        // does not alter when resampling falls due.
        if (particle_filter_->shouldResample(step->unixTime_ms))
            particle_filter_->resample(step->unixTime_ms);
        const std::shared_ptr<FusedPositionEstimate> estimate = particle_filter_->estimatePosition();
        processFusedPositionEstimate(estimate);
        // The snapshot is taken within the same task as the estimate, so no update or injection
        // can slip in between and the recorded position matches the recorded filter state.
        if (AlgorithmParams::record_cpp_internal_state && estimate) {
            const std::shared_ptr<Position> fused = estimate->getFusedPosition();
            const auto snapshot = particle_filter_->getPFStateSnapshot();
            if (fused && snapshot) {
                CppInternalStateManager::getInstance()->addPFState(TimeHelper::unixTime_ms(), fused,
                                                                   snapshot);
            }
        }
        if (DeveloperParams::plot_particles) plotParticles(particle_filter_->getParticles());
    }
    debugLog.v("%s onRealTimeStep: dT(ms): %d", kLogTag, elapsedSince(t0_ms));
    // Set last, after the prediction has used the old value; moving it up would make each step its
    // own predecessor.
    last_step_ = step;
}

// The cycle used without inertials. Nothing is predicted, and the resampling is unconditional,
// with no shouldResample test as in processStep; the timer period alone sets the pace.
void PFAlgorithmService::processTimerCycle() {
    if (!particle_filter_) return;
    particle_filter_->resample(TimeHelper::unixTime_ms());
    processFusedPositionEstimate(particle_filter_->estimatePosition());
    if (DeveloperParams::plot_particles) plotParticles(particle_filter_->getParticles());
}

// Common path of the observation entry points. `fill` runs later on the queue's thread, so it must
// own what it captures. `closingFormat` is kept as a bare pointer and has to outlive the task,
// which string literals do; it must take a string and then an int.
void PFAlgorithmService::postObservation(const std::string& name, bool allowInjection,
                                         const char* closingFormat,
                                         std::function<void(ParticleObservation&)> fill) {
    post(name, [this, allowInjection, closingFormat, fill = std::move(fill)] {
        const double t0_ms = TimeHelper::unixTime_ms();
        // A fresh observation per task: each caller in this file fills one field, so a single
        // update carries evidence from one source.
        ParticleObservation observation;
        fill(observation);
        processDataObservation(observation, allowInjection);
        debugLog.v(closingFormat, kLogTag, elapsedSince(t0_ms));
    });
}

// The position comes by reference and may be gone when the task runs, so the lambda captures a
// copy.
void PFAlgorithmService::onProcessedGpsCellularEvent(const GpsPosition& position) {
    if (!is_running_ || !AlgorithmParams::runGps()) return;
    postObservation(kGpsCellularTaskTag, true, "%s onProcessedGpsCellularEvent: dT(ms): %d",
                    [position](ParticleObservation& observation) {
                        observation.gpsPosition = std::make_shared<const GpsPosition>(position);
                    });
}

void PFAlgorithmService::onWifiConnectivityUpdate(std::shared_ptr<const ConnectedAccessPointInfo> info) {
    if (!is_running_ || !AlgorithmParams::runWifiConnectivity()) return;
    postObservation(kWifiConnectivityTaskTag, true, "%s onWifiConnectivityUpdate: dT(ms): %d",
                    [info = std::move(info)](ParticleObservation& observation) {
                        observation.connectedAccessPointInfo = info;
                    });
}

void PFAlgorithmService::onRssWifiPositions(std::shared_ptr<const RssPositions> positions) {
    if (!is_running_ || !AlgorithmParams::runWifiRss()) return;
    postObservation(kWifiPositionsTaskTag, true, "%s onRssWifiPositions: dT(ms): %d",
                    [positions = std::move(positions)](ParticleObservation& observation) {
                        observation.wifiRssPositions = positions;
                    });
}

// Follows the same switch as the Wi-Fi fingerprint positions but fills a different field. It
// therefore does not count as `wifiRssPositions` when processDataObservation decides whether to
// inject before the update.
void PFAlgorithmService::onCoreLocationEstimateIOS(std::shared_ptr<const IPosition> position) {
    if (!is_running_ || !AlgorithmParams::runWifiRss()) return;
    postObservation(kWifiPositionsTaskTag, true, "%s onCoreLocationEstimateIOS: dT(ms): %d",
                    [this, position = std::move(position)](ParticleObservation& observation) {
                        observation.imdfWifiPosition = withAccuracyFloor(position);
                    });
}

// Raises an accuracy that is too optimistic to the configured minimum and never lowers one. With a
// minimum of 10 m, a position of 4 m comes back as 10 m, while one of 25 m comes back as the same
// object. Null gives null.
std::shared_ptr<const IPosition> PFAlgorithmService::withAccuracyFloor(
    const std::shared_ptr<const IPosition>& position) const {
    if (!position) return nullptr;
    const float minAccuracy = min_imdf_accuracy_.load();
    std::shared_ptr<const IPosition> used = position;
    // A NaN accuracy fails the comparison and gets the floor too.
    if (!(position->getAccuracy() >= minAccuracy)) {
        // The incoming position is shared and const, so a new one is built with the larger
        // accuracy; it keeps the original timestamp.
        used = std::make_shared<const Position>(*position, *position, minAccuracy, position->getTimestamp());
    }
    debugLog.v("%s onCoreLocationEstimateIOS: acc_before: %.1f m -> acc_after: %.1f m", kLogTag,
               position->getAccuracy(), used->getAccuracy());
    return used;
}

void PFAlgorithmService::onRssBlePositions(std::shared_ptr<const RssPositions> positions) {
    if (!is_running_ || !AlgorithmParams::runBleRss()) return;
    postObservation(kBlePositionsTaskTag, true, "%s onRssBlePositions: dT(ms): %d",
                    [positions = std::move(positions)](ParticleObservation& observation) {
                        observation.bleRssPositions = positions;
                    });
}

// The integer argument is ignored; the position alone enters the observation.
void PFAlgorithmService::onBleAdHocLocationUpdate(std::shared_ptr<const IPosition> position,
                                                  int32_t /*value*/) {
    if (!is_running_ || !AlgorithmParams::runBleAdHocListener()) return;
    postObservation(kBleAdHocLocationTaskTag, true, "%s onBleAdHocLocationUpdate: dT(ms): %d",
                    [position = std::move(position)](ParticleObservation& observation) {
                        observation.bleAdHocPosition = position;
                    });
}

void PFAlgorithmService::onBeaconProximity(std::shared_ptr<const BeaconPosition> position) {
    if (!is_running_ || !AlgorithmParams::runBeaconProximity()) return;
    postObservation(kBeaconProximityTaskTag, true, "%s onBeaconProximity: dT(ms): %d",
                    [position = std::move(position)](ParticleObservation& observation) {
                        observation.beaconPosition = position;
                    });
}

void PFAlgorithmService::onTurnDetected(std::shared_ptr<const Turn> turn) {
    // Has to come before the log line, which already reads the turn. Turns are logged even when
    // the filter is not running.
    if (!turn) return;
    debugLog.v("%s onTurnDetected -> NumSegments: %d, NumSteps: %d, Rotation: %.2f, dT_s: %.2f", kLogTag,
               static_cast<int>(turn->segments.size()), turn->getNumSteps(), turn->rotation * kRadToDeg,
               turn->getDuration_ms() * 0.001F);
    if (!is_running_ || !AlgorithmParams::runInertials()) return;
    // Injection is not allowed for turns: they reweight the existing particles but never add new
    // ones. Magnetic data is handled in the same way.
    postObservation(kTurnTaskTag, false, "%s onTurnDetected -> dT(ms): %d",
                    [turn = std::move(turn)](ParticleObservation& observation) { observation.turn = turn; });
}

// This is a change of state, not an observation, so it goes straight to the filter without
// weighting or injection. Going through the queue keeps it in order with the steps and
// observations around it.
void PFAlgorithmService::onMotionTypeStateChange(TurnDetector::MotionType motionType) {
    debugLog.v("%s onMotionTypeStateChange - %s", kLogTag, TurnDetector::debugMotionType(motionType).c_str());
    if (!is_running_ || !AlgorithmParams::runInertials()) return;
    post(kMotionTypeTaskTag, [this, motionType] {
        if (particle_filter_) particle_filter_->updateMotionType(motionType);
    });
}

void PFAlgorithmService::onMagneticDataReady(
    std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) {
    if (!data || !is_running_ || !AlgorithmParams::runMagField()) return;
    postObservation(
        kMagneticDataTaskTag, false, "%s DebugMagField - Timing. onMagneticDataReady: dT(ms): %d",
        [data = std::move(data)](ParticleObservation& observation) { observation.magneticData = data; });
}

// Updates the weights with one observation and, where allowed, injects particles either before or
// after that update, never both.
void PFAlgorithmService::processDataObservation(const ParticleObservation& observation, bool allowInjection) {
    const std::shared_ptr<BuildingParams> params = cachedBuildingParams(buildingId);
    // Looked up for each observation, so a configuration that appears in the cache later takes
    // effect without a restart. Without building parameters injection is off, but the update still
    // runs.
    const bool enabled = params && params->getAlgorithmConfigParams().getInjectionLevel(floorId) !=
                                       InjectionConfig::NO_INJECTION;
    // Injection comes first when inertials are off, or when a throttled device delivers Wi-Fi
    // positions; the new particles are then weighted by the same observation. For example, Wi-Fi
    // positions with inertials on are injected before the update if throttled and after it if not,
    // while a GPS position with inertials on is always injected after it.
    const bool before =
        allowInjection && enabled &&
        ((Current::isThrottled() && observation.wifiRssPositions) || !AlgorithmParams::runInertials());
    const bool after = allowInjection && enabled && !before;
    if (before) {
        debugLog.v("%s DebugMagField - Testing. Injection before", kLogTag);
        processInjection(observation);
    }
    if (particle_filter_) particle_filter_->update(observation);
    if (after) {
        debugLog.v("%s DebugMagField - Testing. Injection after", kLogTag);
        processInjection(observation);
    }
}

void PFAlgorithmService::processInjection(const ParticleObservation& observation) {
    if (particle_filter_) particle_filter_->inject(observation);
}

// Publishing is a task of its own, so it runs behind whatever is already queued. A null estimate
// is dropped here, which lets callers pass on the filter's result unchecked.
void PFAlgorithmService::processFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) {
    if (!estimate) return;
    post(kPublishTaskTag, [this, estimate = std::move(estimate)] { publish(estimate); });
}

// The position was fixed when the estimate was made, but the heading is computed now, from the
// particles as they stand after any tasks that ran in between.
void PFAlgorithmService::publish(const std::shared_ptr<FusedPositionEstimate>& estimate) {
    const std::shared_ptr<PositionWeight> peak = estimate->getCurPeak();
    // The heading is written into the shared estimate before the listener and the plot receive it.
    // Without a current peak there is no place to evaluate it, and the estimate's heading is left
    // as it was.
    if (particle_filter_ && peak)
        estimate->heading = particle_filter_->getParticleHeading(*peak, kHeadingIsoline);
    // The listener is called on the filter queue's thread, so a slow listener holds up the steps
    // and observations waiting behind it.
    if (FusedPositionListener* const listener = fusedPositionListener) {
        listener->onFusedPositionEstimate(estimate);
    }
    if (DeveloperParams::plot_fused_position) plotFusedPositionEllipses(estimate);
}

void PFAlgorithmService::plotInitEllipse(const IPointAccuracy& accuracy) {
    // The reference belongs to the initialization event, which lives only as long as its task, so
    // the values are copied before the plot is queued.
    const PointAccuracy copy(accuracy.getX(), accuracy.getY(), accuracy.getZ(), accuracy.getVarX(),
                             accuracy.getVarY(), accuracy.getCovXY());
    executor_test_.enqueueWork(
        [copy] {
            // The writer calls are chained with &&, so the first one that fails ends the
            // serialization.
            const std::string json = JSONBase::serializeObj([&copy](JSONBase::Writer* writer) {
                return writer->StartObject() && IPointAccuracy::appendSerialize(copy, writer) &&
                       writer->EndObject();
            });
            DeveloperManager::getInstance()->update("init_ellipse", json);
        },
        SerialExecutionQueue::CRITICAL);
}

void PFAlgorithmService::plotParticles(const std::vector<std::shared_ptr<BaseParticle>>& particles) {
    // Built here, on the filter queue, while the particles cannot change; only the finished plot
    // crosses over to the plot queue. Building it inside the lambda would read particles that a
    // running step may be moving.
    auto plot = std::make_shared<const ParticlePlot>(particles);
    executor_test_.enqueueWork(
        kPlotParticlesTaskTag,
        [plot, floorId = floorId] {
            plot->send(kLogTag, [floorId](JSONBase::Writer* writer) {
                return IZone::appendSerializeFloorId(floorId, writer);
            });
        },
        SerialExecutionQueue::CRITICAL);
}

// Shares the estimate instead of copying it. That fits the order in publish, which sets the
// heading before it queues the plot.
void PFAlgorithmService::plotFusedPositionEllipses(std::shared_ptr<FusedPositionEstimate> estimate) {
    if (!estimate) return;
    executor_test_.enqueueWork(
        [estimate = std::move(estimate)] {
            const auto writePeak = [](JSONBase::Writer* writer, const char* key, const PositionWeight& peak) {
                return writer->Key(key) && writer->StartObject() && IZone::appendSerialize(peak, writer) &&
                       IPointAccuracy::appendSerialize(peak, writer) && writer->EndObject();
            };
            const std::string json = JSONBase::serializeObj([&](JSONBase::Writer* writer) {
                bool ok = writer->StartObject();
                // A missing peak just leaves its key out of the JSON. `ok` carries a failed write
                // forward, so nothing more is written after it and the object is not closed.
                if (const auto maxPeak = estimate->getMaxPeak())
                    ok = ok && writePeak(writer, "maxPeak", *maxPeak);
                if (const auto curPeak = estimate->getCurPeak())
                    ok = ok && writePeak(writer, "curPeak", *curPeak);
                return ok && writer->EndObject();
            });
            DeveloperManager::getInstance()->update("fused_pos_ellipses", json);
        },
        SerialExecutionQueue::CRITICAL);
}

}  // namespace VelnoraCpp
