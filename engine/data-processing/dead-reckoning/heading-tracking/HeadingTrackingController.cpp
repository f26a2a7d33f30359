#include "engine/data-processing/dead-reckoning/heading-tracking/HeadingTrackingController.h"

#include <cmath>
#include <optional>
#include <utility>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/attitude/AttitudeErrorStateKalmanFilter.h"
#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingEstimate.h"
#include "engine/dev-tools/DeveloperCommon.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSetAttitudeTrackerTaskTag[] = "1";
constexpr char kSetListenerTaskTag[] = "4231";
constexpr char kStartTaskTag[] = "2";
constexpr char kStopTaskTag[] = "3";

}  // namespace

HeadingTrackingController::HeadingTrackingController(IDataSourceListeners* listeners)
    : deltaGyroHeadingTracker_(std::make_shared<DeltaGyroHeadingTracker>(listeners)) {}

HeadingTrackingController::~HeadingTrackingController() {
    debugLog.v("%s destructor", kLogTag);
    beingDestroyed_.store(true);
    // The queue first, so that a start task running now cannot start the timer again after its stop.
    executor_.stopAndEmptyQueue(false);
    deviceHeadingTimer_.stop();
}

void HeadingTrackingController::setAttitudeTracker(std::shared_ptr<const IAttitudeTracker> tracker) {
    executor_.enqueueWork(
        kSetAttitudeTrackerTaskTag,
        [this, tracker = std::move(tracker)]() mutable {
            MutexLock lock(mutex_);
            attitudeTracker_ = std::move(tracker);
        },
        SerialExecutionQueue::CRITICAL);
}

void HeadingTrackingController::setHeadingEstimateListener(OnHeadingEstimateListener* listener) {
    executor_.enqueueWork(
        kSetListenerTaskTag,
        [this, listener] {
            MutexLock lock(mutex_);
            headingEstimateListener_ = listener;
        },
        SerialExecutionQueue::CRITICAL);
}

void HeadingTrackingController::startProcessing() {
    executor_.enqueueWork(
        kStartTaskTag,
        [this] {
            deltaGyroHeadingTracker_->startProcessing();
            startDeviceHeadingTimer();
        },
        SerialExecutionQueue::CRITICAL);
}

void HeadingTrackingController::stopProcessing() {
    executor_.enqueueWork(
        kStopTaskTag,
        [this] {
            deltaGyroHeadingTracker_->stopProcessing();
            stopDeviceHeadingTimer();
        },
        SerialExecutionQueue::CRITICAL);
}

void HeadingTrackingController::startDeviceHeadingTimer() {
    if (deviceHeadingTimer_.isRunning()) return;
    deviceHeadingTimer_.start(
        kDeviceHeadingTimerInterval_ms, [this] { onDeviceHeadingTimer(); }, false);
}

void HeadingTrackingController::stopDeviceHeadingTimer() { deviceHeadingTimer_.stop(); }

double HeadingTrackingController::tickTime_ms() const {
    // The filter's time stamps are sample times; comparing them with the latest sample's time rather than
    // the wall clock gives replayed data the same result as live data.
    const double latest = deltaGyroHeadingTracker_->getLatestSampleTime_ms();
    return latest > 0.0 ? latest : TimeHelper::unixTime_ms();
}

