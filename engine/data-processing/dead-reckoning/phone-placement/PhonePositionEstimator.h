#pragma once

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data-processing/dead-reckoning/phone-placement/OnPoseChangeListener.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementConfidence.h"
#include "engine/data-processing/dead-reckoning/phone-placement/models/PlacementDetectorCommon.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class IDataSourceListeners;
class IPlacementChangeListener;
class PlacementBufferManager;
class PlacementChange;

// Classifies where the phone is carried (at the ear, in the hand, swinging, in a pocket). Ten times a
// second it computes 26 features from the newest accelerometer, gravity and gyroscope samples and from
// half-second moving statistics, lets each tree of its forest vote for a placement and feeds every vote
// into its placement buffer (PlacementBufferManager), whose decision becomes the current placement.
//
// Features, in this order: 0-2 gravity x, y, z; 3-5 the angles of the accelerometer vector a to the
// planes normal to y, x and z (atan2 of one component and the length of the other two); 6 atan2(a_y,
// a_z); 7 the mean of gyroscope z; 8 the variance of accelerometer z; 9-11 the variances of gravity x,
// y, z; 12-18 the energies (means of squares) of accelerometer x, gravity x, accelerometer y, gravity y,
// accelerometer z, gyroscope z and gravity z; 19 the length of a along gravity; 20-22 a minus gravity;
// 23-25 a over its length. The statistics hold the values of the ticks of the last 500 ms.
//
// Time: a tick is stamped with the newest sample time of the three streams (SensorData::
// getSystemTime_ms), so replayed data classifies in its own clock; a tick with no sample newer than the
// previous tick's does not classify.
//
// Threads: samples arrive on the intake's thread and are copied into tasks; the timer's thread only posts
// the tick task; everything else runs on the estimator's queue, which blocks on the buffer's queue for
// every vote. `getCurPlacement` reads an atomic; `getPlacementConfidence` blocks on the buffer's queue.
// Any thread may call the public operations.
class PhonePositionEstimator : public OnPoseChangeListener, public IRawSensorListener {
  public:
    static constexpr char kLogTag[] = "PhonePositionEstimator:";

    // Builds the queue, the timer, the statistics, the buffer (initialised) and the forest, then
    // registers for accelerometer, gyroscope and gravity samples when `dataSourceListeners` (borrowed,
    // may be null) is given.
    explicit PhonePositionEstimator(IDataSourceListeners* dataSourceListeners);
    // Stops the queue (discarding pending tasks) and the timer, unregisters from the samples and
    // destroys the buffer; logs steps that take more than 100 ms.
    ~PhonePositionEstimator() override;

    PhonePositionEstimator(const PhonePositionEstimator&) = delete;
    PhonePositionEstimator& operator=(const PhonePositionEstimator&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed.load(); }
    // Pose changes are ignored.
    void onPoseChange(std::shared_ptr<const PoseChange> poseChange) override;
    std::string getLogTag() const override { return kLogTag; }
    // Keeps the newest accelerometer, gyroscope and gravity sample (other types and samples with a
    // non-finite value or time are ignored) and starts the classification tick with the first one.
    void onRawSensorData(const SensorData& sample) override;

    // Passes the receiver of placement changes (borrowed) to the buffer. Set it before samples arrive.
    void setPlacementChangeListener(IPlacementChangeListener* listener);
    // The buffered placement code after the last tick.
    int getCurPlacement() const { return curPlacement.load(); }
    // The buffer's placement, state and shares; blocks until the buffer's queue answers.
    PlacementConfidence getPlacementConfidence() const;
    // A new change stamped now (Unix ms) with the current placement.
    std::shared_ptr<PlacementChange> getPlacementChange() const;
    // Which hand holds the phone: not estimated, always 0.
    int detectPhoneHand() const { return 0; }
    // Stores the pointer (borrowed); nothing is sent to it.
    void setOnPoseChangeListener(OnPoseChangeListener* listener) { onPoseChangeListener = listener; }

    // Debug lines: "<tag> Phone Placement: <name>" and "<tag> Pose Change Event, dGyro: <degrees> (deg)".
    void debugLogPhonePlacement(std::shared_ptr<const PlacementChange> change) const;
    void debugLogPoseChangeEvent(std::shared_ptr<const PoseChange> poseChange) const;

  private:
    // Starts the repeating 100 ms tick unless it runs or the estimator is being destroyed (queue only).
    void initTimerIfNecessary(double time_ms);
    // One classification stamped `time_ms` (queue only).
    void processSensorDataEvent(double time_ms);
    // The newest sample time of the three streams; NaN while one is missing.
    double newestSampleTime_ms() const;

    IDataSourceListeners* dataSourceListeners;
    const int timerInterval_ms = 100;
    const int statisticsCapacity = 300;
    const int statisticsWindow_ms = 500;
    const float voteWeight = 1.0F;
    const float dominanceRatio = 3.0F;

    // Queue only.
    std::optional<SensorData> lastAccelerometer;
    std::optional<SensorData> lastGravity;
    std::optional<SensorData> lastGyroscope;
    CenteredMovingAverage<ValTime> gravityXStats;
    CenteredMovingAverage<ValTime> gravityYStats;
    CenteredMovingAverage<ValTime> gravityZStats;
    CenteredMovingAverage<ValTime> accelerometerXStats;
    CenteredMovingAverage<ValTime> accelerometerYStats;
    CenteredMovingAverage<ValTime> accelerometerZStats;
    CenteredMovingAverage<ValTime> gyroscopeZStats;
    double lastTickTime_ms_ = -std::numeric_limits<double>::infinity();

    std::unique_ptr<PlacementBufferManager> mPlacementBufferManager;
    std::atomic<int> curPlacement{0};
    // The forest and the position of each tree in the full forest, in the same order.
    std::vector<std::function<int(const std::vector<float>&)>> trees;
    std::vector<PlacementDetectorCommon::TreeId> treeIds_;
    std::atomic<bool> beingDestroyed{false};
    std::atomic<OnPoseChangeListener*> onPoseChangeListener{nullptr};

    SerialExecutionQueue executor_{kLogTag};
    CallbackTimer mTimer;
};

}  // namespace VelnoraCpp
