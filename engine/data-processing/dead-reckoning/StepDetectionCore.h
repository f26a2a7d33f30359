#pragma once

#include <Eigen/Core>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/dead-reckoning/StepDetector.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-types/ButterworthFilter.h"

namespace VelnoraCpp {

// The step-finding algorithm of the adaptive jerk-and-pace detector, without queue, timer or threads:
// each accelerometer sample is projected onto the latest gravity direction, the vertical acceleration is
// low-pass filtered (4th-order Butterworth, 2 Hz), and a peak that follows a valley is judged against
// adaptive means of the jerk (rise per second) and of the pace (time between peaks). The caller is told,
// per sample, whether the filter was set up and whether a step (verified or a clear but unverified swing)
// ended at this sample.
//
// Start-up: nothing is filtered until 3 s of accelerometer samples (sample clock) and a gravity sample
// have come in. Time is measured on the samples' own clocks only (sensor nanoseconds for periods, the
// sample's Unix milliseconds for the start-up wait and the rate), so a replay gives the same steps as a
// live stream. The rate is estimated over the last 3 s of samples; a gap of more than a second, or a time
// that goes backwards, starts the estimate afresh, and a drift of more than 10 Hz from the rate the filter
// was set up for must hold over a fresh window before the filter is set up again.
//
// Samples with a non-finite value or time, and gravity vectors too short to give a direction, are
// dropped. Apart from the set-up (log lines, a new filter) and a step (the adaptive buffers), a sample
// allocates nothing. A plain value: no lock; the owner serialises all calls.
class StepDetectionCore {
  public:
    using StepState = StepDetector::StepState;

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

    // A step that ended at a peak: the filtered values of the peak and of the valley before it (m/s²),
    // the peak sample's Unix milliseconds and whether the swing passed the jerk and pace checks.
    struct Detection {
        float peak;
        float valley;
        double time_ms;
        bool verified;
    };

    // What one accelerometer sample did.
    struct Outcome {
        // The filter was set up (first time or again) for a new rate while handling this sample.
        bool setUp = false;
        // The sample went through the filter; filter() holds its input and output.
        bool filtered = false;
        // The step that ended at this sample, if any.
        std::optional<Detection> step;
    };

    // An accelerometer or gravity sample as addSamples takes it: the sensor time (ns), the Unix
    // milliseconds on the sample clock and the first three values. The type last, so that the sample
    // takes 32 bytes (two to a cache line) without padding.
    struct MotionSample {
        double sensorTime_ns;
        double systemTime_ms;
        std::array<float, 3> values;
        Common::SensorType type;
    };
    static_assert(sizeof(MotionSample) == 32);

    // Told by addSamples, in sample order, what the samples did.
    class SampleListener {
      public:
        virtual ~SampleListener() = default;
        // The filter was set up (first time or again) while handling an accelerometer sample.
        virtual void onFilterSetUp() = 0;
        // A step ended at an accelerometer sample.
        virtual void onStep(const Detection& step) = 0;
    };

    // Log lines carry `logTag` (a string that outlives the core: the owning detector's tag).
    explicit StepDetectionCore(const char* logTag);

    // Takes a gravity sample (m/s², phone axes) as the vertical direction for the accelerometer samples
    // that follow. A non-finite or (near) zero vector is ignored.
    void addGravity(const std::array<float, 3>& values);
    // Takes an accelerometer sample (m/s², phone axes) with its sensor time (ns) and Unix milliseconds
    // on the sample clock.
    Outcome addAccelerometer(double sensorTime_ns, double systemTime_ms, const std::array<float, 3>& values);
    // Takes `count` samples in order, gravity samples as addGravity and every other one as
    // addAccelerometer does, with the same state changes, log lines and results, and tells `listener` of
    // each set-up and step at the point of its sample. The vertical accelerations of a stretch of samples
    // that sets nothing up are filtered together before their peaks are examined.
    void addSamples(const MotionSample* samples, size_t count, SampleListener& listener);

    // The accelerometer rate in Hz estimated over the recent samples; 0 while there is no estimate.
    float getCurSamplingFreqHz() const { return rateWindow_.rate().value_or(0.0F); }
    // Whether the filter has been set up and samples are being examined.
    bool isInitialized() const { return is_initialized_; }
    // The vertical-acceleration filter, null before the first set-up. Shared so that a recorder can read
    // it on the owner's thread; replaced on every set-up.
    const std::shared_ptr<ButterworthFilter>& filter() const { return filter_; }

