#pragma once

#include <atomic>
#include <limits>
#include <memory>

#include "engine/data-processing/dead-reckoning/phone-placement/IPopulateStepDataEvent.h"
#include "engine/data-processing/dead-reckoning/phone-placement/OnPoseChangeListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class DeltaGyroHeadingTracker;
class IDataSourceListeners;
class IPlacementChangeListener;
class PhonePositionEstimator;
class PlacementEvent;
class PoseTracker;

// Watches how the user carries the phone. Its pose tracker, live from construction, reports pose
// changes; the controller remembers when the last one was handled and how far the gyro heading turned
// around pose changes, and stamps both onto every new step. It has a slot for a placement classifier
// (PhonePositionEstimator) that stays empty: no classifier is attached, so no placement record is made
// and no placement change is sent.
//
// Time: a pose change counts for the steps whose sample time lies less than 500 ms from the change's
// report time (both on the sample clock); a placement record counts it when it was handled less than
// 500 ms of engine time before the record.
//
// Threads: setters, start, stop and pose changes run on the controller's queue; step population runs on
// the caller's (the dead-reckoning hub's) queue and the record timer on its own thread, which is why the
// values they share are atomics. Any thread may call the public operations.
class PhonePlacementController : public IPopulateStepDataEvent, public OnPoseChangeListener {
  public:
    static constexpr char kLogTag[] = "PhonePlacementController:";

    // Builds the queue, the pose tracker (registered with `dataSourceListeners`, borrowed, may be null)
    // and the record timer, and becomes the tracker's pose-change listener. Created stopped.
    explicit PhonePlacementController(IDataSourceListeners* dataSourceListeners);
    // Stops the queue (discarding pending tasks) and the record timer, then destroys the pose tracker
    // and the classifier slot; logs steps that take more than 100 ms.
    ~PhonePlacementController() override;

    PhonePlacementController(const PhonePlacementController&) = delete;
    PhonePlacementController& operator=(const PhonePlacementController&) = delete;

    // Fills the step's poseChangeDetected and poseChangeDeltaGyro (the pose-change rotation accumulated
    // since the previous step, which is reset). A null step is ignored. Called on the caller's thread.
    void onPopulateStepDataEvent(std::shared_ptr<Step> step) override;
    // Handles one pose change on the queue; a null change is ignored.
    void onPoseChange(std::shared_ptr<const PoseChange> poseChange) override;
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // Passes the listener to an attached classifier; with none attached it is not kept.
    void setPlacementChangeListener(IPlacementChangeListener* listener);
    // Passes the source of the accumulated gyro heading (borrowed) to the pose tracker.
    void setDeltaGyroHeadingTracker(DeltaGyroHeadingTracker* tracker);
    // Start and stop the placement-record timer when developer placement toasts or internal-state
    // recording are on. The pose tracker runs regardless.
    void startProcessing();
    void stopProcessing();

    // A record of the current placement: the classifier's confidence (a default one without a
    // classifier) stamped now (Unix ms), and whether a pose change was handled in the last 500 ms.
    std::shared_ptr<PlacementEvent> getCurPlacementEvent();
    // Start the repeating 500 ms record timer unless it runs (first tick one period after the start) /
    // stop it.
    void startRecordPlacementTimer();
    void stopRecordPlacementTimer();

  private:
    bool recordTimerWanted() const;

    // Built in this order: the queue, the pose tracker, the (always empty) classifier slot, the timer.
    SerialExecutionQueue executor_{kLogTag};
    std::unique_ptr<PoseTracker> poseTracker;
    std::unique_ptr<PhonePositionEstimator> phonePositionEstimate;
    // Sample time (ms) of the last handled pose change's report; minus infinity before the first.
    std::atomic<double> lastPoseChangeTime_ms{-std::numeric_limits<double>::infinity()};
    // Engine Unix time (ms) at which the last pose change was handled; minus infinity before the first.
    std::atomic<double> lastPoseChangeHandledUnix_ms_{-std::numeric_limits<double>::infinity()};
    std::atomic<float> accumulatedPoseDeltaGyro{0.0F};
    const int recordPlacementInterval_ms = 500;
    CallbackTimer recordPlacementTimer;
    std::atomic<bool> beingDestroyed{false};
};

}  // namespace VelnoraCpp
