#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-processing/dead-reckoning/StepRaw.h"
#include "engine/data-processing/dead-reckoning/TrajectoryGraphGenerator.h"
#include "engine/data-processing/dead-reckoning/Turn.h"
#include "engine/data-processing/dead-reckoning/TurnDetector.h"
#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"
#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/AccelerometerDeltaHeightProcessingController.h"
#include "engine/data-processing/dead-reckoning/delta_height/BarometerDeltaHeightProcessingController.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/FloorChangeType.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/HeadingTrackingController.h"
#include "engine/data-processing/dead-reckoning/models/TrajectoryGraph.h"
#include "engine/data-processing/dead-reckoning/phone-placement/PhonePlacementController.h"
#include "engine/data-processing/mag-field/MagFieldController.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/dev-tools/visualization/HeatMapHelper.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// Every broadcast runs on the main queue, so listeners of all channels see the parts' events in the order
// the parts reported them, and a step is complete before the first listener sees it: its enrichment and
// its broadcast run in one task.
//
// Part lifetime: the start task builds or keeps the parts on the queue; `stop` stops the queue (waiting
// for a running task) before releasing any part, so no task uses a part while it is released, and a part
// still running a callback can only post to the stopped queue. Two parts are also used off the queue:
// - the attitude filter (the heading query here, and heading tracking and the magnetic-field controller
//   on their timers and queues) is held as a shared pointer under `partsMutex_`, and readers keep their
//   own copy while they use it;
// - the delta-height controller (the two height queries) is owned alone and called under
//   `heightMutex_`, so `stop` cannot release it under a running query. The controller never waits for
//   the hub's queue (it only posts to it), so a query holding the lock cannot block the start task for
//   good.
//
// Locks: `partsMutex_` is a leaf, never held while calling a part, a queue or an observable.
// `heightMutex_` is held while calling the controller; the two are never held together.

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "1";
constexpr char kRawStepTaskTag[] = "4";
constexpr char kStationaryTaskTag[] = "5";
constexpr char kFloorChangeOccurredTaskTag[] = "6";
constexpr char kPlacementTaskTag[] = "7";
constexpr char kHeadingTaskTag[] = "17";
constexpr char kTurnTaskTag[] = "4";
constexpr char kMotionTypeTaskTag[] = "23";
constexpr char kTrajectoryGraphTaskTag[] = "34";
constexpr char kDeltaGyroPlotTaskTag[] = "166";
constexpr char kEskfPlotTaskTag[] = "534";
constexpr char kFloorChangeStartedTaskTag[] = "61";
constexpr char kFloorChangeEndedTaskTag[] = "62";
constexpr char kRelativeHeightTaskTag[] = "4562";
constexpr char kMagneticDataTaskTag[] = "6521";

constexpr float kRadiansToDegrees = 57.295776F;
constexpr float kPi = 3.1415927F;

std::string channelName(const char* suffix) {
    return std::string(DeadReckoningProcessingManager::kLogTag) + suffix;
}

}  // namespace

