#include "engine/data-processing/dead-reckoning/StepDetectionCore.h"

#include <algorithm>
#include <cmath>

#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// The rate drift (Hz) that sets the filter up again.
constexpr float kMaxRateDrift_hz = 10.0F;
// The filter needs a rate above twice its 2 Hz cut-off.
constexpr float kMinUsableRate_hz = 4.0F;
// The most vertical accelerations addSamples collects before it filters them: the collection stays in the
// first-level cache however long the list of samples is.
constexpr size_t kMaxCollected = 256;
// Below this length a gravity vector gives no direction.
constexpr float kMinGravityNorm_mps2 = 1e-3F;

// Whether all three values are finite, with one branch: x - x is +0 for every finite x and NaN for an
// infinity or a NaN, and a NaN anywhere makes the sum a NaN.
bool allFinite(const std::array<float, 3>& values) {
    return (values[0] - values[0]) + (values[1] - values[1]) + (values[2] - values[2]) == 0.0F;
}

}  // namespace

// The steps every sample takes, on the paths of both addAccelerometer and addSamples: inlined into each,
// since a call per step made the per-sample path take 1.7 times as long.
#if defined(__GNUC__)
#define VELNORA_SAMPLE_STEP __attribute__((always_inline)) inline
#else
#define VELNORA_SAMPLE_STEP inline
#endif

// ---- RateWindow

void StepDetectionCore::RateWindow::restart() {
    if (count_ == 0) return;
    head_ = (head_ + count_ - 1) & kMask;
    count_ = 1;
}

std::optional<float> StepDetectionCore::RateWindow::rate() const {
    if (count_ < 2) return std::nullopt;
    const double span_ms = at(count_ - 1) - at(0);
    if (!(span_ms > 0.0) || (span_ms < kMinSpan_ms && count_ < kCapacity)) return std::nullopt;
    return static_cast<float>(static_cast<double>(count_ - 1) * 1000.0 / span_ms);
}

// ---- StepDetectionCore

StepDetectionCore::StepDetectionCore(const char* logTag) : logTag_(logTag) {}

void StepDetectionCore::addGravity(const std::array<float, 3>& values) { takeGravity(values); }

StepDetectionCore::Outcome StepDetectionCore::addAccelerometer(double sensorTime_ns, double systemTime_ms,
                                                               const std::array<float, 3>& values) {
    Outcome outcome;
    if (!takeSampleTime(sensorTime_ns, systemTime_ms, values)) return outcome;
    if (!isRateSteady()) outcome.setUp = checkInitialization(systemTime_ms);
    const std::optional<float> vertical = verticalAcceleration(values);
    if (!vertical.has_value()) return outcome;
    processVerticalAcceleration(*vertical, sensorTime_ns, systemTime_ms, outcome);
    return outcome;
}

void StepDetectionCore::addSamples(const MotionSample* samples, size_t count, SampleListener& listener) {
    // Room for a whole stretch, written by index: the loop calls nothing that might grow a list.
    if (collectedValues_.size() < kMaxCollected) {
        collectedValues_.resize(kMaxCollected);
        collectedTimes_.resize(kMaxCollected);
        collectedFiltered_.resize(kMaxCollected);
    }
    size_t collected = 0;
    for (size_t i = 0; i < count; ++i) {
        const MotionSample& sample = samples[i];
        if (sample.type == Common::GRAVITY) {
            takeGravity(sample.values);
            continue;
        }
        if (!takeSampleTime(sample.sensorTime_ns, sample.systemTime_ms, sample.values)) continue;
        if (!isRateSteady()) {
            // The check may set the filter up (and log): the samples before it are done first.
            processCollected(collected, listener);
            collected = 0;
            if (checkInitialization(sample.systemTime_ms)) listener.onFilterSetUp();
        }
        const std::optional<float> vertical = verticalAcceleration(sample.values);
        if (!vertical.has_value() || filter_ == nullptr) continue;
        collectedValues_[collected] = *vertical;
        collectedTimes_[collected] = {sample.sensorTime_ns, sample.systemTime_ms};
        if (++collected == kMaxCollected) {
            processCollected(collected, listener);
            collected = 0;
        }
    }
    processCollected(collected, listener);
}

void StepDetectionCore::processCollected(size_t count, SampleListener& listener) {
    size_t next = 0;
    while (next < count) {
        // Held so that a set-up during the examination, which replaces the filter, is seen below.
        const std::shared_ptr<ButterworthFilter> filter = filter_;
        filter->addSingleSamples(collectedValues_.data() + next, collectedFiltered_.data() + next,
                                 count - next);
        while (next < count) {
            next = skipSameSlope(next, count);
            if (next == count) break;
            Outcome outcome;
            examineFiltered(collectedFiltered_[next], collectedValues_[next],
                            collectedTimes_[next].sensorTime_ns, collectedTimes_[next].systemTime_ms,
                            outcome);
            ++next;
            if (outcome.setUp) listener.onFilterSetUp();
            if (outcome.step.has_value()) listener.onStep(*outcome.step);
            // A new filter takes the remaining samples from its fresh history.
            if (filter_ != filter) break;
        }
    }
}

