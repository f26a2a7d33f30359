#include "engine/data-sources/sensors/SensorDataManager.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

// Tags of the tasks queued here.
constexpr char kAccelerometerCreateTaskTag[] = "3f";
constexpr char kAccelerometerSmoothTaskTag[] = "98432";
constexpr char kGravityCreateTaskTag[] = "3g";
constexpr char kGravitySmoothTaskTag[] = "6321";

// Rate bounds (Hz) and the smoothing window (ms) that size the smoothers.
constexpr uint32_t kAccelerometerRateBound_Hz = 600;
constexpr uint32_t kGravityRateBound_Hz = 300;
constexpr uint32_t kSmoothingWindow_ms = 3000;
constexpr uint32_t kAccelerometerSmootherCapacity = kAccelerometerRateBound_Hz * kSmoothingWindow_ms / 1000;
constexpr uint32_t kGravitySmootherCapacity = kGravityRateBound_Hz * kSmoothingWindow_ms / 1000;

// The rate estimate's period, and the change of a rate that is worth a report.
constexpr int32_t kRatePeriod_ms = 3000;
constexpr float kRateReportThreshold_Hz = 10.0f;
// The rate reported for a barometer that delivers only zeros, and how much later than the last non-zero
// sample the last zero one must be to count as such.
constexpr float kUnusableBarometerRate = -1.0f;
constexpr double kBarometerZeroLead_ms = 10.0;

constexpr char kReleaseSmootherTaskTag[] = "releaseSmoother";

// Samples a smoothed stream holds between the feed and its smoothing task before they go to the overflow
// list: a few seconds at the highest rate, far more than a running smoothing queue falls behind.
constexpr size_t kHandOffRingCapacity = 2048;

