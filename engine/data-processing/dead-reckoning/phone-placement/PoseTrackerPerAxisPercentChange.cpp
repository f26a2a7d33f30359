#include "engine/data-processing/dead-reckoning/phone-placement/PoseTrackerPerAxisPercentChange.h"

#include <cmath>

#include "engine/data-processing/dead-reckoning/heading-tracking/DeltaGyroHeadingTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/OnPoseChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PoseChange.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"

// Design: every member but `beingDestroyed` is touched only by tasks of `executor_` (the setters post
// theirs). The tick timer is started by a queue task and stopped by the destructor after the queue has
// stopped, so a late tick only finds a stopped queue. A PoseChange handed to the listener is never
// changed again: a change that goes on continues in a new record.

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kSetListenerTaskTag[] = "4353";
constexpr char kSetHeadingTrackerTaskTag[] = "874";
constexpr char kSampleTaskTag[] = "2";
constexpr char kGravityTaskTag[] = "178";
constexpr char kCheckPoseTaskTag[] = "179";

// Means below this magnitude on every axis mean that no gravity has been seen.
constexpr float kNoGravity = 0.001F;
// A previous mean below this magnitude makes any change a large relative change.
constexpr float kSmallestDivisor = 0.001F;

bool usableGravity(const SensorData& sample) {
    const std::vector<float>& values = sample.getValues();
    if (values.size() != 3 || !std::isfinite(sample.getSystemTime_ms())) return false;
    bool allZero = true;
    for (const float value : values) {
        if (!std::isfinite(value)) return false;
        allZero = allZero && value == 0.0F;
    }
    return !allZero;
}

}  // namespace

PoseTrackerPerAxisPercentChange::PoseTrackerPerAxisPercentChange(IDataSourceListeners* dataSourceListeners)
    : dataSourceListeners(dataSourceListeners),
      gravityBuffers{CircularBuffer<ValTime>(bufferSize), CircularBuffer<ValTime>(bufferSize),
                     CircularBuffer<ValTime>(bufferSize)} {
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->registerSensorDataListener(
            SensorDataListeningState::Builder().setListener(this).setGravity().build());
    }
}

PoseTrackerPerAxisPercentChange::~PoseTrackerPerAxisPercentChange() {
    beingDestroyed = true;
    if (dataSourceListeners != nullptr && !dataSourceListeners->isBeingDestroyed()) {
        dataSourceListeners->unRegisterSensorDataListener(this);
    }
    executor_.stopAndEmptyQueue(false);
    poseCheckTimer.stop();
    pendingPoseChange.reset();
}

void PoseTrackerPerAxisPercentChange::setOnPoseChangeListener(OnPoseChangeListener* listener) {
    executor_.enqueueWork(
        kSetListenerTaskTag, [this, listener] { onPoseChangeListener = listener; },
        SerialExecutionQueue::CRITICAL);
}

void PoseTrackerPerAxisPercentChange::setDeltaGyroHeadingTracker(DeltaGyroHeadingTracker* tracker) {
    executor_.enqueueWork(
        kSetHeadingTrackerTaskTag, [this, tracker] { deltaGyroHeadingTracker = tracker; },
        SerialExecutionQueue::CRITICAL);
}

void PoseTrackerPerAxisPercentChange::onRawSensorData(const SensorData& sample) {
    if (beingDestroyed.load() || sample.getSensorType() != Common::GRAVITY) return;
    if (!usableGravity(sample)) return;
    executor_.enqueueBatched(kSampleTaskTag, [this, sample] { ProcessGravity(sample); });
}

void PoseTrackerPerAxisPercentChange::ProcessGravity(const SensorData& sample) {
    if (!poseCheckTimer.isRunning() && !beingDestroyed.load()) {
        poseCheckTimer.start(
            window_ms, [this] { detectPoseChange(); }, false);
    }
    executor_.enqueueWork(
        kGravityTaskTag,
        [this, sample] {
            const std::vector<float>& values = sample.getValues();
            for (size_t i = 0; i < 3; ++i) {
                gravityBuffers[i].add(ValTime(values[i], sample.getSystemTime_ms()));
                if (const std::shared_ptr<TimeMeanVar> mean =
                        CircularBuffer<ValTime>::updateBufferMovingAverage(gravityBuffers[i],
                                                                           gravityMeanVars[i], window_ms)) {
                    gravityMeanVars[i] = *mean;
                }
            }
        },
        SerialExecutionQueue::CRITICAL);
}

void PoseTrackerPerAxisPercentChange::detectPoseChange() {
    executor_.enqueueWork(
        kCheckPoseTaskTag, [this] { checkPose(); }, SerialExecutionQueue::CRITICAL);
}

void PoseTrackerPerAxisPercentChange::checkPose() {
    std::array<float, 3> means{};
    for (size_t i = 0; i < 3; ++i) means[i] = gravityMeanVars[i].getMean();

    float deltaGyro = 0.0F;
    if (deltaGyroHeadingTracker != nullptr) {
        // Waits for the tracker's queue to integrate the samples posted before.
        const float heading = deltaGyroHeadingTracker->getCurGyroHeading();
        if (std::isfinite(heading)) {
            deltaGyro = heading - lastGyroHeading;
            lastGyroHeading = heading;
        }
    }

    // Magnitudes, so that a phone held upside down (negative means) is tracked like any other pose.
    bool noGravity = true;
    for (const float mean : means) {
        if (!std::isfinite(mean)) return;
        noGravity = noGravity && std::fabs(mean) < kNoGravity;
    }
    if (noGravity) return;

    const double windowTime_ms = gravityMeanVars[0].getTimestamp();
    if (isInitialised) {
        bool moved = false;
        for (size_t i = 0; i < 3; ++i) {
            const float previous = prevGravityMeans[i].value_or(0.0F);
            const float change = std::fabs(means[i] - previous);
            // Relative to the previous mean's magnitude, so that a flip towards positive gravity counts
            // like a flip towards negative gravity.
            const float magnitude = std::fabs(previous);
            const bool relativelyLarge =
                magnitude < kSmallestDivisor || change / magnitude > minRelativeChange;
            moved = moved || (change > minAbsoluteChange && relativelyLarge);
        }
        if (pendingPoseChange) {
            pendingPoseChange->setDeltaGyroChange(pendingPoseChange->getDeltaGyroChange().value_or(0.0F) +
                                                  deltaGyro);
            if (!gravityBuffers[0].empty()) {
                pendingPoseChange->setReportTime_ms(gravityBuffers[0].back().getTimestamp());
            }
            const std::shared_ptr<const PoseChange> report = pendingPoseChange;
            if (onPoseChangeListener != nullptr) onPoseChangeListener->onPoseChange(report);
            if (moved) {
                pendingPoseChange = std::make_shared<PoseChange>(report->getTimestamp_ms());
                pendingPoseChange->setDeltaGyroChange(0.0F);
            } else {
                pendingPoseChange.reset();
            }
        } else if (moved && std::isfinite(windowTime_ms)) {
            // (Sample times far beyond any clock could overflow the window's mean time.)
            pendingPoseChange = std::make_shared<PoseChange>(windowTime_ms);
            pendingPoseChange->setDeltaGyroChange(lastDeltaGyro + deltaGyro);
        }
    }

    for (size_t i = 0; i < 3; ++i) prevGravityMeans[i] = means[i];
    lastDeltaGyro = deltaGyro;
    if (!isInitialised) {
        isInitialised = means[0] != 0.0F && means[1] != 0.0F && means[2] != 0.0F;
    }
}

}  // namespace VelnoraCpp