DeadReckoningProcessingManager::DeadReckoningProcessingManager(
    IDataSourceListeners* dataSources, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<RealTimeStepListener>(channelName(":Step")),
      Observable<IsMovingListener>(channelName(":Moving")),
      Observable<IPlacementChangeListener>(channelName(":Placement")),
      Observable<OnHeadingEstimateListener>(channelName(":Heading")),
      Observable<OnTurnDetectedListener>(channelName(":Turn")),
      Observable<TrajectoryGraphListener>(channelName(":TrajGraph")),
      Observable<IPossibleFloorChangeListener>(channelName(":FloorChange")),
      Observable<IRelativeHeightChangeListener>(channelName(":RelHeight")),
      Observable<IMagneticDataReadyListener>(channelName(":MagData")),
      data_sources_(dataSources),
      data_processing_listeners_(dataProcessingListeners),
      data_fusion_listeners_(dataFusionListeners),
      executor_test_(std::string(kLogTag) + "Test:") {}

DeadReckoningProcessingManager::~DeadReckoningProcessingManager() {
    debugLog.v("%s destructor", kLogTag);
    is_being_destroyed_.store(true);
    stop();
}

bool DeadReckoningProcessingManager::applyConfig(const DataProcessingConfig* config) {
    if (config != nullptr && config->isProcessDeadReckoning()) {
        return start(config->getPropertyId(), config->getBuildingId());
    }
    return stop();
}

bool DeadReckoningProcessingManager::start(int32_t propertyId, int32_t buildingId) {
    getExecutor()->start();
    const std::optional<bool> started = getExecutor()->enqueueAndWait(
        kStartTaskTag, [this, propertyId, buildingId]() { return startTask(propertyId, buildingId); });
    executor_test_.start();
    return started.value_or(false);
}

bool DeadReckoningProcessingManager::startTask(int32_t propertyId, int32_t buildingId) {
    const std::shared_ptr<PropertyInfo> property = MapDataManager::getInstance()->getPropertyInfo(propertyId);
    if (property == nullptr) return false;
    const GeoMagneticInfo geoMagneticInfo = property->getGeoMagneticInfo();
    const bool propertyChanged = cur_property_id_ != propertyId;

    if (step_detector_ == nullptr)
        step_detector_ = std::make_unique<StepDetectorAdaptiveJerkPace>(data_sources_);
    step_detector_->setOnRawStepDetectedListener(this);
    step_detector_->setIsMovingListener(this);

    // A new property brings a new geomagnetic reference, hence a new filter. The one it replaces is kept
    // here until heading tracking and the magnetic-field controller hold the new one; each keeps its own
    // copy, so the old filter lives on while a tick or task of theirs still uses it.
    std::shared_ptr<IAttitudeTracker> replacedAttitude;
    std::shared_ptr<const IAttitudeTracker> attitude = attitudeTracker();
    if (attitude == nullptr || propertyChanged) {
        auto created = std::make_shared<AttitudeErrorStateKalmanFilter>(data_sources_, geoMagneticInfo);
        attitude = created;
        MutexLock lock(partsMutex_);
        replacedAttitude = std::exchange(attitude_tracker_, std::move(created));
    }

    {
        // The variant is chosen once; a controller that exists stays whatever the parameters say now.
        MutexLock lock(heightMutex_);
        if (delta_height_processing_controller_ == nullptr) {
            IRelativeHeightChangeListener* heights = this;
            IPossibleFloorChangeListener* floorChanges = this;
            if (AlgorithmParams::runBarometer()) {
                delta_height_processing_controller_ =
                    std::make_unique<BarometerDeltaHeightProcessingController>(
                        data_sources_, data_processing_listeners_, data_fusion_listeners_, heights,
                        floorChanges);
            } else {
                delta_height_processing_controller_ =
                    std::make_unique<AccelerometerDeltaHeightProcessingController>(
                        data_sources_, data_processing_listeners_, data_fusion_listeners_, heights,
                        floorChanges);
            }
        }
        delta_height_processing_controller_->setPropertyBuilding(propertyId, buildingId);
    }

    if (heading_tracking_controller_ == nullptr) {
        heading_tracking_controller_ = std::make_unique<HeadingTrackingController>(data_sources_);
    }
    heading_tracking_controller_->setAttitudeTracker(attitude);
    heading_tracking_controller_->setHeadingEstimateListener(this);
    if (propertyChanged) heading_tracking_controller_->startProcessing();

    if (placement_controller_ == nullptr) {
        placement_controller_ = std::make_unique<PhonePlacementController>(data_sources_);
    }
    placement_controller_->setPlacementChangeListener(this);
    placement_controller_->setDeltaGyroHeadingTracker(
        heading_tracking_controller_->getDeltaGyroHeadingTracker());
    if (propertyChanged) placement_controller_->startProcessing();

    if (mag_field_controller_ == nullptr)
        mag_field_controller_ = std::make_unique<MagFieldController>(data_sources_);
    mag_field_controller_->setOnMagFieldDataReadyListener(this);
    mag_field_controller_->setGeoMagneticInfo(geoMagneticInfo);
    mag_field_controller_->setAttitudeTracker(attitude);
    if (propertyChanged) mag_field_controller_->startProcessing();

    if (trajectory_graph_generator_ == nullptr) {
        trajectory_graph_generator_ = std::make_unique<TrajectoryGraphGenerator>();
    }
    trajectory_graph_generator_->setTrajectoryGraphListener(this);

    // Both readers have been handed the new filter (their setter tasks are queued before any later
    // task of theirs); the hub lets go of the old one.
    replacedAttitude.reset();

    cur_property_id_ = propertyId;
    cur_building_id_ = buildingId;

    if (data_sources_ == nullptr || data_sources_->isBeingDestroyed()) {
        debugLog.d("%s VelnoraStatus start FAILED due to null data_sources_", kLogTag);
        return false;
    }
    data_sources_->registerSustainedBackgroundListener(this);
    if (propertyChanged) {
        debugLog.d("%s DeadReckoning Started for PropertyId: %d, BuildingId: %d. Property CHANGED", kLogTag,
                   propertyId, buildingId);
    } else {
        debugLog.d("%s DeadReckoning Started for PropertyId: %d, BuildingId: %d", kLogTag, propertyId,
                   buildingId);
    }
    return true;
}

bool DeadReckoningProcessingManager::stop() {
    // Logs each step that takes more than 100 ms, and a whole stop of more than 100 ms, when it goes.
    TeardownTimer timer(kLogTag);
    getExecutor()->stopAndEmptyQueue(false);
    timer.step("stopping executor");
    if (data_sources_ != nullptr && !data_sources_->isBeingDestroyed()) {
        data_sources_->unRegisterSustainedBackgroundListener(this);
    }
    step_detector_.reset();
    timer.step("stopping step_detector_");
    std::unique_ptr<DeltaHeightProcessingController> height;
    {
        // Waits for a height query that is running; later ones find no controller.
        MutexLock lock(heightMutex_);
        height = std::move(delta_height_processing_controller_);
    }
    height.reset();
    timer.step("stopping delta_height_processing_controller");
    // The placement controller's pose tracker borrows heading tracking's delta-gyro tracker: it goes
    // first.
    placement_controller_.reset();
    timer.step("stopping placement_controller_");
    heading_tracking_controller_.reset();
    timer.step("stopping heading_tracking_controller_");
    trajectory_graph_generator_.reset();
    timer.step("stopping trajectory_graph_generator_");
    turn_detector_.reset();
    timer.step("stopping turn_detector_");
    mag_field_controller_.reset();
    timer.step("stopping mag_field_controller_");
    std::shared_ptr<IAttitudeTracker> attitude;
    {
        MutexLock lock(partsMutex_);
        attitude = std::move(attitude_tracker_);
    }
    // Released outside the lock: the filter's destructor may wait for its own queue.
    attitude.reset();
    timer.step("stopping attitude_tracker_");
    cur_property_id_ = -1;
    cur_building_id_ = -1;
    executor_test_.stopAndEmptyQueue(false);
    timer.step("stopping executor_test_");
    return true;
}

std::shared_ptr<IAttitudeTracker> DeadReckoningProcessingManager::attitudeTracker() const {
    MutexLock lock(partsMutex_);
    return attitude_tracker_;
}

std::optional<HeadingData> DeadReckoningProcessingManager::getCurPhoneHeading() const {
    const std::shared_ptr<IAttitudeTracker> attitude = attitudeTracker();
    if (attitude == nullptr) return std::nullopt;
    return HeadingData(attitude->getPhoneHeading(), attitude->getPhoneHeadingStd());
}

std::optional<StableHeightChangeEvent> DeadReckoningProcessingManager::getCurTransitionStatus() const {
    MutexLock lock(heightMutex_);
    if (delta_height_processing_controller_ == nullptr) return std::nullopt;
    return delta_height_processing_controller_->getTransitionStatus();
}

std::optional<FloorChange> DeadReckoningProcessingManager::getPossibleFloorChangeEvent(
    StableHeightChangeEvent event) const {
    MutexLock lock(heightMutex_);
    if (delta_height_processing_controller_ == nullptr) return std::nullopt;
    return delta_height_processing_controller_->onPossibleStableHeightChange(event);
}

// ---- Listener entry points

void DeadReckoningProcessingManager::onRawStepDetected(std::shared_ptr<const StepRaw> step) {
    if (step == nullptr) return;
    getExecutor()->enqueueWork(
        kRawStepTaskTag, [this, step = std::move(step)]() { publishStep(*step); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onIsUserMovingUpdate(bool stationary) {
    getExecutor()->enqueueWork(
        kStationaryTaskTag, [this, stationary]() { notifyObservers_Stationary(stationary); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onSustainedBackgroundEvent(bool /*isForeground*/) {}

void DeadReckoningProcessingManager::onPlacementChange(std::shared_ptr<const PlacementChange> change) {
    if (change == nullptr) return;
    getExecutor()->enqueueWork(
        kPlacementTaskTag, [this, change = std::move(change)]() { notifyObservers_PlacementChange(change); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) {
    if (estimate == nullptr) return;
    getExecutor()->enqueueWork(
        kHeadingTaskTag,
        [this, estimate = std::move(estimate)]() { notifyObservers_HeadingEstimate(estimate); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onTurnDetected(std::shared_ptr<const Turn> turn) {
    if (turn == nullptr) return;
    getExecutor()->enqueueWork(
        kTurnTaskTag,
        [this, turn = std::move(turn)]() {
            debugLog.v("%s onTurnDetected", kLogTag);
            notifyObservers_Turn(turn);
        },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onMotionTypeStateChange(TurnDetector::MotionType motionType) {
    getExecutor()->enqueueWork(
        kMotionTypeTaskTag, [this, motionType]() { notifyObservers_MotionType(motionType); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onTrajectoryGraphUpdate(std::shared_ptr<const TrajectoryGraph> graph) {
    if (graph == nullptr) return;
    getExecutor()->enqueueWork(
        kTrajectoryGraphTaskTag,
        [this, graph = std::move(graph)]() { notifyObservers_TrajectoryGraphUpdate(graph); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onPossibleFloorChangeOccurred(const FloorChange& change) {
    debugLog.v("%s onPossibleFloorChangeOccurred floor change %d", kLogTag,
               static_cast<int>(change.details.size()));
    getExecutor()->enqueueWork(
        kFloorChangeOccurredTaskTag, [this, change]() { notifyFloorChangeOccurred(change); },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onPossibleFloorChangeStarted(FloorChange::Direction direction) {
    getExecutor()->enqueueWork(
        kFloorChangeStartedTaskTag,
        [this, direction]() {
            Observable<IPossibleFloorChangeListener>::broadcast(
                [direction](IPossibleFloorChangeListener& listener) {
                    listener.onPossibleFloorChangeStarted(direction);
                });
        },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onPossibleFloorChangeEnded(FloorChangeValidity validity) {
    getExecutor()->enqueueWork(
        kFloorChangeEndedTaskTag,
        [this, validity]() {
            Observable<IPossibleFloorChangeListener>::broadcast(
                [&validity](IPossibleFloorChangeListener& listener) {
                    listener.onPossibleFloorChangeEnded(validity);
                });
        },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onRelativeHeightChange(RelativeHeightChangeSource source,
                                                            float deltaHeight, double timestamp) {
    getExecutor()->enqueueWork(
        kRelativeHeightTaskTag,
        [this, source, deltaHeight, timestamp]() {
            Observable<IRelativeHeightChangeListener>::broadcast(
                [&](IRelativeHeightChangeListener& listener) {
                    listener.onRelativeHeightChange(source, deltaHeight, timestamp);
                });
        },
        SerialExecutionQueue::CRITICAL);
}

void DeadReckoningProcessingManager::onMagneticDataReady(
    std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) {
    getExecutor()->enqueueWork(
        kMagneticDataTaskTag,
        [this, data = std::move(data)]() {
            Observable<IMagneticDataReadyListener>::broadcast(
                [&data](IMagneticDataReadyListener& listener) { listener.onMagneticDataReady(data); });
        },
        SerialExecutionQueue::CRITICAL);
}

// ---- Tasks on the main queue

void DeadReckoningProcessingManager::publishStep(const StepRaw& raw) {
    auto step = std::make_shared<Step>();
    step->unixTime_ms = raw.getTime();
    step->isStepVerified = raw.isVerified();
    // A detector only reports peaks above their valley; a swing that is not stays at length 0 instead
    // of turning the length into NaN.
    step->stepLength =
        step_length_coefficient_ * std::pow(std::max(raw.getPeak() - raw.getValley(), 0.0F), 0.25F);
    // No one walks farther in a step than a running stride: a longer step comes from a bad motion sample
    // (a spike of thousands of m/s² gives steps of kilometres), and is cut to that stride.
    if (step->stepLength > kMaxStepLength_m) {
        debugLog.e("%s a step of %.1f m (peak to valley %.3g m/s²) is cut to %.1f m", kLogTag,
                   static_cast<double>(step->stepLength),
                   static_cast<double>(raw.getPeak() - raw.getValley()),
                   static_cast<double>(kMaxStepLength_m));
        step->stepLength = kMaxStepLength_m;
    }
    // Fixed order: every part has filled its fields before any listener sees the step.
    if (heading_tracking_controller_ != nullptr) heading_tracking_controller_->onPopulateStepDataEvent(step);
    if (mag_field_controller_ != nullptr) mag_field_controller_->onPopulateStepDataEvent(step);
    if (placement_controller_ != nullptr) placement_controller_->onPopulateStepDataEvent(step);
    if (const std::shared_ptr<IAttitudeTracker> attitude = attitudeTracker(); attitude != nullptr) {
        step->phoneQuaternion = attitude->getPhoneQuaternion();
    }
    debugLog.d("%s onRawStepDetected (d_m: %.1f, d_gyro: %.1f)", kLogTag,
               static_cast<double>(step->stepLength),
               static_cast<double>(step->deltaGyro * kRadiansToDegrees));
    notifyObservers_Step(step);
}

void DeadReckoningProcessingManager::notifyObservers_Step(const std::shared_ptr<const Step>& step) {
    const double start_ms = TimeHelper::unixTime_ms();
    Observable<RealTimeStepListener>::broadcast(
        [&step](RealTimeStepListener& listener) { listener.onRealTimeStep(step); });
    const auto elapsed_ms = static_cast<int>(std::lround(TimeHelper::unixTime_ms() - start_ms));
    debugLog.v(
        "%s notifyObservers_Step (step_length: %.1f, delta_gyro: %.1f). NumListeners: %d. => dt_ms: %d",
        kLogTag, static_cast<double>(step->stepLength),
        static_cast<double>(step->deltaGyro * kRadiansToDegrees),
        static_cast<int>(Observable<RealTimeStepListener>::getNumObservers()), elapsed_ms);
    if (DeveloperParams::plot_inertials_delta_gyro) {
        executor_test_.enqueueWork(
            kDeltaGyroPlotTaskTag, [this, step]() { plotDeltaGyroTrajectory(*step); },
            SerialExecutionQueue::CRITICAL);
    }
    if (DeveloperParams::plot_inertials_eskf) {
        executor_test_.enqueueWork(
            kEskfPlotTaskTag, [this, step]() { plotEskfTrajectory(*step); }, SerialExecutionQueue::CRITICAL);
    }
    if (AlgorithmParams::record_cpp_internal_state.load()) {
        CppInternalStateManager::getInstance()->onRealTimeStep(step);
    }
}

void DeadReckoningProcessingManager::notifyObservers_Stationary(bool stationary) {
    debugLog.d("%s notifyObservers_Stationary: %s", kLogTag, stationary ? "STATIONARY" : "MOVING");
    Observable<IsMovingListener>::broadcast(
        [stationary](IsMovingListener& listener) { listener.onIsUserMovingUpdate(stationary); });
}

void DeadReckoningProcessingManager::notifyObservers_PlacementChange(
    const std::shared_ptr<const PlacementChange>& change) {
    Observable<IPlacementChangeListener>::broadcast(
        [&change](IPlacementChangeListener& listener) { listener.onPlacementChange(change); });
}

void DeadReckoningProcessingManager::notifyObservers_HeadingEstimate(
    const std::shared_ptr<const HeadingEstimate>& estimate) {
    Observable<OnHeadingEstimateListener>::broadcast(
        [&estimate](OnHeadingEstimateListener& listener) { listener.onHeadingEstimate(estimate); });
}

void DeadReckoningProcessingManager::notifyObservers_Turn(const std::shared_ptr<const Turn>& turn) {
    Observable<OnTurnDetectedListener>::broadcast(
        [&turn](OnTurnDetectedListener& listener) { listener.onTurnDetected(turn); });
}

void DeadReckoningProcessingManager::notifyObservers_MotionType(TurnDetector::MotionType motionType) {
    Observable<OnTurnDetectedListener>::broadcast(
        [motionType](OnTurnDetectedListener& listener) { listener.onMotionTypeStateChange(motionType); });
}

void DeadReckoningProcessingManager::notifyObservers_TrajectoryGraphUpdate(
    const std::shared_ptr<const TrajectoryGraph>& graph) {
    Observable<TrajectoryGraphListener>::broadcast(
        [&graph](TrajectoryGraphListener& listener) { listener.onTrajectoryGraphUpdate(graph); });
}

void DeadReckoningProcessingManager::notifyFloorChangeOccurred(const FloorChange& change) {
    debugLog.v("%s onPossibleFloorChangeOccurred. NumListeners: %d", kLogTag,
               static_cast<int>(Observable<IPossibleFloorChangeListener>::getNumObservers()));
    Observable<IPossibleFloorChangeListener>::broadcast([&change](IPossibleFloorChangeListener& listener) {
        listener.onPossibleFloorChangeOccurred(change);
    });

    // The most likely destination (a later detail wins only when strictly more likely) names the type.
    std::shared_ptr<FloorChangeDetail> best;
    for (const std::shared_ptr<FloorChangeDetail>& detail : change.details) {
        if (detail == nullptr || !(detail->prob.get() > 0.0)) continue;
        if (best == nullptr || detail->prob.get() > best->prob.get()) best = detail;
    }
    const FloorChangeType type = best != nullptr ? best->getMaximalTransitionType() : FloorChangeType::STAIRS;
    debugLog.v("%s Possible floor change (%s): %s -> %s", kLogTag,
               AlgorithmParams::runBarometer() ? "Barometer" : "Accelerometer", floorChangeTypeName(type),
               FloorChange::getDirectionName(change.direction));
}

// ---- Developer plots, on the test queue

namespace {

// The point `distance` map metres from `from` along `heading` (clockwise from map north).
Mercator moved(const Mercator& from, float distance, float heading) {
    return Mercator(from.getX() + distance * std::sin(heading), from.getY() + distance * std::cos(heading));
}

std::optional<Mercator> userPosition() {
    const std::optional<Position> user = Current::user_position.get();
    if (!user) return std::nullopt;
    return Mercator(user->getX(), user->getY());
}

}  // namespace

void DeadReckoningProcessingManager::plotDeltaGyroTrajectory(const Step& step) {
    if (delta_gyro_trajectory_ == nullptr) delta_gyro_trajectory_ = std::make_unique<std::vector<Mercator>>();
    std::vector<Mercator>& points = *delta_gyro_trajectory_;
    if (points.empty()) {
        // The trajectory starts at the user's position once there is one.
        if (const std::optional<Mercator> start = userPosition()) points.push_back(*start);
        return;
    }
    const float distance = Current::real_to_map_scf.load() * step.stepLength;
    // The walking direction so far (the attitude filter's at the first step) turned by the step's change.
    const float previous = points.size() == 1
                               ? (step.eskfHeading != nullptr ? step.eskfHeading->getHeading() : 0.0F)
                               : MathCalc::heading(points[points.size() - 2], points.back());
    const Mercator next = moved(points.back(), distance, previous + step.deltaGyro);
    // A point that is not finite would make every later plot of the list unwritable.
    if (!std::isfinite(next.getX()) || !std::isfinite(next.getY())) return;
    points.push_back(next);
    DeveloperManager::getInstance()->plotListOfPoint("delta_gyro_traj", -1, points);
}

void DeadReckoningProcessingManager::plotEskfTrajectory(const Step& step) {
    if (eskf_trajectory_ == nullptr) eskf_trajectory_ = std::make_unique<std::vector<MercatorColour>>();
    std::vector<MercatorColour>& points = *eskf_trajectory_;
    // Green for a certain heading through red for one that is not known at all.
    float score = 0.0F;
    if (step.eskfHeading != nullptr && step.eskfHeading->getHeadingStd()) {
        score = 1.0F - std::min(std::max(*step.eskfHeading->getHeadingStd() / kPi, 0.0F), 1.0F);
    }
    std::shared_ptr<const Colour> colour =
        HeatMapHelper::getColourFromScore(HeatMapHelper::Calibration, score, 1.0F);
    if (colour == nullptr) colour = std::make_shared<const Colour>(0, 0, 0, 255);
    if (points.empty()) {
        if (const std::optional<Mercator> start = userPosition()) points.emplace_back(*start, *colour);
        return;
    }
    if (step.eskfHeading == nullptr) return;
    const Mercator next =
        moved(points.back().getMercator(), Current::real_to_map_scf.load() * step.stepLength,
              step.eskfHeading->getHeading());
    if (!std::isfinite(next.getX()) || !std::isfinite(next.getY())) return;
    points.emplace_back(next, *colour);
    DeveloperManager::getInstance()->plotListOfPoint("eskf_traj", -1, points);
}

}  // namespace VelnoraCpp
