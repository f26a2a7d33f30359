#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Common.h"
#include "engine/core/Direction.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/DeltaHeightTracker.h"
#include "engine/data-processing/dead-reckoning/delta_height/IHeightChangeEventListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/models/StableHeightChangeEvent.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafe.h"

namespace VelnoraCpp {

class IDataProcessingListeners;
class IDataSourceListeners;
class SensorData;
class Step;

// Finds vertical movements (stairs, escalators, elevators, ramps) in the barometric pressure: it smooths
// the pressure, reports the height relative to the first smoothed sample, recognises when the pressure
// starts changing steadily and when it settles again, and hands the settled height change to its
// height-change listener (the delta-height controller). It announces the start and end of each movement,
// and keeps the last settled change so that a rejected change can be offered again once the user has
// walked on, or merged with a following change in the same direction.
//
// Pressures in hPa, heights in metres (positive up), times in Unix milliseconds of the samples' system
// clock. Every comparison of times uses that clock (sample and step times), never the wall clock, so a
// replayed recording gives the same heights as live data.
//
// Threads: samples are copied into tasks on the tracker's own queue, where all movement state lives.
// `getTransitionStatus` and the retry check of a step run on that queue too, and their callers wait for
// them. `onRealTimeStep` appends the step time under the step buffer's lock on the caller's thread.
// Listener calls are made synchronously from the queue's thread. The listeners and bundles are borrowed
// and must outlive the tracker. Lifecycle: it listens from construction to destruction.
class BarometerDeltaHeightTracker : public DeltaHeightTracker,
                                    public IRawSensorListener,
                                    public RealTimeStepListener,
                                    public ISensorSamplingFreqListener {
  public:
    static constexpr char kLogTag[] = "BarometerDeltaHeightTracker:";

    // Subscribes, each only when its bundle is present and not being destroyed, to barometer samples and
    // the barometer's sampling rate (and takes the rate already known), and to real-time steps. Every
    // pointer is borrowed and may be null.
    BarometerDeltaHeightTracker(IDataSourceListeners* dataSourceListeners,
                                IRelativeHeightChangeListener* relativeHeightChangeListener,
                                IDataProcessingListeners* dataProcessingListeners,
                                IHeightChangeEventListener* heightChangeEventListener);
    // Unsubscribes, then stops the queue, discarding pending samples and waiting for a running one.
    ~BarometerDeltaHeightTracker() override;

    BarometerDeltaHeightTracker(const BarometerDeltaHeightTracker&) = delete;
    BarometerDeltaHeightTracker& operator=(const BarometerDeltaHeightTracker&) = delete;

    // The movement in progress as if it ended now (it also records its height change as the running one),
    // or nothing outside a confirmed movement. Runs on the tracker's queue; other threads wait for it.
    std::optional<StableHeightChangeEvent> getTransitionStatus() override;
    std::string getLogTag() const override { return kLogTag; }
    // Keeps the step's time; while a rejected change waits for steps, checks on the queue (and waits
    // for it) whether enough steps or time have passed to offer the change again.
    void onRealTimeStep(std::shared_ptr<const Step> step) override;
    // A positive barometer rate sets the largest gap of a stable stretch to three sample periods; a
    // rate that is not positive and finite is logged and ignored. Any thread.
    void onSensorSamplingFreqChange(Common::SensorType type, float frequency) override;
    // Copies a barometer sample into a task on the queue; other sensor types are ignored.
    void onRawSensorData(const SensorData& sample) override;
    bool isBeingDestroyed() const override { return beingDestroyed.load(); }

    // Number of kept step times t with t0 <= t <= t1. Any thread.
    int32_t getNumSteps(double t0, double t1) const;
    // The newest time of the sample clock: the later of the newest barometer sample and the newest step
    // (Unix milliseconds; 0 before either). The "now" of the tracker's waits. Any thread.
    double latestSampleTime() const;

    // Height in metres of a pressure in hPa by the international barometric formula (0 m at 1013.25 hPa).
    static float convertPressureToHeight(float pressure);
    // Height gained going from pressure p1 to pressure p2 (positive when p2 < p1), metres.
    static float convertPressureDifferenceToHeightDifference(float p1, float p2);

  private:
    // maximumSampleTimeMs = three periods of a positive, finite rate.
    void processSamplingFreq(float frequency);

    // --- Queue tasks and their steps (all on the queue's thread).
    void processSample(float pressure, double time_ms);
    void smoothBarometerData();
    void exponentialSmoothing();
    void averageSmoothing();
    void smoothedPressureVariance();
    bool deltaPressure();
    void checkIfInTransition();
    void processSameDirectionDeltaPressure();
    void stableSameDirectionDeltaPressure();
    void unstableSameDirectionDeltaPressure();
    void processChangedDirectionDeltaPressure(Direction direction);
    // While a start is only possible: a moving sample after a pause restarts the candidate here.
    void restartCandidateAfterPause(const ValTime& averaged);
    // The possible start restarts at `averaged`, the newest averaged sample.
    void restartCandidate(const ValTime& averaged);
    void setPossibleTransitionStartTime();
    void addStablePressure(const ValTime& value);
    void clearStableBufferIfNecessary(double time_ms);
    bool validateStableBufferTimeRange(double referenceTime_ms);
    bool estimateStablePressure();
    bool validateDeltaHeightChange();
    float estimateDeltaHeight();
    float transitionPressureStd() const;
    float startTransitionPressureStd(double t0, double t1) const;
    StableHeightChangeEvent getStartTransitionParams();
    bool hasFloorChanged(StableHeightChangeEvent event);
    bool checkPreviousStableTransition(const StableHeightChangeEvent& event);
    void checkPreviousStableTransitionEnd();
    void resetTransition();
    void resetTransitionEnd();
    void recordInternalState(const ValTime& averaged);
    bool notifyVerticalStateChange(Direction direction, const StableHeightChangeEvent& event);
    bool notifyStableHeightChange(const StableHeightChangeEvent& event);

    int32_t getNumStepsAfterTransition(StableHeightChangeEvent event) const;
    static Direction transitionDirection(float deltaPressure);
    float getDeltaHeightStd(float pressureStd) const;
    // Seconds since the first sample, for debug lines.
    double secondsSinceFirstSample(double time_ms) const;

    // Runs `compute` on the queue and returns its result; directly when already on the queue's thread;
    // nothing when the queue no longer runs tasks.
    template <typename Compute>
    auto runOnQueue(const std::string& name, Compute compute) -> std::optional<decltype(compute())>;

    // --- Configuration, fixed at construction.
    const bool debugLogging = false;
    IHeightChangeEventListener* const heightChangeEventListener;
    IDataProcessingListeners* const dataProcessingListeners;
    const float expSmoothingFactor = 0.6F;
    // Reference pressure of the height formula, hPa.
    static constexpr float seaLevelPressure = 1013.25F;
    // Factor of the pressure-difference formula: 44330 / 1013.25^0.19029495 in single precision.
    static const float heightScale;
    const uint64_t stepHistoryMs = 120000;
    // Sized by the step rate (at most about 5 steps per second over the history, with a 10 % margin),
    // not by treating the history's length in milliseconds as a count.
    const uint64_t stepHistoryCapacity = 660;
    const uint64_t maxSamplingFreq;
    const uint64_t smoothingWindowMs = 4000;
    const uint64_t smoothingWindowSize;
    const uint64_t minTransitionDurationMs = 4000;
    const float varianceHistoryMs = 120000.0F;
    const uint64_t varianceHistorySize;
    const uint64_t stableHistoryMs = 120000;
    const uint64_t stableHistorySize;
    const double pressureVarianceThreshold;
    const uint64_t minStableDurationMs = 2000;
    // A possible start whose movement pauses this long (ms) is over: longer than the pauses within one
    // climb (a landing between flights, two small rises merged into one change), far shorter than a level
    // walk between climbs.
    const double candidatePauseMs = 10000.0;
    const float deltaPressureThreshold = 0.01F;
    const uint64_t deltaPressureIntervalMs = 1000;
    const int32_t minStepsAfterTransition = 5;
    const int32_t maxStepWaitMs = 15000;
    const float minFloorChangeHeight = 1.0F;
    const uint64_t maxMergeGapMs = 30000;
    const float heightStdFactor = 0.097F;
    // Written by the rate listener's thread, read by the sample task.
    std::atomic<float> maximumSampleTimeMs{1000.0F};

    // --- Movement state: touched only on the queue's thread (see runOnQueue), so it needs no lock.
    CenteredMovingAverage<ValTime> expSmoothedPressure;
    CenteredMovingAverage<ValTime> averagedPressure;
    CenteredMovingAverage<ValTime> stablePressureBuffer;
    CenteredMovingAverage<ValTime> pressureVarianceHistory;
    double lastInternalStateTime = 0.0;
    ValTime lastRawPressure;
    ValTime pressureVariance;
    std::optional<float> referenceHeight;
    double firstSampleTime = 0.0;
    Direction currentDirection = DIRECTION_HORIZONTAL;
    float lastDeltaPressure = 0.0F;
    float relativeHeight = 0.0F;
    float startDeltaPressure = 0.0F;
    double possibleStartTime = 0.0;
    // Time (ms) of the last moving sample (one-second change of at least the movement threshold) of the
    // possible start; 0 without one.
    double candidateMovementTime = 0.0;
    float startPressure = 0.0F;
    bool startNotificationPending = false;
    bool falseTransition = false;
    double transitionStartTime = 0.0;
    double transitionEndTime = 0.0;
    float preTransitionPressure = 0.0F;
    float postTransitionPressure = 0.0F;
    std::optional<float> startDeltaHeight;
    std::optional<float> endDeltaHeight;
    float stablePressure = 0.0F;
    float previousEventSpeed = 0.0F;
    std::shared_ptr<StableHeightChangeEvent> previousEvent;
    // Written only on the queue; read without it by `onRealTimeStep` to skip the wait when no change
    // waits for steps.
    std::atomic<bool> waitingForSteps{false};
    // Times of the real-time steps, oldest first, under its own reader-writer lock.
    ThreadSafe<CircularBuffer<double>> stepTimestamps;
    // The newest barometer sample time, for the step thread's reading of the sample clock.
    std::atomic<double> lastSampleTime_{0.0};

    std::atomic<bool> beingDestroyed{false};
    // The queue's worker thread, recorded by the constructor's first task.
    std::atomic<std::thread::id> queueThread_{};
    SerialExecutionQueue queue;
};

}  // namespace VelnoraCpp
