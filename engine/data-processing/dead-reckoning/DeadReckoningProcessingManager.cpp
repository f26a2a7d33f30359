#include "engine/data-processing/dead-reckoning/DeadReckoningProcessingManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"
#include "engine/data-processing/dead-reckoning/StepRaw.h"
#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/HeadingTrackingController.h"
#include "engine/data-processing/mag-field/MagFieldController.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

// Design
//
// Every broadcast runs on the main queue, so listeners of all channels see the parts' events in the order
// the parts reported them, and a step is complete before the first listener sees it: its enrichment and
// its broadcast run in one task.
//
// Part lifetime: the start task builds or keeps the parts on the queue; `stop` stops the queue (waiting
// for a running task) before releasing any part, so no task uses a part while it is released, and a part
// still running a callback can only post to the stopped queue. The attitude filter is the one part that
// other threads read (the queries here, and heading tracking and the magnetic-field controller on their
// timers): it is held as a shared pointer under `partsMutex_`, and readers keep their own copy while they
// use it.
//
// Lock order: `partsMutex_` is a leaf; it is never held while calling a part, a queue or an observable.

namespace VelnoraCpp {

namespace {

constexpr char kStartTaskTag[] = "1";
constexpr char kRawStepTaskTag[] = "4";
constexpr char kStationaryTaskTag[] = "5";
constexpr char kFloorChangeOccurredTaskTag[] = "6";
constexpr char kPlacementTaskTag[] = "7";
constexpr char kHeadingTaskTag[] = "17";
constexpr char kFloorChangeStartedTaskTag[] = "61";
constexpr char kFloorChangeEndedTaskTag[] = "62";
constexpr char kRelativeHeightTaskTag[] = "4562";
constexpr char kMagneticDataTaskTag[] = "6521";

constexpr float kRadiansToDegrees = 57.295776F;
// A stop step, or the whole stop, that takes longer than this is logged.
constexpr double kSlowStopStep_ms = 100.0;

std::string channelName(const char* suffix) {
    return std::string(DeadReckoningProcessingManager::kLogTag) + suffix;
}

const char* floorChangeTypeName(FloorChangeType type) {
    switch (type) {
        case FloorChangeType::STABILIZED:
            return "STABILIZED";
        case FloorChangeType::STAIRS:
            return "STAIRS";
        case FloorChangeType::ESCALATOR:
            return "ESCALATOR";
        case FloorChangeType::ELEVATOR:
            return "ELEVATOR";
        default:
            return "UNKNOWN";
    }
}

// Times the steps of a stop on the engine clock and logs the slow ones and a slow total.
class StopTimer {
  public:
    StopTimer() : start_ms_(TimeHelper::unixTime_ms()), step_ms_(start_ms_) {}

    // Ends the step named `what` (as in "stopping step_detector_").
    void lap(const char* what) {
        const double now = TimeHelper::unixTime_ms();
        if (now - step_ms_ > kSlowStopStep_ms) {
            debugLog.v("%s destructor: VelnoraStatus - %s: %.3f", DeadReckoningProcessingManager::kLogTag,
                       what, (now - step_ms_) * 0.001);
        }
        step_ms_ = now;
    }
    void total() const {
        const double elapsed = TimeHelper::unixTime_ms() - start_ms_;
        if (elapsed > kSlowStopStep_ms) {
            debugLog.v("%s destructor: VelnoraStatus - TOTAL: %.3f", DeadReckoningProcessingManager::kLogTag,
                       elapsed * 0.001);
        }
    }

  private:
    const double start_ms_;
    double step_ms_;
};

}  // namespace

DeadReckoningProcessingManager::DeadReckoningProcessingManager(
    IDataSourceListeners* dataSources, IDataProcessingListeners* dataProcessingListeners,
    IDataFusionListeners* dataFusionListeners)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<RealTimeStepListener>(channelName(":Step")),
      Observable<IsMovingListener>(channelName(":Moving")),
      Observable<IPlacementChangeListener>(channelName(":Placement")),
      Observable<OnHeadingEstimateListener>(channelName(":Heading")),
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
    const bool propertyChanged = cur_property_id_ != propertyId;

    if (step_detector_ == nullptr)
        step_detector_ = std::make_unique<StepDetectorAdaptiveJerkPace>(data_sources_);
    step_detector_->setOnRawStepDetectedListener(this);
    step_detector_->setIsMovingListener(this);

    // The attitude filter is handed on as a shared, read-only copy: a filter replaced later lives until
    // these parts have let go of it.
    const std::shared_ptr<const IAttitudeTracker> attitude = attitudeTracker();

    if (heading_tracking_controller_ == nullptr) {
        heading_tracking_controller_ = std::make_unique<HeadingTrackingController>(data_sources_);
    }
    heading_tracking_controller_->setAttitudeTracker(attitude);
    heading_tracking_controller_->setHeadingEstimateListener(this);
    if (propertyChanged) heading_tracking_controller_->startProcessing();

    if (mag_field_controller_ == nullptr)
        mag_field_controller_ = std::make_unique<MagFieldController>(data_sources_);
    mag_field_controller_->setOnMagFieldDataReadyListener(this);
    mag_field_controller_->setGeoMagneticInfo(property->getGeoMagneticInfo());
    mag_field_controller_->setAttitudeTracker(attitude);
    if (propertyChanged) mag_field_controller_->startProcessing();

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
    StopTimer timer;
    getExecutor()->stopAndEmptyQueue(false);
    timer.lap("stopping executor");
    if (data_sources_ != nullptr && !data_sources_->isBeingDestroyed()) {
        data_sources_->unRegisterSustainedBackgroundListener(this);
    }
    step_detector_.reset();
    timer.lap("stopping step_detector_");
    heading_tracking_controller_.reset();
    timer.lap("stopping heading_tracking_controller_");
    mag_field_controller_.reset();
    timer.lap("stopping mag_field_controller_");
    std::shared_ptr<IAttitudeTracker> attitude;
    {
        MutexLock lock(partsMutex_);
        attitude = std::move(attitude_tracker_);
    }
    // Released outside the lock: the filter's destructor may wait for its own queue.
    attitude.reset();
    timer.lap("stopping attitude_tracker_");
    cur_property_id_ = -1;
    cur_building_id_ = -1;
    executor_test_.stopAndEmptyQueue(false);
    timer.lap("stopping executor_test_");
    timer.total();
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
    // Fixed order: every part has filled its fields before any listener sees the step.
    if (heading_tracking_controller_ != nullptr) heading_tracking_controller_->onPopulateStepDataEvent(step);
    if (mag_field_controller_ != nullptr) mag_field_controller_->onPopulateStepDataEvent(step);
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

}  // namespace VelnoraCpp
