#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/IHeightChangeEventListener.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class SensorData;

// Finds vertical movements (elevators, escalators, stairs) without a barometer, from the smoothed
// acceleration along smoothed gravity. A movement is two opposite acceleration pulses: a first peak when
// it starts, a plateau of about constant speed, and a second peak of the opposite sign when it stops.
// The tracker smooths the vertical acceleration (3 s, then 1 s), cuts it into monotone gradient segments,
// recognises the first peak, the plateau and the second peak with amplitude and timing tests, and
// integrates the acceleration twice (the velocity's linear drift removed) into a settled height change
// for the height-change listener, with a height spread of −1. While a movement is under way it reports a
// running relative height (the sum of the settled changes plus the movement in progress).
//
// Threads: `onRawSensorData` copies the sample into a task on the tracker's own queue and returns; all
// state is touched only by those tasks, and both listeners are called synchronously from the queue.
// Times are the samples' own times (Unix ms), never the clock, so replayed data gives the same heights.
// A sample with a non-finite value or time, a zero gravity, or an acceleration time that does not move
// forward is dropped.
class AccelerometerDeltaHeightTracker : public DeltaHeightTracker, public IRawSensorListener {
  public:
    static constexpr char kLogTag[] = "AccelerometerDeltaHeightTracker:";

    // Registers for the smoothed accelerometer and smoothed gravity streams when `dataSourceListeners` is
    // set and not being destroyed. The three pointers are borrowed and may be null; they must outlive the
    // tracker.
    AccelerometerDeltaHeightTracker(IDataSourceListeners* dataSourceListeners,
                                    IRelativeHeightChangeListener* relativeHeightChangeListener,
                                    IHeightChangeEventListener* heightChangeEventListener);
    // Unregisters from the intake, then stops the queue, dropping pending samples and waiting for a
    // running one.
    ~AccelerometerDeltaHeightTracker() override;
    AccelerometerDeltaHeightTracker(const AccelerometerDeltaHeightTracker&) = delete;
    AccelerometerDeltaHeightTracker& operator=(const AccelerometerDeltaHeightTracker&) = delete;

    // Always empty: this tracker reports no running transition.
    std::optional<StableHeightChangeEvent> getTransitionStatus() override;
    std::string getLogTag() const override { return kLogTag; }
    // Copies a smoothed accelerometer (1001) or smoothed gravity (1005) sample into a task; other types
    // are ignored.
    void onRawSensorData(const SensorData& sample) override;
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // The tracker's queue, so that callers (tests, owners) can wait until the posted samples are done.
    SerialExecutionQueue& getExecutor() { return queue; }

    // Integration operations on timed values (times in Unix ms, durations in seconds inside), each empty
    // for an empty input.
    // The trapezoid integral from 0 at the first sample's time; the last sample does not enter.
    static std::vector<ValTime> velocity(const std::vector<ValTime>& samples);
    // The last value of the same integral.
    static std::optional<float> heightDifference(const std::vector<ValTime>& samples);
    // Each velocity less `drift` (per second) times its time since the first.
    static std::vector<ValTime> driftCompensation(const std::vector<ValTime>& velocities, float drift);

  private:
    // The sample handling of task "5".
    void processSample(Common::SensorType type, double time_ms, const std::array<float, 3>& values);
    void updatePrevGravity(double time_ms, const std::array<float, 3>& values);
    std::optional<ValTime> getCurrAcceleration(const std::array<ValTime, 3>& acc);
    void resetAfterGap();
    void updateSmoothedVerticalAcceleration(const ValTime& value);
    void updateDeltaHeightEstimate(const ValTime& value);
    void gradientEstimation();
    void examineExtremum(const ValTime& n);
    void onPossibleHeightChangeDetected(const ValTime& n);
    void onStableAccelerationDetected(const ValTime& n);
    void onPeakAccelerationDetected(const ValTime& n);
    void onPossibleTransitionEnd(const ValTime& n);
    void replaceFirstPeakWithSecond(const ValTime& n);
    void transitionVelocity(const std::vector<ValTime>& slice);
    void resetHeightChangeDetection();
    void notifyVerticalStateChange(int32_t movementDirection, const StableHeightChangeEvent& event);
    void notifyStableHeightChange(const StableHeightChangeEvent& event);

    // The history's samples with start_ms <= time <= end_ms, oldest first.
    std::vector<ValTime> historyBetween(double start_ms, double end_ms) const;
    // The history sample nearest in time to `time_ms`, as CenteredMovingAverage::findClosest.
    std::optional<ValTime> historyClosestInTime(double time_ms) const;
    // The history sample within [start_ms, end_ms] whose value is nearest to `target`.
    std::optional<ValTime> historyClosestInValue(double start_ms, double end_ms, float target) const;

    IHeightChangeEventListener* heightChangeEventListener;

    // Configuration, fixed at construction from the nominal accelerometer rate.
    const uint64_t maxSamplingFreq;
    const uint64_t accelerationWindowMs = 3000;
    const uint64_t accelerationWindowSize;
    const uint64_t smoothingWindowMs = 1000;
    const uint64_t smoothingWindowSize;
    const uint64_t historyMs = 120000;
    const uint64_t historySize;
    const uint64_t minPeakSegmentMs = 1800;
    const float peakThreshold = 0.06F;
    const double maxPeakSpanMs = 12000.0;
    const uint64_t minChangeDurationMs = 3000;
    const uint64_t maxSecondPeakDelayMs = 60000;

    // Raw vertical accelerations, their 3-second means, and every smoothed value that entered the
    // gradient test. The history is a plain ring: only its samples are read, never a running mean.
    CenteredMovingAverage<ValTime> verticalAcceleration;
    CenteredMovingAverage<ValTime> smoothedAcceleration;
    CircularBuffer<ValTime> accelerationHistory;
    std::optional<std::array<ValTime, 3>> prevGravity;
    std::vector<ValTime> transitionAcceleration;

    double firstVerticalTime = 0.0;
    ValTime oldestAcc{-1.0F, -1.0};
    ValTime middleAcc{-1.0F, -1.0};
    ValTime newestAcc{-1.0F, -1.0};
    bool windowFull = false;
    int32_t prevGradientDirection = 0;
    int32_t gradientDirection = 0;
    int32_t firstPeakDirection = 0;
    int32_t direction = 0;
    double segmentStart = 0.0;
    double prevSegmentStart = 0.0;
    float baseline = 0.0F;
    float secondBaseline = 0.0F;
    bool possibleHeightChange = false;
    bool secondPeakDetected = false;
    bool stableAccelerationDetected = false;
    bool transitionEnded = false;
    bool integrating = true;
    double firstPeakTime = 0.0;
    double firstPeakEndTime = 0.0;
    float firstPeakAmplitude = 0.0F;
    double secondPeakStart = 0.0;
    double secondPeakTime = 0.0;
    float secondPeakAmplitude = 0.0F;
    double changeStartTime = 0.0;
    double changeEndTime = 0.0;
    float heightEstimate = 0.0F;
    float totalHeight = 0.0F;
    float velocity_ = 0.0F;
    double lastVelocityTime = 0.0;

    std::atomic<bool> beingDestroyed{false};
    // Declared last so that it is built after the state its tasks use.
    SerialExecutionQueue queue;
};

}  // namespace VelnoraCpp
