#include "engine/data-processing/dead-reckoning/StepDetectorAdaptiveJerkPace.h"

#include <thread>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/OnRawStepDetectedListener.h"
#include "engine/data-processing/dead-reckoning/StepRaw.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Prefetch.h"

namespace VelnoraCpp {

namespace {

constexpr char kSetRawStepListenerTag[] = "1";
constexpr char kSetIsMovingListenerTag[] = "2";
constexpr char kSampleTaskTag[] = "3";

// How many samples ahead of the one it appends the feed asks for the pending list's memory. The list
// reuses the memory the queue has just read, so each of its cache lines must come back from the queue's
// processor; the lock taken for the next sample waits for the line being written, so without this each
// sample waits for one such transfer. Eight lines ahead is more than a transfer takes at the feed's pace.
constexpr size_t kPrefetchAhead = 16;

}  // namespace

void StepDetectorAdaptiveJerkPace::PendingLock::lockContended() {
    for (;;) {
        // A holder that was preempted gets the processor back after a short spin.
        for (int round = 0; held_.load(std::memory_order_relaxed); ++round) {
            if (round >= 100) {
                std::this_thread::yield();
                continue;
            }
            cpuRelax();
        }
        if (!held_.exchange(true, std::memory_order_acquire)) return;
    }
}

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
    // The first three values, a missing one as 0, as SensorData::getVector reads them for these types;
    // read here without the call, since the feed runs at the sample rate.
    const std::vector<float>& values = sample.getValues();
    const size_t count = values.size();
    const MotionSample copy{
        sample.getSensorTime_ns(),
        sample.getSystemTime_ms(),
        {count > 0 ? values[0] : 0.0F, count > 1 ? values[1] : 0.0F, count > 2 ? values[2] : 0.0F},
        type};
    bool postTask = false;
    {
        MutexLock lock(pendingMutex_);
        postTask = pending_.empty();
        const size_t ahead = pending_.size() + kPrefetchAhead;
        if (ahead < pending_.capacity()) prefetchForWrite(pending_.data() + ahead);
        pending_.push_back(copy);
    }
    // A task is pending or running for any sample already in the list; it takes this one too.
    if (postTask) {
        executor_.enqueueBatched(kSampleTaskTag, [this]() { processPending(); });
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
    if (AlgorithmParams::record_cpp_internal_state.load(std::memory_order_relaxed)) {
        for (const MotionSample& sample : drained_) processSample(sample);
    } else {
        core_.addSamples(drained_.data(), drained_.size(), *this);
    }
    drained_.clear();
    estimatedRateHz_.store(core_.getCurSamplingFreqHz(), std::memory_order_relaxed);
}

void StepDetectorAdaptiveJerkPace::processSample(const MotionSample& sample) {
    if (sample.type == Common::GRAVITY) {
        core_.addGravity(sample.values);
        return;
    }
    const StepDetectionCore::Outcome outcome =
        core_.addAccelerometer(sample.sensorTime_ns, sample.systemTime_ms, sample.values);
    if (outcome.setUp) onFilterSetUp();
    if (outcome.filtered && AlgorithmParams::record_cpp_internal_state.load(std::memory_order_relaxed)) {
        CppInternalStateManager::getInstance()->onVerticalAccelerometerFiltering(sample.systemTime_ms,
                                                                                 core_.filter());
    }
    if (outcome.step.has_value()) onStep(*outcome.step);
}

void StepDetectorAdaptiveJerkPace::onFilterSetUp() {
    if (is_moving_timer_.isRunning()) return;
    is_moving_timer_.start(
        is_moving_period_ms_, [this]() { onIsMovingTimer(); }, false);
}

void StepDetectorAdaptiveJerkPace::onStep(const StepDetectionCore::Detection& step) {
    steps_in_window_.fetch_add(1);
    if (raw_step_listener_ != nullptr) {
        raw_step_listener_->onRawStepDetected(
            std::make_shared<const StepRaw>(step.peak, step.valley, step.time_ms, step.verified));
    }
}

void StepDetectorAdaptiveJerkPace::onIsMovingTimer() {
    const int32_t steps = steps_in_window_.exchange(0);
    IsMovingListener* listener = is_moving_listener_.load();
    if (listener != nullptr) listener->onIsUserMovingUpdate(steps <= max_steps_when_stationary_);
}

}  // namespace VelnoraCpp