size_t StepDetectionCore::skipSameSlope(size_t from, size_t count) {
    if (!havePrevious_ || !prev_slope_.has_value()) return from;
    // examineFiltered of a finite output that keeps the slope changes nothing but the previous output.
    const bool rising = *prev_slope_ == RISING;
    float previous = prevFiltered_;
    size_t next = from;
    for (; next < count; ++next) {
        const float filtered = collectedFiltered_[next];
        if (!std::isfinite(filtered) || (filtered > previous) != rising) break;
        previous = filtered;
    }
    prevFiltered_ = previous;
    return next;
}

VELNORA_SAMPLE_STEP void StepDetectionCore::takeGravity(const std::array<float, 3>& values) {
    if (!allFinite(values)) return;
    const Eigen::Vector3f gravity(values[0], values[1], values[2]);
    const float norm = gravity.norm();
    if (!(norm > kMinGravityNorm_mps2)) return;
    last_gravity_ = gravity;
    lastGravityNorm_ = norm;
}

VELNORA_SAMPLE_STEP bool StepDetectionCore::takeSampleTime(double sensorTime_ns, double systemTime_ms,
                                                           const std::array<float, 3>& values) {
    // The intake drops non-finite values; samples that reach us another way are dropped here, so that
    // neither the rate nor the filter history can turn to NaN.
    const bool timesFinite = (systemTime_ms - systemTime_ms) + (sensorTime_ns - sensorTime_ns) == 0.0;
    if (!timesFinite || !allFinite(values)) return false;
    ++acc_sample_count_;
    rateWindow_.add(systemTime_ms);
    return true;
}

VELNORA_SAMPLE_STEP bool StepDetectionCore::isRateSteady() {
    // The steady state is decided here without the division of the rate estimate.
    if (!is_initialized_ || !rateWindow_.isClearlyWithin(cur_sampling_freq_hz_, kMaxRateDrift_hz))
        return false;
    confirmingRateChange_ = false;
    return true;
}

VELNORA_SAMPLE_STEP std::optional<float> StepDetectionCore::verticalAcceleration(
    const std::array<float, 3>& values) const {
    if (!is_initialized_ || !last_gravity_.has_value()) return std::nullopt;
    // The component along gravity, (a · g) / |g|, with |g| taken once per gravity sample.
    const Eigen::Vector3f acceleration(values[0], values[1], values[2]);
    const float vertical = last_gravity_->dot(acceleration) / lastGravityNorm_;
    if (!std::isfinite(vertical)) return std::nullopt;
    return vertical;
}

bool StepDetectionCore::checkInitialization(double systemTime_ms) {
    const std::optional<float> rate = rateWindow_.rate();

    if (is_initialized_) {
        if (!rate.has_value()) return false;
        if (std::fabs(*rate - cur_sampling_freq_hz_) <= kMaxRateDrift_hz) {
            confirmingRateChange_ = false;
            return false;
        }
        if (!confirmingRateChange_) {
            // The window may still mix the old rate, or hold a short pause: measure afresh before
            // rebuilding the filter.
            confirmingRateChange_ = true;
            rateWindow_.restart();
            return false;
        }
        confirmingRateChange_ = false;
        return init(*rate);
    }
    // Before the first set-up: the wait starts at the first sample, and again when the sample clock goes
    // backwards (a new replay), so the wait is always measured on one clock.
    if (init_start_ms_ == 0.0 || systemTime_ms < init_start_ms_) {
        debugLog.v("%s Entering initialization mode", logTag_);
        init_start_ms_ = systemTime_ms;
        acc_sample_count_ = 1;
        return false;
    }
    if (systemTime_ms - init_start_ms_ <= static_cast<double>(init_duration_s_) * 1000.0) return false;
    if (!last_gravity_.has_value() || !rate.has_value()) return false;
    if (!init(*rate)) return false;
    is_initialized_ = true;
    return true;
}

bool StepDetectionCore::init(float rate) {
    if (!std::isfinite(rate) || !(rate > kMinUsableRate_hz)) {
        if (!unusableRateLogged_) {
            debugLog.e("%s init: unusable sampling freq %.2f; the filter is not set up", logTag_,
                       static_cast<double>(rate));
            unusableRateLogged_ = true;
        }
        return false;
    }
    unusableRateLogged_ = false;
    debugLog.v("%s Initializing with new sampling freq: %.2f", logTag_, static_cast<double>(rate));
    jerk_buffer_.clear();
    period_buffer_.clear();
    jerk_buffer_.add(initial_jerk_);
    period_buffer_.add(initial_step_period_ns_);
    mean_jerk_ = initial_jerk_;
    mean_step_period_ns_ = initial_step_period_ns_;
    filter_ = std::make_shared<ButterworthFilter>();
    filter_->initialize(rate);
    cur_sampling_freq_hz_ = rate;
    return true;
}