bool allFinite(const std::vector<float>& values) {
    for (const float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

}  // namespace

// ---- SensorSmoothing.

SensorDataManager::SensorSmoothing::SensorSmoothing(Common::SensorType smoothedType, uint32_t capacity,
                                                    uint32_t window_ms)
    : smoothedType_(smoothedType),
      x_(capacity, static_cast<float>(window_ms)),
      y_(capacity, static_cast<float>(window_ms)),
      z_(capacity, static_cast<float>(window_ms)),
      window_ms_(static_cast<float>(window_ms)) {}

bool SensorDataManager::SensorSmoothing::smoothSensorTypeMatch(Common::SensorType type) const {
    return (smoothedType_ == Common::SMOOTH_ACCELEROMETER && type == Common::ACCELEROMETER) ||
           (smoothedType_ == Common::SMOOTH_GRAVITY && type == Common::GRAVITY);
}

SensorDataManager::SensorSmoothing::Input::Input(const SensorData& sample) { assign(sample); }

void SensorDataManager::SensorSmoothing::Input::assign(const SensorData& sample) {
    const std::vector<float>& sampleValues = sample.getValues();
    type = sample.getSensorType();
    systemTime_ms = sample.getSystemTime_ms();
    valueCount = sampleValues.size();
    accuracy = sample.getAccuracy();
    for (size_t i = 0; i < values.size(); ++i) values[i] = i < valueCount ? sampleValues[i] : 0.0F;
}

std::optional<SensorData> SensorDataManager::SensorSmoothing::smoothSensorData(const Input& sample) {
    if (!smoothSensorTypeMatch(sample.type) || sample.valueCount == 0) return std::nullopt;
    const double t = sample.systemTime_ms;
    const bool threeComponents = sample.valueCount > 2;
    x_.add(ValTime(sample.values[0], t));
    if (threeComponents) {
        y_.add(ValTime(sample.values[1], t));
        z_.add(ValTime(sample.values[2], t));
    }
    if (t - referenceTime_ms_ < window_ms_) return std::nullopt;

    x_.filterByTime(window_ms_, t, true);
    std::vector<float> means{x_.getAverage().getValue()};
    if (threeComponents) {
        y_.filterByTime(window_ms_, t, true);
        z_.filterByTime(window_ms_, t, true);
        means.push_back(y_.getAverage().getValue());
        means.push_back(z_.getAverage().getValue());
    }
    return SensorData(static_cast<Common::Device>(Current::device_type.load()), smoothedType_, t * 1000000.0,
                      t, std::move(means), SensorData::convertToAccuracyIntByDeviceType(sample.accuracy));
}

// ---- SensorDataManager.

SensorDataManager::SmoothedStream::SmoothedStream(Kind kind, Common::SensorType type, const char* queueName,
                                                  const char* createTaskTag, const char* smoothTaskTag,
                                                  uint32_t capacity)
    : kind(kind),
      type(type),
      queueName(queueName),
      createTaskTag(createTaskTag),
      smoothTaskTag(smoothTaskTag),
      capacity(capacity) {}

SensorDataManager::SensorDataManager(IDataSourceSwigBridge* bridge)
    : SerialExecutionQueueMultiProvider(
          {kExecutorAcc, kExecutorGyro, kExecutorMag, kExecutorGravity, kExecutorBarometer}),
      Observable<ISensorSamplingFreqListener>(kLogTag),
      bridge_(bridge),
      rawListeners_{Observable<IRawSensorListener>(Common::getSensorTypeName(Common::ACCELEROMETER)),
                    Observable<IRawSensorListener>(Common::getSensorTypeName(Common::GYROSCOPE)),
                    Observable<IRawSensorListener>(Common::getSensorTypeName(Common::MAGNETOMETER)),
                    Observable<IRawSensorListener>(Common::getSensorTypeName(Common::GRAVITY)),
                    Observable<IRawSensorListener>(Common::getSensorTypeName(Common::BAROMETER))},
      smoothAccelerometer_(kSmoothAccelerometer, Common::SMOOTH_ACCELEROMETER, kExecutorSmoothAcc,
                           kAccelerometerCreateTaskTag, kAccelerometerSmoothTaskTag,
                           kAccelerometerSmootherCapacity),
      smoothGravity_(kSmoothGravity, Common::SMOOTH_GRAVITY, kExecutorSmoothGravity, kGravityCreateTaskTag,
                     kGravitySmoothTaskTag, kGravitySmootherCapacity) {
    const char* const queueNames[kRawKindCount] = {kExecutorAcc, kExecutorGyro, kExecutorMag,
                                                   kExecutorGravity, kExecutorBarometer};
    for (uint32_t kind = 0; kind < kRawKindCount; ++kind) {
        rawQueues_[kind] = getExecutor(queueNames[kind]);
        desiredPeriods_ms_[kind] = AlgorithmParams::getDesiredSensor_dT_ms(typeOf(static_cast<Kind>(kind)));
    }
}

SensorDataManager::~SensorDataManager() {
    beingDestroyed_.store(true);
    debugLog.v("%s destructor", kLogTag);
    stopProcessing();
}

// Inline: it sits on the path of every sample.
inline std::optional<SensorDataManager::Kind> SensorDataManager::kindOf(Common::SensorType type) {
    switch (type) {
        case Common::ACCELEROMETER:
            return kAccelerometer;
        case Common::GYROSCOPE:
            return kGyroscope;
        case Common::MAGNETOMETER:
            return kMagnetometer;
        case Common::GRAVITY:
            return kGravity;
        case Common::BAROMETER:
            return kBarometer;
        case Common::SMOOTH_ACCELEROMETER:
            return kSmoothAccelerometer;
        case Common::SMOOTH_GRAVITY:
            return kSmoothGravity;
    }
    return std::nullopt;
}

Common::SensorType SensorDataManager::typeOf(Kind kind) {
    constexpr Common::SensorType kTypes[kKindCount] = {
        Common::ACCELEROMETER,  Common::GYROSCOPE, Common::MAGNETOMETER,
        Common::GRAVITY,        Common::BAROMETER, Common::SMOOTH_ACCELEROMETER,
        Common::SMOOTH_GRAVITY,
    };
    return kTypes[kind];
}

SensorDataManager::SmoothedStream* SensorDataManager::streamOf(Common::SensorType type) {
    if (type == Common::SMOOTH_ACCELEROMETER) return &smoothAccelerometer_;
    if (type == Common::SMOOTH_GRAVITY) return &smoothGravity_;
    return nullptr;
}

// ---- Feed.

void SensorDataManager::addSensorData(const SensorData& sample) {
    if (beingDestroyed_.load(std::memory_order_relaxed)) return;
    if (sample.getValues().empty() || !processing_.load(std::memory_order_acquire)) return;
    const Common::SensorType type = sample.getSensorType();
    if (type == Common::BAROMETER && !AlgorithmParams::runBarometer()) return;
    const std::optional<Kind> kind = kindOf(type);
    if (!kind) return;
    // One NaN turn rate would poison every filter downstream for good: such a sample never counts.
    if (!allFinite(sample.getValues())) {
        countNonFinite(*kind, type);
        return;
    }
    // The engine clock's time, not the sample's own: a caller's time stamps (another clock, none at all)
    // must not decide which samples pass nor how the barometer is judged.
    validateAndNotifySensorData(sample, *kind, TimeHelper::unixTime_ms());
}

bool SensorDataManager::validateAndNotifySensorData(const SensorData& sample, Kind kind, double now) {
    Observable<IRawSensorListener>* listeners = nullptr;
    float period_ms = 0.0f;
    switch (kind) {
        case kSmoothAccelerometer:
            listeners = smoothAccelerometer_.published.load(std::memory_order_acquire);
            period_ms = desiredPeriods_ms_[kAccelerometer];
            break;
        case kSmoothGravity:
            listeners = smoothGravity_.published.load(std::memory_order_acquire);
            period_ms = desiredPeriods_ms_[kGravity];
            break;
        default:
            listeners = &rawListeners_[kind];
            period_ms = desiredPeriods_ms_[kind];
            break;
    }
    if (listeners == nullptr) return false;

    KindState& state = kinds_[kind];
    SmoothedStream* const stream = handOffStreamOf(kind);
    bool post = false;
    // The copy lives until the broadcast is over; it is made only for an accepted sample.
    std::optional<SensorData> copy;
    const auto accept = [&]() {
        if (!AlgorithmParams::useTrueSamplingFreqs.load(std::memory_order_relaxed) &&
            !(period_ms < now - state.lastAcceptedTime_ms.load(std::memory_order_relaxed))) {
            return false;
        }
        // The list's lock serialises the writers of the count (see KindState).
        state.acceptedCount.store(state.acceptedCount.load(std::memory_order_relaxed) + 1,
                                  std::memory_order_relaxed);
        state.lastAcceptedTime_ms.store(now, std::memory_order_relaxed);
        if (kind == kBarometer) {
            if (sample.getValues().back() == 0.0f) {
                barometerZeroCount_.fetch_add(1, std::memory_order_relaxed);
                lastZeroBarometerTime_ms_.store(now, std::memory_order_relaxed);
            } else {
                lastNonZeroBarometerTime_ms_.store(now, std::memory_order_relaxed);
            }
        }
        copy.emplace(sample);
        // Under the list's lock, which serialises the pushes of the stream (see `handOffToSmoothing`).
        // Before the broadcast, so that the listeners' calls, not the lock's release, wait for the
        // ring's line to be written; the task is posted after the broadcast.
        if (stream != nullptr) post = handOffToSmoothing(*stream, sample, now);
        return true;
    };
    const bool accepted = listeners->broadcastIf(
        accept, [&copy](IRawSensorListener& listener) { listener.onRawSensorData(*copy); });
    if (post) postSmoothing(*stream);
    return accepted;
}

SensorDataManager::SmoothedStream* SensorDataManager::handOffStreamOf(Kind kind) {
    if (kind == kAccelerometer) return &smoothAccelerometer_;
    if (kind == kGravity) return &smoothGravity_;
    return nullptr;
}

bool SensorDataManager::handOffToSmoothing(SmoothedStream& stream, const SensorData& sample,
                                           double accepted_ms) {
    if (!stream.active.load(std::memory_order_acquire)) return false;
    const auto fill = [&sample, accepted_ms](SensorSmoothing::Input& cell) {
        cell.assign(sample);
        cell.accepted_ms = accepted_ms;
    };
    if (stream.overflowing.load(std::memory_order_acquire) ||
        stream.ring->tryPushSerialised(fill) == MpscRingPush::kFull) {
        MutexLock lock(stream.overflowMutex);
        fill(stream.overflow.emplace_back());
        stream.overflowing.store(true, std::memory_order_release);
    }
    // Only the push that finds the chain ended starts a new one; the others leave their sample to it.
    // The flag changes only under the raw list's lock, so a plain read and write settle it.
    if (stream.scheduled.load(std::memory_order_relaxed)) return false;
    stream.scheduled.store(true, std::memory_order_relaxed);
    return true;
}

void SensorDataManager::takePending(SmoothedStream& stream, std::vector<SensorSmoothing::Input>* into) {
    if (stream.ring == nullptr) return;
    const auto take = [into](const SensorSmoothing::Input& sample) {
        if (into != nullptr) into->push_back(sample);
    };
    stream.ring->drain(take);
    if (!stream.overflowing.load(std::memory_order_acquire)) return;
    MutexLock lock(stream.overflowMutex);
    // A feed claimed its ring samples before it set the flag or saw it set, so draining the ring again
    // under the lock takes all of them before the overflow: the order of each feeding thread holds.
    stream.ring->drain(take);
    if (into != nullptr) into->insert(into->end(), stream.overflow.begin(), stream.overflow.end());
    stream.overflow.clear();
    stream.overflowing.store(false, std::memory_order_release);
}

void SensorDataManager::dropPending(SmoothedStream& stream) {
    MutexLock lock(stream.drainMutex);
    takePending(stream, nullptr);
}

bool SensorDataManager::continueChain(SmoothedStream& stream) {
    MutexLock lock(stream.drainMutex);
    bool pending = true;
    // Under the raw list's lock no push is half done: a push before this look is seen by it, and one
    // after it finds the flag clear and posts.
    rawListeners_[rawKindOf(stream)].runLocked([&stream, &pending]() {
        pending = (stream.ring != nullptr && stream.ring->hasUndrained()) ||
                  stream.overflowing.load(std::memory_order_acquire);
        if (!pending) stream.scheduled.store(false, std::memory_order_relaxed);
    });
    return pending;
}

void SensorDataManager::postSmoothing(SmoothedStream& stream) {
    SmoothedStream* const target = &stream;
    stream.queue.load(std::memory_order_acquire)->enqueueBatched(stream.smoothTaskTag, [this, target] {
        smoothPending(*target);
    });
}

void SensorDataManager::smoothPending(SmoothedStream& stream) {
    {
        MutexLock lock(stream.drainMutex);
        takePending(stream, &stream.drained);
    }
    if (stream.smoother != nullptr) {
        for (const SensorSmoothing::Input& sample : stream.drained) {
            const std::optional<SensorData> smoothed = stream.smoother->smoothSensorData(sample);
            // Gated by when its raw sample came, not by when the smoothing got to it: the smoothing
            // queue takes its samples in batches, and a batch gated by the time it is smoothed would
            // lose all but its first sample to the rate gate.
            if (smoothed) validateAndNotifySensorData(*smoothed, stream.kind, sample.accepted_ms);
        }
    }
    stream.drained.clear();
    // Samples pushed meanwhile, whose feeds did not post, go to the next task of the chain.
    if (continueChain(stream)) postSmoothing(stream);
}

void SensorDataManager::countNonFinite(Kind kind, Common::SensorType type) {
    const std::optional<uint64_t> dropped = kinds_[kind].nonFiniteDrops.count();
    if (!dropped) return;
    debugLog.e("%s addSensorData: dropped %llu %s sample(s) with a non-finite value (NaN or infinity)",
               kLogTag, static_cast<unsigned long long>(*dropped), Common::getSensorTypeName(type).c_str());
}

// ---- Registration.

void SensorDataManager::registerSensorDataListener(const SensorDataListeningState& state) {
    if (beingDestroyed_.load()) return;
    IRawSensorListener* const listener = state.getRawSensorListener();
    if (listener == nullptr) {
        debugLog.e("%s registerSensorDataListener without a listener is ignored", kLogTag);
        return;
    }
    std::string line = std::string(kLogTag) + " registerSensorDataListener " + listener->getLogTag() + " -> ";
    {
        MutexLock lock(controlMutex_);
        if (beingDestroyed_.load()) return;
        for (const Common::SensorType type : state.getSensorTypes()) {
            line += Common::getSensorTypeName(type) + ", ";
            const std::optional<Kind> kind = kindOf(type);
            if (!kind) continue;
            if (*kind < kRawKindCount) {
                rawListeners_[*kind].registerObserver(listener);
            } else {
                addSmoothedListener(*streamOf(type), listener);
            }
        }
    }
    debugLog.v("%s", line.c_str());
}

void SensorDataManager::unRegisterSensorDataListener(IRawSensorListener* listener) {
    if (listener == nullptr || beingDestroyed_.load()) return;
    debugLog.v("%s unRegisterSensorDataListener: %s", kLogTag, listener->getLogTag().c_str());
    MutexLock lock(controlMutex_);
    for (Observable<IRawSensorListener>& listeners : rawListeners_) listeners.unRegisterObserver(listener);
    for (SmoothedStream* stream : {&smoothAccelerometer_, &smoothGravity_}) {
        if (stream->listeners == nullptr) continue;
        const size_t before = stream->listeners->getNumObservers();
        stream->listeners->unRegisterObserver(listener);
        const size_t after = stream->listeners->getNumObservers();
        // Only the departure of the last listener stops the stream: removing a listener that was not
        // there changes nothing.
        if (after < before && after == 0) {
            releaseSmoothing(*stream);
            resetKind(stream->kind);
        }
    }
}

void SensorDataManager::registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) {
    if (beingDestroyed_.load()) return;
    registerObserver(listener);
}

