#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"

#include <algorithm>
#include <cmath>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/OnRawStepDetectedListener.h"
#include "engine/data-processing/dead-reckoning/StepRaw.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

constexpr char kSetRawStepListenerTag[] = "1";
constexpr char kSetIsMovingListenerTag[] = "2";
constexpr char kSampleTaskTag[] = "3";

// The rate drift (Hz) that sets the filter up again.
constexpr float kMaxRateDrift_hz = 10.0F;
// The filter needs a rate above twice its 2 Hz cut-off.
constexpr float kMinUsableRate_hz = 4.0F;
// Below this length a gravity vector gives no direction.
constexpr float kMinGravityNorm_mps2 = 1e-3F;

bool allFinite(const std::array<float, 3>& values) {
    return std::isfinite(values[0]) && std::isfinite(values[1]) && std::isfinite(values[2]);
}

}  // namespace

// ---- RateWindow

StepDetectorAdaptiveJerkPace::RateWindow::RateWindow() : times_(kCapacity, 0.0) {}

void StepDetectorAdaptiveJerkPace::RateWindow::add(double time_ms) {
    if (count_ > 0) {
        const double newest = at(count_ - 1);
        if (time_ms < newest || time_ms - newest > kMaxGap_ms) {
            head_ = 0;
            count_ = 0;
        }
    }
    if (count_ == kCapacity) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
    times_[(head_ + count_) % kCapacity] = time_ms;
    ++count_;
    while (count_ > 1 && time_ms - at(0) > kRateWindow_ms) {
        head_ = (head_ + 1) % kCapacity;
        --count_;
    }
}

void StepDetectorAdaptiveJerkPace::RateWindow::restart() {
    if (count_ == 0) return;
    head_ = (head_ + count_ - 1) % kCapacity;
    count_ = 1;
}

std::optional<float> StepDetectorAdaptiveJerkPace::RateWindow::rate() const {
    if (count_ < 2) return std::nullopt;
    const double span_ms = at(count_ - 1) - at(0);
    if (!(span_ms > 0.0) || (span_ms < kMinSpan_ms && count_ < kCapacity)) return std::nullopt;
    return static_cast<float>(static_cast<double>(count_ - 1) * 1000.0 / span_ms);
}

// ---- StepDetectorAdaptiveJerkPace

StepDetectorAdaptiveJerkPace::StepDetectorAdaptiveJerkPace(IDataSourceListeners* dataSources)
    : data_sources_(dataSources) {
    // The pending lists grow to a task's worth of samples once; afterwards the feed does not allocate.
    {
        MutexLock lock(pendingMutex_);
        pending_.reserve(64);
    }
    drained_.reserve(64);
    // Last: samples may arrive on the intake's thread as soon as the registration is made.
    if (data_sources_ != nullptr && !data_sources_->isBeingDestroyed()) {
        data_sources_->registerSensorDataListener(
            SensorDataListeningState::Builder().setListener(this).setAccelerometer().setGravity().build());
        data_sources_->registerSensorDataSourceSamplingFreqListeners(this);
    }
}

StepDetectorAdaptiveJerkPace::~StepDetectorAdaptiveJerkPace() {
    debugLog.v("%s destructor", kLogTag);
    is_being_destroyed_.store(true);
    if (data_sources_ != nullptr && !data_sources_->isBeingDestroyed()) {
        data_sources_->unRegisterSensorDataListener(this);
        data_sources_->unRegisterSensorDataSourceSamplingFreqListeners(this);
    }
    executor_.stopAndEmptyQueue(false);
    init_start_ms_ = 0.0;
    acc_sample_count_ = 0;
    is_initialized_ = false;
    filter_.reset();
    is_moving_timer_.stop();
}

void StepDetectorAdaptiveJerkPace::setOnRawStepDetectedListener(OnRawStepDetectedListener* listener) {
    executor_.enqueueWork(
        kSetRawStepListenerTag, [this, listener]() { raw_step_listener_ = listener; },
        SerialExecutionQueue::CRITICAL);
}

void StepDetectorAdaptiveJerkPace::setIsMovingListener(IsMovingListener* listener) {
    executor_.enqueueWork(
        kSetIsMovingListenerTag, [this, listener]() { is_moving_listener_.store(listener); },
        SerialExecutionQueue::CRITICAL);
}

