#pragma once

#include <Eigen/Core>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/StepDetector.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/ButterworthFilter.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDataSourceListeners;
class SensorData;

// Finds steps in the accelerometer and gravity samples of the intake. Each accelerometer sample is
// projected onto the latest gravity direction, the vertical acceleration is low-pass filtered (4th-order
// Butterworth, 2 Hz), and a peak that follows a valley is judged against adaptive means of the jerk
// (rise per second) and of the pace (time between peaks). Accepted and clear-but-unverified swings go to
// the raw-step listener; a 3000 ms timer tells the is-moving listener whether at most one step came in
// the last window (stationary) or more (moving).
//
// Time: everything is measured on the samples' own clocks (the sensor time for periods, the sample's Unix
// milliseconds for the start-up wait and the sampling-rate estimate), never on the wall clock, so a
// replayed stream gives the same steps as a live one. The rate is estimated over the last 3 s of samples;
// a gap of more than a second, or a time that goes backwards, starts the estimate afresh, and a drift of
// more than 10 Hz from the rate the filter was set up for must hold over a fresh window before the filter
// is set up again, so a pause never rebuilds the filter for a wrong rate.
//
// Threads: samples arrive on the intake's thread and are appended to a pending list; one task on the
// detector's queue takes the whole list at a time, so the feed never allocates once the list has grown
// and a busy queue takes samples in batches, in arrival order. All filtering, peak finding and raw-step
// calls run on the queue. The is-moving check runs on the timer's thread.
class StepDetectorAdaptiveJerkPace final : public StepDetector,
                                           private IRawSensorListener,
                                           private ISensorSamplingFreqListener {
  public:
    static constexpr char kLogTag[] = "StepDetectorAdaptiveJerkPace:";

    // The direction of the filtered signal between two samples.
    enum Slope : int32_t {
        RISING = 0,
        NOT_RISING = 1,
    };

    // An extreme of the filtered signal, recorded at the first sample of the new slope.
    class CriticalPoint {
      public:
        CriticalPoint(double sensorTime_ns, double systemTime_ms, float value, StepState kind)
            : sensorTime_ns(sensorTime_ns), systemTime_ms(systemTime_ms), value(value), kind(kind) {}
        CriticalPoint(const CriticalPoint&) = default;
        CriticalPoint& operator=(const CriticalPoint&) = default;
        virtual ~CriticalPoint() = default;

        double sensorTime_ns;
        double systemTime_ms;
        // The filtered vertical acceleration, m/s².
        float value;
        // VALLEY or PEAK.
        StepState kind;
    };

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

    // The accelerometer rate in Hz estimated over the recent samples; 0 while there is no estimate. Any
    // thread.
    float getCurSamplingFreqHz() const { return estimatedRateHz_.load(std::memory_order_relaxed); }

    bool isBeingDestroyed() const override { return is_being_destroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

  private:
    // What the detector keeps of a sample: copied on the feeding thread without allocating.
    struct MotionSample {
        Common::SensorType type;
        double sensorTime_ns;
        double systemTime_ms;
        std::array<float, 3> values;
    };

    // The recent accelerometer sample times (sample Unix milliseconds) over which the rate is
    // estimated: at most kRateWindow_ms of them, in a ring of fixed capacity. Used on the queue only.
    class RateWindow {
      public:
        RateWindow();
        // Adds a sample time; a gap of more than kMaxGap_ms or a time before the newest restarts the
        // window at this time.
        void add(double time_ms);
        // Keeps only the newest time.
        void restart();
        // Samples per second once the window spans kMinSpan_ms (or the ring is full); empty before.
        std::optional<float> rate() const;

      private:
        static constexpr double kRateWindow_ms = 3000.0;
        static constexpr double kMinSpan_ms = 2000.0;
        static constexpr double kMaxGap_ms = 1000.0;
        // Enough for 3 s at 340 Hz; at faster rates the window covers less time, which still estimates.
        static constexpr size_t kCapacity = 1024;

        double at(size_t index) const { return times_[(head_ + index) % kCapacity]; }

        std::vector<double> times_;
        size_t head_ = 0;
        size_t count_ = 0;
    };

    void onRawSensorData(const SensorData& sample) override;
    void onSensorSamplingFreqChange(Common::SensorType type, float rate) override;

    // Task "3": processes every pending sample in order.
    void processPending();
    void processSample(const MotionSample& sample);
    // The initialisation and rate-drift check for one accelerometer sample.
    void checkInitialization(double systemTime_ms);
    // Sets the filter, the buffers and the means up for `rate` (Hz); a rate the filter cannot use (not
    // finite, or not above twice the 2 Hz cut-off) is refused with a log line and changes nothing.
    bool init(float rate);
    void processVerticalAcceleration(float value, double sensorTime_ns, double systemTime_ms);
    StepState validatePotentialStep(const CriticalPoint& peak);
    void onIsMovingTimer();

    // The members the detector's Part names keep their names. Unless marked otherwise they are used only
    // by tasks on `executor_` (after construction and before destruction).
    IDataSourceListeners* const data_sources_;
    OnRawStepDetectedListener* raw_step_listener_ = nullptr;
    // Written on the queue, read by the timer thread.
    std::atomic<IsMovingListener*> is_moving_listener_{nullptr};
    // The latest usable gravity sample (finite, not zero).
    std::optional<Eigen::Vector3f> last_gravity_;
    bool is_initialized_ = false;
    const float init_duration_s_ = 3.0F;
    // Unix milliseconds (sample clock) of the first accelerometer sample; 0 = not yet seen.
    double init_start_ms_ = 0.0;
    uint32_t acc_sample_count_ = 0;
    float cur_sampling_freq_hz_ = 0.0F;
    const float initial_step_period_ns_ = 400000000.0F;
    const int32_t period_buffer_size_ = 20;
    CircularBuffer<float> period_buffer_{period_buffer_size_};
    float mean_step_period_ns_ = initial_step_period_ns_;
    const float initial_jerk_ = 2.5F;
    const int32_t jerk_buffer_size_ = 20;
    CircularBuffer<float> jerk_buffer_{jerk_buffer_size_};
    float mean_jerk_ = initial_jerk_;
    const int32_t is_moving_period_ms_ = 3000;
    // Incremented on the queue, read and cleared by the timer.
    std::atomic<int32_t> steps_in_window_{0};
    const int32_t max_steps_when_stationary_ = 1;
    std::shared_ptr<ButterworthFilter> filter_;
    // The previous filtered value with its sensor time (nanoseconds).
    std::optional<ValTime> prev_sample_;
    std::optional<CriticalPoint> last_peak_;
    std::optional<CriticalPoint> last_valley_;
    std::optional<Slope> prev_slope_;
    std::atomic<bool> is_being_destroyed_{false};

    // Our own state, on the queue: the rate window, whether a drift waits for a fresh window to confirm
    // it, whether an unusable rate was already logged, and the one-value input of the filter.
    RateWindow rateWindow_;
    bool confirmingRateChange_ = false;
    bool unusableRateLogged_ = false;
    std::vector<float> filterInput_ = std::vector<float>(1, 0.0F);
    std::atomic<float> estimatedRateHz_{0.0F};

    // `pendingMutex_` guards `pending_`; the feed holds it only to append one sample, the task only to
    // swap the list with `drained_` (queue only), which hands the capacity back.
    Mutex pendingMutex_;
    std::vector<MotionSample> pending_ VL_GUARDED_BY(pendingMutex_);
    std::vector<MotionSample> drained_;

    // Declared last: the destructor stops them explicitly before the members above go.
    SerialExecutionQueue executor_{kLogTag};
    CallbackTimer is_moving_timer_;
};

}  // namespace VelnoraCpp