void SensorDataManager::unRegisterSensorDataSourceSamplingFreqListeners(
    ISensorSamplingFreqListener* listener) {
    if (beingDestroyed_.load()) return;
    unRegisterObserver(listener);
}

std::optional<float> SensorDataManager::getSensorSamplingFreq(Common::SensorType type) {
    if (beingDestroyed_.load()) return std::nullopt;
    const std::optional<Kind> kind = kindOf(type);
    if (!kind) return std::nullopt;
    return kinds_[*kind].reportedRate();
}

void SensorDataManager::addSmoothedListener(SmoothedStream& stream, IRawSensorListener* listener) {
    if (stream.listeners == nullptr) {
        stream.listeners =
            std::make_unique<Observable<IRawSensorListener>>(Common::getSensorTypeName(stream.type));
        stream.published.store(stream.listeners.get(), std::memory_order_release);
    }
    stream.listeners->registerObserver(listener);
    activateSmoothing(stream);
}

void SensorDataManager::activateSmoothing(SmoothedStream& stream) {
    SerialExecutionQueue* queue = stream.queue.load();
    if (queue == nullptr) {
        queue = getExecutor(stream.queueName);
        stream.queue.store(queue, std::memory_order_release);
    }
    if (stream.active.load()) return;
    if (stream.ring == nullptr)
        stream.ring = std::make_unique<MpscRing<SensorSmoothing::Input>>(kHandOffRingCapacity);
    // A queue stopped when the stream's last listener left, or by stopProcessing, takes tasks again, so
    // the new smoother is created and smoothed samples flow again.
    queue->start();
    // Samples that a feed pushed after the last release have no task and belong to the old smoother.
    dropPending(stream);
    SmoothedStream* const target = &stream;
    queue->enqueueWork(
        stream.createTaskTag,
        [target] {
            if (target->smoother == nullptr) {
                target->smoother =
                    std::make_unique<SensorSmoothing>(target->type, target->capacity, kSmoothingWindow_ms);
            }
        },
        SerialExecutionQueue::CRITICAL);
    // A feed that pushed after the release may have left the chain flag set with its task dropped by the
    // stopped queue. The activation takes the chain over: samples pushed during the drop get a task behind
    // the smoother's creation, and otherwise the chain ends, so the next push posts to the running queue.
    rawListeners_[rawKindOf(stream)].runLocked(
        [&]() { stream.scheduled.store(true, std::memory_order_relaxed); });
    if (continueChain(stream)) postSmoothing(stream);
    stream.active.store(true, std::memory_order_release);
}

