#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/phone-placement/PoseTracker.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/TimeMeanVar.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class IDataSourceListeners;
class PoseChange;
class SensorData;

// Detects pose changes: large turns of the phone seen in the gravity vector. Once a second it compares
// the one-second mean of each gravity axis with the mean at the previous tick; an axis whose mean moved
// by more than 2 m/s² and by more than 40 % of the previous mean's magnitude marks a pose change. A
// change is reported one tick after the tick that detected it, stamped with the mean sample time of the
// detecting window and carrying the gyro heading change around it; while the change goes on one more
// report per tick follows with the same stamp and that tick's heading change alone.
//
// Time: the windows, stamps and report times are sample times (SensorData::getSystemTime_ms); the tick
// runs on the engine clock.
//
// Threads: samples arrive on the intake's thread and are copied into tasks; the tick timer's thread only
// posts the pose check; everything else runs on the tracker's queue. The pose check blocks on the
// delta-gyro tracker's queue and calls the pose-change listener on this queue. The setters post tasks;
// any thread may call them.
class PoseTrackerPerAxisPercentChange : public PoseTracker, public IRawSensorListener {
  public:
    static constexpr char kLogTag[] = "PoseTrackerPerAxisPercentChange:";

    // Registers for gravity samples when `dataSourceListeners` (borrowed, may be null) is given; the tick
    // starts with the first gravity sample.
    explicit PoseTrackerPerAxisPercentChange(IDataSourceListeners* dataSourceListeners);
    // Unregisters, stops the queue (discarding pending tasks) and the tick (waiting for a running one),
    // and drops a pending change.
    ~PoseTrackerPerAxisPercentChange() override;

    PoseTrackerPerAxisPercentChange(const PoseTrackerPerAxisPercentChange&) = delete;
    PoseTrackerPerAxisPercentChange& operator=(const PoseTrackerPerAxisPercentChange&) = delete;

    void setOnPoseChangeListener(OnPoseChangeListener* listener) override;
    void setDeltaGyroHeadingTracker(DeltaGyroHeadingTracker* tracker) override;
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    std::string getLogTag() const override { return kLogTag; }
    // Takes gravity samples with three finite values, not all 0, and a finite time; ignores the rest.
    void onRawSensorData(const SensorData& sample) override;

  private:
    // Starts the tick if needed, then posts the axis update (queue only).
    void ProcessGravity(const SensorData& sample);
    // Posts the pose check.
    void detectPoseChange();
    // The pose check (queue only).
    void checkPose();

    IDataSourceListeners* dataSourceListeners;
    const int window_ms = 1000;
    const int bufferSize = 300;
    const float minAbsoluteChange = 2.0F;
    const float minRelativeChange = 0.4F;

    // Queue only.
    OnPoseChangeListener* onPoseChangeListener = nullptr;
    DeltaGyroHeadingTracker* deltaGyroHeadingTracker = nullptr;
    std::array<CircularBuffer<ValTime>, 3> gravityBuffers;
    std::array<TimeMeanVar, 3> gravityMeanVars;
    std::array<std::optional<float>, 3> prevGravityMeans;
    float lastDeltaGyro = 0.0F;
    float lastGyroHeading = 0.0F;
    bool isInitialised = false;
    std::shared_ptr<PoseChange> pendingPoseChange;

    std::atomic<bool> beingDestroyed{false};
    SerialExecutionQueue executor_{kLogTag};
    CallbackTimer poseCheckTimer;
};

}  // namespace VelnoraCpp