void HeadingTrackingController::onDeviceHeadingTimer() {
    if (beingDestroyed_.load()) return;
    std::shared_ptr<const IAttitudeTracker> tracker;
    OnHeadingEstimateListener* listener = nullptr;
    {
        MutexLock lock(mutex_);
        tracker = attitudeTracker_;
        listener = headingEstimateListener_;
    }
    if (tracker == nullptr) return;

    const double now = tickTime_ms();
    const bool disturbed = now - tracker->getLastMagneticDisturbanceTimestamp_ms() < kMagDisturbanceWindow_ms;
    isMagDisturbed_.store(disturbed);
    const float heading = tracker->getPhoneHeading();
    const float headingStd = tracker->getPhoneHeadingStd();
    // Every tick is kept for the steps, one whose heading is not a number too: a step after it keeps the
    // last usable heading.
    const double tickedAt_ms = TimeHelper::unixTime_ms();
    ticks_.add(tickedAt_ms, TickRecord{tickedAt_ms, tracker, IAttitudeTracker::Heading{heading, headingStd}});
    if (!std::isfinite(heading) || !std::isfinite(headingStd)) {
        // Steps and listeners keep the last usable heading; the log says so once per such stretch.
        if (!unusableHeadingReported_.exchange(true)) {
            debugLog.e("%s attitude heading is not a number (%f, %f); ticks skipped", kLogTag,
                       static_cast<double>(heading), static_cast<double>(headingStd));
        }
        return;
    }
    unusableHeadingReported_.store(false);
    phoneHeading_.store(heading);
    phoneHeadingStd_.store(headingStd);

    const auto recordEstimate =
        std::make_shared<const HeadingEstimate>(PHONE_HEADING_CORRECTED, heading, headingStd, false);
    if (listener != nullptr && !listener->isBeingDestroyed()) {
        listener->onHeadingEstimate(
            std::make_shared<const HeadingEstimate>(PHONE_HEADING, heading, headingStd, false));
    }
    if (AlgorithmParams::record_cpp_internal_state.load()) {
        CppInternalStateManager* recorder = CppInternalStateManager::getInstance();
        recorder->addBearingEvent(now, DeveloperCommon::DEVICE_HEADING, recordEstimate, disturbed);
        // The filter's own state goes with it when the tracker is the error-state filter; another tracker
        // has no such state to record.
        if (const auto eskf = std::dynamic_pointer_cast<const AttitudeErrorStateKalmanFilter>(tracker)) {
            const std::shared_ptr<const Quaternion<float>> quaternion = eskf->getPhoneQuaternion();
            recorder->addESKFEvent(
                now, quaternion.get(), eskf->getPhoneNED_plusY(), eskf->getPhoneNED_minusZ(), heading,
                eskf->getPrevMagDip(), eskf->getPrevMagIntensity(), 0.0,
                eskf->getLastMagHeadingUpdateTimestamp_ms(), eskf->getLastMagneticDisturbanceTimestamp_ms());
        }
    }
}

IAttitudeTracker::Heading HeadingTrackingController::headingForStepAt(double stepTime_ms) {
    // The latest tick at or before the step's time: one that came later was not there when the step was.
    const TickRecord tick = ticks_.upTo(stepTime_ms);
    IAttitudeTracker::Heading heading = tick.read;
    if (const std::shared_ptr<const IAttitudeTracker> tracker = tick.tracker.lock()) {
        // What the tick would have read had the filter taken exactly the samples up to it.
        if (const std::optional<IAttitudeTracker::Heading> upTo =
                tracker->getPhoneHeadingUpTo(tick.time_ms)) {
            heading = *upTo;
        }
    }
    MutexLock lock(stepMutex_);
    if (!std::isfinite(heading.heading) || !std::isfinite(heading.headingStd)) return lastStepHeading_;
    lastStepHeading_ = heading;
    return heading;
}

void HeadingTrackingController::onPopulateStepDataEvent(std::shared_ptr<Step> step) {
    if (step == nullptr) return;
    const double stepTime_ms = step->unixTime_ms;
    if (std::isfinite(stepTime_ms) && stepTime_ms > 0.0) {
        const IAttitudeTracker::Heading heading = headingForStepAt(stepTime_ms);
        step->eskfHeading = std::make_shared<const HeadingData>(heading.heading, heading.headingStd);
    } else {
        step->eskfHeading =
            std::make_shared<const HeadingData>(phoneHeading_.load(), phoneHeadingStd_.load());
    }
    const std::shared_ptr<DeltaGyroHeadingTracker::GyroHeadingEstimates> estimates =
        deltaGyroHeadingTracker_->getHeadingEstimatesForStep(stepTime_ms);
    if (estimates == nullptr) return;
    if (estimates->deltaHeading != nullptr) step->deltaGyro = *estimates->deltaHeading;
    if (estimates->smoothedHeading != nullptr) step->gyroHeading = *estimates->smoothedHeading;
}

}  // namespace VelnoraCpp