void SensorDataManager::releaseSmoothing(SmoothedStream& stream) {
    stream.active.store(false, std::memory_order_release);
    SerialExecutionQueue* const queue = stream.queue.load();
    // A stopped queue has released its smoother already.
    if (queue == nullptr || !queue->isRunning()) return;
    queue->emptyQueue(false);
    SmoothedStream* const target = &stream;
    queue->enqueueWork(
        kReleaseSmootherTaskTag, [target] { target->smoother.reset(); }, SerialExecutionQueue::CRITICAL);
    // Smoothing tasks posted by a feed that saw the stream still active run before the queue stops; once
    // the smoother is gone they smooth nothing.
    queue->stopAndFlush();
    // What a feed pushes from now on has no task: the next activation drops it.
    dropPending(stream);
}

void SensorDataManager::resetKind(Kind kind) {
    kinds_[kind].resetCount();
    kinds_[kind].lastAcceptedTime_ms.store(0.0);
    kinds_[kind].clearReportedRate();
}

// ---- Lifecycle.

void SensorDataManager::startProcessing() {
    if (beingDestroyed_.load()) return;
    debugLog.v("%s startProcessing", kLogTag);
    MutexLock lock(controlMutex_);
    if (beingDestroyed_.load()) return;
    for (SerialExecutionQueue* queue : rawQueues_) queue->start();
    for (SmoothedStream* stream : {&smoothAccelerometer_, &smoothGravity_}) {
        if (stream->listeners != nullptr && stream->listeners->getNumObservers() > 0)
            activateSmoothing(*stream);
    }
    rateWindowStart_ms_.store(TimeHelper::unixTime_ms());
    for (KindState& state : kinds_) state.resetCount();
    processing_.store(true, std::memory_order_release);
    if (!rateTimer_.isRunning())
        rateTimer_.start(
            kRatePeriod_ms, [this] { updateSamplingFreqs(); }, false);
}