void StepDetectionCore::processVerticalAcceleration(float value, double sensorTime_ns, double systemTime_ms,
                                                    Outcome& outcome) {
    if (filter_ == nullptr) return;
    const float filtered = filter_->addSingleSample(value);
    outcome.filtered = true;
    examineFiltered(filtered, value, sensorTime_ns, systemTime_ms, outcome);
}

VELNORA_SAMPLE_STEP void StepDetectionCore::examineFiltered(float filtered, float value, double sensorTime_ns,
                                                            double systemTime_ms, Outcome& outcome) {
    if (!std::isfinite(filtered)) {
        // Finite samples so large that the filter overflowed: its history would stay non-finite for good
        // and no step would be found again. The filter starts afresh at the current rate, and the swing
        // in progress is dropped.
        if (!overflowLogged_) {
            debugLog.e(
                "%s the filter overflowed on a vertical acceleration of %g; it starts afresh (logged "
                "once until the next step)",
                logTag_, static_cast<double>(value));
            overflowLogged_ = true;
        }
        forgetSwing();
        if (init(cur_sampling_freq_hz_)) outcome.setUp = true;
        return;
    }
    if (havePrevious_) {
        const Slope slope = filtered > prevFiltered_ ? RISING : NOT_RISING;
        if (prev_slope_.has_value() && slope != *prev_slope_) {
            if (slope == RISING) {
                last_valley_.emplace(sensorTime_ns, systemTime_ms, filtered, StepDetector::VALLEY);
            } else {
                const CriticalPoint peak(sensorTime_ns, systemTime_ms, filtered, StepDetector::PEAK);
                if (last_valley_.has_value()) {
                    const StepState verdict = validatePotentialStep(peak, outcome);
                    if (verdict != StepDetector::REJECTED) {
                        outcome.step = Detection{peak.value, last_valley_->value, peak.systemTime_ms,
                                                 verdict == StepDetector::ACCEPTED};
                        overflowLogged_ = false;
                    }
                }
                last_peak_ = peak;
            }
        }
        prev_slope_ = slope;
    }
    prevFiltered_ = filtered;
    havePrevious_ = true;
}

void StepDetectionCore::forgetSwing() {
    havePrevious_ = false;
    prev_slope_.reset();
    last_peak_.reset();
    last_valley_.reset();
}

StepDetectionCore::StepState StepDetectionCore::validatePotentialStep(const CriticalPoint& peak,
                                                                      Outcome& outcome) {
    const float period_ns =
        last_peak_.has_value()
            ? std::max(static_cast<float>(peak.sensorTime_ns - last_peak_->sensorTime_ns), 0.0F)
            : mean_step_period_ns_;
    const float amplitude = peak.value - last_valley_->value;
    // Two finite turning points can still be too far apart for a float; such a swing is no step.
    if (!std::isfinite(amplitude)) return StepDetector::REJECTED;
    const float jerk = amplitude / (period_ns * 1e-9F);
    const bool jerkPasses = (static_cast<double>(jerk) >= 0.5 * static_cast<double>(mean_jerk_) ||
                             static_cast<double>(jerk) >= 2.0 * static_cast<double>(initial_jerk_)) &&
                            jerk > 0.0F;
    const bool periodPasses =
        static_cast<double>(period_ns) >= 0.5 * static_cast<double>(mean_step_period_ns_) &&
        static_cast<double>(period_ns) <= 2.0 * static_cast<double>(mean_step_period_ns_) && period_ns > 0.0F;
    if (!jerkPasses || !periodPasses)
        return amplitude >= 1.0F ? StepDetector::UNVERIFIED : StepDetector::REJECTED;

    jerk_buffer_.add(jerk);
    mean_jerk_ = CircularBuffer<float>::updateBufferMovingAverage(jerk_buffer_, mean_jerk_);
    period_buffer_.add(period_ns);
    mean_step_period_ns_ =
        CircularBuffer<float>::updateBufferMovingAverage(period_buffer_, mean_step_period_ns_);
    if (mean_jerk_ < 0.0F || mean_step_period_ns_ < 0.0F) {
        if (init(cur_sampling_freq_hz_)) outcome.setUp = true;
        return StepDetector::REJECTED;
    }
    return StepDetector::ACCEPTED;
}

}  // namespace VelnoraCpp
