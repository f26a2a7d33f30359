#include "engine/data-processing/dead-reckoning/phone-placement/PhonePlacementController.h"

#include <cmath>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/phone-placement/PhonePositionEstimator.h"
#include "engine/data-processing/dead-reckoning/phone-placement/PoseTrackerPerAxisPercentChange.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementConfidence.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementEvent.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TeardownTimer.h"
#include "engine/utils/tools/TimeHelper.h"

// Design: `poseTracker` and `phonePositionEstimate` are set in the constructor and released only by the
// destructor, after the queue and the record timer have stopped, so every task and tick may use them.
// The pose-change times and the accumulated rotation are atomics shared by the queue (writer), the
// hub's queue (step population) and the record timer (readers); the step population takes the
// accumulated rotation and resets it in one exchange, so a pose change lands on exactly one step.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSetListenerTaskTag[] = "241";
constexpr char kSetHeadingTrackerTaskTag[] = "1235";
constexpr char kStartTaskTag[] = "2";
constexpr char kStopTaskTag[] = "3";
constexpr char kPoseChangeTaskTag[] = "7654";

constexpr double kPoseChangeFlag_ms = 500.0;

}  // namespace

PhonePlacementController::PhonePlacementController(IDataSourceListeners* dataSourceListeners)
    : poseTracker(std::make_unique<PoseTrackerPerAxisPercentChange>(dataSourceListeners)) {
    poseTracker->setOnPoseChangeListener(this);
}

PhonePlacementController::~PhonePlacementController() {
    beingDestroyed = true;
    debugLog.v("%s destructor", kLogTag);
    TeardownTimer teardown(kLogTag);
    executor_.stopAndEmptyQueue(false);
    teardown.step("stopping executor_");
    recordPlacementTimer.stop();
    teardown.step("stopping recordPlacementTimer");
    poseTracker.reset();
    teardown.step("stopping poseTracker");
    phonePositionEstimate.reset();
    teardown.step("stopping phonePositionEstimate");
}

void PhonePlacementController::setPlacementChangeListener(IPlacementChangeListener* listener) {
    executor_.enqueueWork(
        kSetListenerTaskTag,
        [this, listener] {
            if (phonePositionEstimate) phonePositionEstimate->setPlacementChangeListener(listener);
        },
        SerialExecutionQueue::CRITICAL);
}

void PhonePlacementController::setDeltaGyroHeadingTracker(DeltaGyroHeadingTracker* tracker) {
    executor_.enqueueWork(
        kSetHeadingTrackerTaskTag, [this, tracker] { poseTracker->setDeltaGyroHeadingTracker(tracker); },
        SerialExecutionQueue::CRITICAL);
}

bool PhonePlacementController::recordTimerWanted() const {
    return DeveloperParams::toast_phone_placement || AlgorithmParams::record_cpp_internal_state.load();
}

void PhonePlacementController::startProcessing() {
    executor_.enqueueWork(
        kStartTaskTag,
        [this] {
            if (recordTimerWanted()) startRecordPlacementTimer();
        },
        SerialExecutionQueue::CRITICAL);
}

void PhonePlacementController::stopProcessing() {
    executor_.enqueueWork(
        kStopTaskTag,
        [this] {
            if (recordTimerWanted()) stopRecordPlacementTimer();
        },
        SerialExecutionQueue::CRITICAL);
}

void PhonePlacementController::onPoseChange(std::shared_ptr<const PoseChange> poseChange) {
    if (!poseChange) return;
    executor_.enqueueWork(
        kPoseChangeTaskTag,
        [this, poseChange] {
            lastPoseChangeTime_ms = poseChange->getReportTime_ms();
            lastPoseChangeHandledUnix_ms_ = TimeHelper::unixTime_ms();
            if (phonePositionEstimate) phonePositionEstimate->onPoseChange(poseChange);
            const std::optional<float> delta = poseChange->getDeltaGyroChange();
            if (delta && std::isfinite(*delta)) accumulatedPoseDeltaGyro.fetch_add(*delta);
        },
        SerialExecutionQueue::CRITICAL);
}

void PhonePlacementController::onPopulateStepDataEvent(std::shared_ptr<Step> step) {
    if (!step) return;
    // Both on the sample clock; false before the first pose change (an infinite distance) and for a
    // step without a usable time (NaN).
    step->poseChangeDetected =
        std::fabs(step->unixTime_ms - lastPoseChangeTime_ms.load()) < kPoseChangeFlag_ms;
    step->poseChangeDeltaGyro = static_cast<double>(accumulatedPoseDeltaGyro.exchange(0.0F));
}

std::shared_ptr<PlacementEvent> PhonePlacementController::getCurPlacementEvent() {
    const double now_ms = TimeHelper::unixTime_ms();
    const PlacementConfidence confidence =
        phonePositionEstimate ? phonePositionEstimate->getPlacementConfidence() : PlacementConfidence();
    auto event = std::make_shared<PlacementEvent>();
    event->timestamp_ms = now_ms;
    event->placement = confidence.placement;
    event->confidence = confidence.confidence;
    event->confidenceMap = confidence.confidenceMap;
    event->bufferState = confidence.bufferState;
    event->detectedPoseChange = now_ms - lastPoseChangeHandledUnix_ms_.load() < kPoseChangeFlag_ms;
    return event;
}

void PhonePlacementController::startRecordPlacementTimer() {
    if (recordPlacementTimer.isRunning()) return;
    recordPlacementTimer.start(
        recordPlacementInterval_ms,
        [this] {
            if (!phonePositionEstimate) return;
            const std::shared_ptr<PlacementEvent> event = getCurPlacementEvent();
            if (AlgorithmParams::record_cpp_internal_state.load()) {
                CppInternalStateManager::getInstance()->addPlacementEvent(event);
            }
        },
        false);
}

void PhonePlacementController::stopRecordPlacementTimer() { recordPlacementTimer.stop(); }

}  // namespace VelnoraCpp