void SensorDataManager::stopProcessing() {
    debugLog.v("%s stopProcessing", kLogTag);
    MutexLock lock(controlMutex_);
    processing_.store(false, std::memory_order_release);
    for (SerialExecutionQueue* queue : rawQueues_) queue->stopAndEmptyQueue(false);
    releaseSmoothing(smoothAccelerometer_);
    releaseSmoothing(smoothGravity_);
    rateTimer_.stop();
    rateWindowStart_ms_.store(0.0);
    for (uint32_t kind = 0; kind < kKindCount; ++kind) resetKind(static_cast<Kind>(kind));
}

// ---- Rates.

void SensorDataManager::updateSamplingFreqs() {
    if (beingDestroyed_.load()) return;
    if (kinds_[kAccelerometer].acceptedSinceReset() == 0 && processing_.load() && bridge_ != nullptr &&
        !bridge_->isBeingDestroyed()) {
        bridge_->startListeningSensors();
    }

    const double elapsed_s = (TimeHelper::unixTime_ms() - rateWindowStart_ms_.load()) * 0.001;
    // A restart of processing just before this tick leaves no time to divide by.
    if (!(elapsed_s > 0.0)) return;
    std::array<float, kKindCount> rates{};
    for (uint32_t kind = 0; kind < kKindCount; ++kind) {
        rates[kind] = static_cast<float>(kinds_[kind].acceptedSinceReset() / elapsed_s);
    }
    const double lastZero = lastZeroBarometerTime_ms_.load();
    const double lastNonZero = lastNonZeroBarometerTime_ms_.load();
    if ((lastZero > lastNonZero && kinds_[kBarometer].acceptedSinceReset() < barometerZeroCount_.load()) ||
        lastZero - lastNonZero > kBarometerZeroLead_ms) {
        rates[kBarometer] = kUnusableBarometerRate;
    }

    for (uint32_t kind = 0; kind < kKindCount; ++kind) {
        const std::optional<float> last = kinds_[kind].reportedRate();
        if (last && std::abs(rates[kind] - *last) <= kRateReportThreshold_Hz) continue;
        kinds_[kind].lastReportedRate.store(rates[kind]);
        notifyObservers(typeOf(static_cast<Kind>(kind)), rates[kind]);
    }
}

void SensorDataManager::notifyObservers(Common::SensorType type, float rate) {
    broadcast([type, rate](ISensorSamplingFreqListener& listener) {
        listener.onSensorSamplingFreqChange(type, rate);
    });
}

}  // namespace VelnoraCpp
