#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/StepDetectionCore.h"
#include "engine/data-processing/dead-reckoning/StepDetector.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDataSourceListeners;
class SensorData;

// Finds steps in the accelerometer and gravity samples of the intake and tells whether the user walks.
// The algorithm (vertical projection, 2 Hz low-pass, peaks after valleys judged by adaptive jerk and pace
// means, the sampling-rate estimate on the sample clock) is a StepDetectionCore that this detector drives
// on its queue. Accepted and clear-but-unverified swings go to the raw-step listener; a 3000 ms timer,
// started with the first set-up of the filter, tells the is-moving listener whether at most one step came
// in the last window (stationary) or more (moving).
//
// Threads: samples arrive on the intake's thread and are appended to a pending list; one task on the
// detector's queue takes the whole list at a time, so the feed never allocates once the list has grown
// and a busy queue takes samples in batches, in arrival order; the core takes each batch in one call
// (StepDetectionCore::addSamples), unless the internal state is being recorded, which reads the filter
// after every sample. All filtering, peak finding and raw-step calls run on the queue. The is-moving check
// runs on the timer's thread.
class StepDetectorAdaptiveJerkPace final : public StepDetector,
                                           private IRawSensorListener,
                                           private ISensorSamplingFreqListener,
                                           private StepDetectionCore::SampleListener {
  public:
    static constexpr char kLogTag[] = "StepDetectorAdaptiveJerkPace:";

    // The direction of the filtered signal between two samples, and an extreme of it.
    using Slope = StepDetectionCore::Slope;
    using CriticalPoint = StepDetectionCore::CriticalPoint;
    static constexpr Slope RISING = StepDetectionCore::RISING;
    static constexpr Slope NOT_RISING = StepDetectionCore::NOT_RISING;

    // Registers for accelerometer and gravity samples and for rate changes when `dataSources` (borrowed,
    // may be null) is set and not being destroyed.
    explicit StepDetectorAdaptiveJerkPace(IDataSourceListeners* dataSources);
    // Unregisters, stops the queue (dropping its tasks) and the timer; no listener is called afterwards.
    ~StepDetectorAdaptiveJerkPace() override;

    StepDetectorAdaptiveJerkPace(const StepDetectorAdaptiveJerkPace&) = delete;
    StepDetectorAdaptiveJerkPace& operator=(const StepDetectorAdaptiveJerkPace&) = delete;

    // Stored by a task on the queue (tags "1" and "2"), in order with the samples.
    void setOnRawStepDetectedListener(OnRawStepDetectedListener* listener) override;
    void setIsMovingListener(IsMovingListener* listener) override;

    // The accelerometer rate in Hz estimated over the recent samples, as of the last batch of samples the
    // queue processed; 0 while there is no estimate. Any thread.
    float getCurSamplingFreqHz() const { return estimatedRateHz_.load(std::memory_order_relaxed); }

    bool isBeingDestroyed() const override { return is_being_destroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

  private:
    // What the detector keeps of a sample: copied on the feeding thread without allocating.
    using MotionSample = StepDetectionCore::MotionSample;

    void onRawSensorData(const SensorData& sample) override;
    void onSensorSamplingFreqChange(Common::SensorType type, float rate) override;

    // Task "3": processes every pending sample in order.
    void processPending();
    // One sample at a time, for a recorder that reads the filter after each sample.
    void processSample(const MotionSample& sample);
    // What the core tells of the samples (on the queue): the first set-up starts the is-moving timer, a
    // step goes to the window count and the raw-step listener.
    void onFilterSetUp() override;
    void onStep(const StepDetectionCore::Detection& step) override;
    void onIsMovingTimer();

    // Unless marked otherwise these are used only by tasks on `executor_` (after construction and before
    // destruction).
    IDataSourceListeners* const data_sources_;
    OnRawStepDetectedListener* raw_step_listener_ = nullptr;
    // Written on the queue, read by the timer thread.
    std::atomic<IsMovingListener*> is_moving_listener_{nullptr};
    const int32_t is_moving_period_ms_ = 3000;
    // Incremented on the queue, read and cleared by the timer.
    std::atomic<int32_t> steps_in_window_{0};
    const int32_t max_steps_when_stationary_ = 1;
    std::atomic<bool> is_being_destroyed_{false};

    // The algorithm, on the queue, and its rate estimate for any thread. The core starts a cache line of
    // its own: it is written at every sample, and the flag above, which the feed reads at every sample,
    // must not share a line with it.
    alignas(64) StepDetectionCore core_{kLogTag};
    std::atomic<float> estimatedRateHz_{0.0F};

    // A lock held only for a push or a swap of a vector, taken through MutexLock: a contender spins for
    // those few instructions instead of sleeping in the kernel and waking the holder's thread at the
    // unlock.
    class VL_CAPABILITY("mutex") PendingLock {
      public:
        // Inline: the feed takes the lock for every sample, and it is nearly always free.
        void lock() VL_ACQUIRE() {
            if (!held_.exchange(true, std::memory_order_acquire)) return;
            lockContended();
        }
        void unlock() VL_RELEASE() { held_.store(false, std::memory_order_release); }

      private:
        // Spins, then yields, until the holder lets go.
        void lockContended();

        std::atomic<bool> held_{false};
    };

    // `pendingMutex_` guards `pending_`; the feed holds it only to append one sample, the task only to
    // swap the list with `drained_` (queue only), which hands the capacity back. The lock with the list,
    // and `drained_`, start cache lines of their own: the core above writes its line per sample, and a
    // lock sharing it would move between the processors at every sample.
    alignas(64) PendingLock pendingMutex_;
    std::vector<MotionSample> pending_ VL_GUARDED_BY(pendingMutex_);
    alignas(64) std::vector<MotionSample> drained_;

    // Declared last: the destructor stops them explicitly before the members above go.
    SerialExecutionQueue executor_{kLogTag};
    CallbackTimer is_moving_timer_;
};

}  // namespace VelnoraCpp