void StepDetectorAdaptiveJerkPace::onRawSensorData(const SensorData& sample) {
    const Common::SensorType type = sample.getSensorType();
    if (type != Common::ACCELEROMETER && type != Common::GRAVITY) return;
    if (is_being_destroyed_.load(std::memory_order_relaxed)) return;
    const Eigen::Vector3f values = sample.getVector();
    const MotionSample copy{
        type, sample.getSensorTime_ns(), sample.getSystemTime_ms(), {values.x(), values.y(), values.z()}};
    bool postTask = false;
    {
        MutexLock lock(pendingMutex_);
        postTask = pending_.empty();
        pending_.push_back(copy);
    }
    // A task is pending or running for any sample already in the list; it takes this one too.
    if (postTask) {
        executor_.enqueueWork(
            kSampleTaskTag, [this]() { processPending(); }, SerialExecutionQueue::CRITICAL);
    }
}

void StepDetectorAdaptiveJerkPace::onSensorSamplingFreqChange(Common::SensorType type, float rate) {
    debugLog.v("%s onSensorSamplingFreqChange -> %s -> Sampling Freq: %.2f", kLogTag,
               Common::getSensorTypeName(type).c_str(), static_cast<double>(rate));
}

void StepDetectorAdaptiveJerkPace::processPending() {
    {
        MutexLock lock(pendingMutex_);
        drained_.swap(pending_);
    }
    for (const MotionSample& sample : drained_) processSample(sample);
    drained_.clear();
}

void StepDetectorAdaptiveJerkPace::processSample(const MotionSample& sample) {
    // The intake drops non-finite values; samples that reach us another way are dropped here, so that
    // neither the rate, the gravity direction nor the filter history can turn to NaN.
    if (!std::isfinite(sample.systemTime_ms) || !std::isfinite(sample.sensorTime_ns) ||
        !allFinite(sample.values)) {
        return;
    }
    const Eigen::Vector3f values(sample.values[0], sample.values[1], sample.values[2]);
    if (sample.type == Common::GRAVITY) {
        if (values.norm() > kMinGravityNorm_mps2) last_gravity_ = values;
        return;
    }
    ++acc_sample_count_;
    checkInitialization(sample.systemTime_ms);
    if (!is_initialized_ || !last_gravity_.has_value()) return;
    const float vertical = MathCalc::scalarProjection(values, *last_gravity_);
    if (!std::isfinite(vertical)) return;
    processVerticalAcceleration(vertical, sample.sensorTime_ns, sample.systemTime_ms);
}

void StepDetectorAdaptiveJerkPace::checkInitialization(double systemTime_ms) {
    rateWindow_.add(systemTime_ms);
    const std::optional<float> rate = rateWindow_.rate();
    estimatedRateHz_.store(rate.value_or(0.0F), std::memory_order_relaxed);

    if (is_initialized_) {
        if (!rate.has_value()) return;
        if (std::fabs(*rate - cur_sampling_freq_hz_) <= kMaxRateDrift_hz) {
            confirmingRateChange_ = false;
            return;
        }
        if (!confirmingRateChange_) {
            // The window may still mix the old rate, or hold a short pause: measure afresh before
            // rebuilding the filter.
            confirmingRateChange_ = true;
            rateWindow_.restart();
            estimatedRateHz_.store(0.0F, std::memory_order_relaxed);
            return;
        }
        confirmingRateChange_ = false;
        init(*rate);
        return;
    }
    // Before the first set-up: the wait starts at the first sample, and again when the sample clock goes
    // backwards (a new replay), so the wait is always measured on one clock.
    if (init_start_ms_ == 0.0 || systemTime_ms < init_start_ms_) {
        debugLog.v("%s Entering initialization mode", kLogTag);
        init_start_ms_ = systemTime_ms;
        acc_sample_count_ = 1;
        return;
    }
    if (systemTime_ms - init_start_ms_ <= static_cast<double>(init_duration_s_) * 1000.0) return;
    if (!last_gravity_.has_value() || !rate.has_value()) return;
    if (init(*rate)) is_initialized_ = true;
}