  private:
    // The recent accelerometer sample times (sample Unix milliseconds) over which the rate is
    // estimated: at most kRateWindow_ms of them, in a ring of fixed capacity.
    class RateWindow {
      public:
        // Adds a sample time; a gap of more than kMaxGap_ms or a time before the newest restarts the
        // window at this time.
        void add(double time_ms) {
            if (count_ > 0) {
                const double newest = at(count_ - 1);
                if (time_ms < newest || time_ms - newest > kMaxGap_ms) {
                    head_ = 0;
                    count_ = 0;
                }
            }
            if (count_ == kCapacity) {
                head_ = (head_ + 1) & kMask;
                --count_;
            }
            times_[(head_ + count_) & kMask] = time_ms;
            ++count_;
            while (count_ > 1 && time_ms - at(0) > kRateWindow_ms) {
                head_ = (head_ + 1) & kMask;
                --count_;
            }
        }
        // Keeps only the newest time.
        void restart();
        // Samples per second once the window spans kMinSpan_ms (or the ring is full); empty before.
        std::optional<float> rate() const;
        // True only when rate() exists and lies clearly (by more than rounding could blur) within
        // `tolerance_hz` of `rate_hz`; false leaves the question to rate(). Needs no division.
        bool isClearlyWithin(float rate_hz, float tolerance_hz) const {
            // 0.01 Hz is far more than the rounding of rate() (a double quotient rounded to single
            // precision) at any rate a phone delivers.
            constexpr double kMargin_hz = 0.01;
            if (count_ < 2) return false;
            const double span_ms = at(count_ - 1) - at(0);
            if (!(span_ms > 0.0) || (span_ms < kMinSpan_ms && count_ < kCapacity)) return false;
            const double samples_x1000 = static_cast<double>(count_ - 1) * 1000.0;
            const double low_hz =
                static_cast<double>(rate_hz) - static_cast<double>(tolerance_hz) + kMargin_hz;
            const double high_hz =
                static_cast<double>(rate_hz) + static_cast<double>(tolerance_hz) - kMargin_hz;
            return samples_x1000 >= low_hz * span_ms && samples_x1000 <= high_hz * span_ms;
        }

      private:
        static constexpr double kRateWindow_ms = 3000.0;
        static constexpr double kMinSpan_ms = 2000.0;
        static constexpr double kMaxGap_ms = 1000.0;
        // Enough for 3 s at 340 Hz; at faster rates the window covers less time, which still estimates.
        // A power of two, so that the ring index is a mask.
        static constexpr size_t kCapacity = 1024;
        static constexpr size_t kMask = kCapacity - 1;

        double at(size_t index) const { return times_[(head_ + index) & kMask]; }

        std::array<double, kCapacity> times_{};
        size_t head_ = 0;
        size_t count_ = 0;
    };

    // The initialisation and rate-drift check for one accelerometer sample whose time the rate window
    // already holds, unless the rate is clearly the one the filter was set up for; true when it set the
    // filter up.
    bool checkInitialization(double systemTime_ms);
    // Sets the filter, the buffers and the means up for `rate` (Hz); a rate the filter cannot use (not
    // finite, or not above twice the 2 Hz cut-off) is refused with a log line and changes nothing.
    bool init(float rate);
    // Forgets the samples and turning points of the swing in progress.
    void forgetSwing();
    // addGravity's work, inlined into addSamples.
    void takeGravity(const std::array<float, 3>& values);
    // The steps of addAccelerometer before the filter: the sample's validity and the rate window
    // (false: the sample is dropped), then whether the rate is clearly the one the filter was set up for.
    bool takeSampleTime(double sensorTime_ns, double systemTime_ms, const std::array<float, 3>& values);
    bool isRateSteady();
    // The vertical acceleration to filter, or empty when the sample is not filtered.
    std::optional<float> verticalAcceleration(const std::array<float, 3>& values) const;
    void processVerticalAcceleration(float value, double sensorTime_ns, double systemTime_ms,
                                     Outcome& outcome);
    // The turning points and steps after the filter gave `filtered` for `value`.
    void examineFiltered(float filtered, float value, double sensorTime_ns, double systemTime_ms,
                         Outcome& outcome);
    // Filters the first `count` vertical accelerations collected by addSamples and examines each output
    // in order, telling `listener`.
    void processCollected(size_t count, SampleListener& listener);
    // Takes the filter outputs from `from` on (before `count`) that continue the slope of the previous
    // output, which is all that examineFiltered would do with them; returns the first one that does not.
    size_t skipSameSlope(size_t from, size_t count);
    StepState validatePotentialStep(const CriticalPoint& peak, Outcome& outcome);

    const char* const logTag_;

    // The latest usable gravity sample (finite, not zero) and its length.
    std::optional<Eigen::Vector3f> last_gravity_;
    float lastGravityNorm_ = 0.0F;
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
    std::shared_ptr<ButterworthFilter> filter_;
    // The previous filtered value, when there is one (a plain pair: it is written at every sample).
    float prevFiltered_ = 0.0F;
    bool havePrevious_ = false;
    std::optional<CriticalPoint> last_peak_;
    std::optional<CriticalPoint> last_valley_;
    std::optional<Slope> prev_slope_;
    // Whether the filter's last overflow was logged (again after the next step).
    bool overflowLogged_ = false;

    // Our own state: the rate window, whether a drift waits for a fresh window to confirm it, and
    // whether an unusable rate was already logged.
    RateWindow rateWindow_;
    bool confirmingRateChange_ = false;
    bool unusableRateLogged_ = false;

    // addSamples' collection of vertical accelerations waiting for the filter, with their sample times
    // and the filter's outputs: kMaxCollected each once addSamples has run, kept for their storage.
    struct SampleTimes {
        double sensorTime_ns;
        double systemTime_ms;
    };
    std::vector<float> collectedValues_;
    std::vector<SampleTimes> collectedTimes_;
    std::vector<float> collectedFiltered_;
};

}  // namespace VelnoraCpp