bool StepDetectorAdaptiveJerkPace::init(float rate) {
    if (!std::isfinite(rate) || !(rate > kMinUsableRate_hz)) {
        if (!unusableRateLogged_) {
            debugLog.e("%s init: unusable sampling freq %.2f; the filter is not set up", kLogTag,
                       static_cast<double>(rate));
            unusableRateLogged_ = true;
        }
        return false;
    }
    unusableRateLogged_ = false;
    debugLog.v("%s Initializing with new sampling freq: %.2f", kLogTag, static_cast<double>(rate));
    jerk_buffer_.clear();
    period_buffer_.clear();
    jerk_buffer_.add(initial_jerk_);
    period_buffer_.add(initial_step_period_ns_);
    mean_jerk_ = initial_jerk_;
    mean_step_period_ns_ = initial_step_period_ns_;
    filter_ = std::make_shared<ButterworthFilter>();
    filter_->initialize(rate);
    cur_sampling_freq_hz_ = rate;
    if (!is_moving_timer_.isRunning()) {
        is_moving_timer_.start(
            is_moving_period_ms_, [this]() { onIsMovingTimer(); }, false);
    }
    return true;
}

void StepDetectorAdaptiveJerkPace::processVerticalAcceleration(float value, double sensorTime_ns,
                                                               double systemTime_ms) {
    if (filter_ == nullptr) return;
    filterInput_[0] = value;
    filter_->addSample(filterInput_);
    const float filtered = filter_->getLatestOutput(0);
    if (AlgorithmParams::record_cpp_internal_state.load(std::memory_order_relaxed)) {
        CppInternalStateManager::getInstance()->onVerticalAccelerometerFiltering(systemTime_ms, filter_);
    }
    if (prev_sample_.has_value()) {
        const Slope slope = filtered > prev_sample_->getValue() ? RISING : NOT_RISING;
        if (prev_slope_.has_value() && slope != *prev_slope_) {
            if (slope == RISING) {
                last_valley_.emplace(sensorTime_ns, systemTime_ms, filtered, VALLEY);
            } else {
                const CriticalPoint peak(sensorTime_ns, systemTime_ms, filtered, PEAK);
                if (last_valley_.has_value()) {
                    const StepState verdict = validatePotentialStep(peak);
                    if (verdict != REJECTED) {
                        steps_in_window_.fetch_add(1);
                        if (raw_step_listener_ != nullptr) {
                            raw_step_listener_->onRawStepDetected(std::make_shared<const StepRaw>(
                                peak.value, last_valley_->value, peak.systemTime_ms, verdict == ACCEPTED));
                        }
                    }
                }
                last_peak_ = peak;
            }
        }
        prev_slope_ = slope;
    }
    prev_sample_.emplace(filtered, sensorTime_ns);
}

StepDetector::StepState StepDetectorAdaptiveJerkPace::validatePotentialStep(const CriticalPoint& peak) {
    const float period_ns =
        last_peak_.has_value()
            ? std::max(static_cast<float>(peak.sensorTime_ns - last_peak_->sensorTime_ns), 0.0F)
            : mean_step_period_ns_;
    const float amplitude = peak.value - last_valley_->value;
    const float jerk = amplitude / (period_ns * 1e-9F);
    const bool jerkPasses = (static_cast<double>(jerk) >= 0.5 * static_cast<double>(mean_jerk_) ||
                             static_cast<double>(jerk) >= 2.0 * static_cast<double>(initial_jerk_)) &&
                            jerk > 0.0F;
    const bool periodPasses =
        static_cast<double>(period_ns) >= 0.5 * static_cast<double>(mean_step_period_ns_) &&
        static_cast<double>(period_ns) <= 2.0 * static_cast<double>(mean_step_period_ns_) && period_ns > 0.0F;
    if (!jerkPasses || !periodPasses) return amplitude >= 1.0F ? UNVERIFIED : REJECTED;

    jerk_buffer_.add(jerk);
    mean_jerk_ = CircularBuffer<float>::updateBufferMovingAverage(jerk_buffer_, mean_jerk_);
    period_buffer_.add(period_ns);
    mean_step_period_ns_ =
        CircularBuffer<float>::updateBufferMovingAverage(period_buffer_, mean_step_period_ns_);
    if (mean_jerk_ < 0.0F || mean_step_period_ns_ < 0.0F) {
        init(cur_sampling_freq_hz_);
        return REJECTED;
    }
    return ACCEPTED;
}

void StepDetectorAdaptiveJerkPace::onIsMovingTimer() {
    const int32_t steps = steps_in_window_.exchange(0);
    IsMovingListener* listener = is_moving_listener_.load();
    if (listener != nullptr) listener->onIsUserMovingUpdate(steps <= max_steps_when_stationary_);
}

}  // namespace VelnoraCpp
