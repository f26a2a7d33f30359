#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-sources/interfaces/IDataSourceListeners.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/data-sources/sensors/MpscRing.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/data-sources/sensors/SensorDataListeningState.h"
#include "engine/utils/data-types/CenteredMovingAverage.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/Observable.h"
#include "engine/utils/tools/RateLimitedCounter.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/SerialExecutionQueueMultiProvider.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// Receives every motion and pressure sample and hands it to the listeners that asked for its sensor
// type. On the way it drops samples with a non-finite value and samples that come faster than the
// engine's desired period per sensor (AlgorithmParams::getDesiredSensor_dT_ms), estimates each sensor's
// rate every 3 seconds and tells rate listeners when a rate has moved by more than 10 Hz, asks the
// platform to restart its sensors while no accelerometer sample arrives, and makes two derived streams on
// request: the smoothed accelerometer (1001) and the smoothed gravity (1005), each the moving average of
// the last 3 seconds of raw samples.
//
// Threads: every operation may be called from any thread.
// - `addSensorData` and the raw broadcasts run on the feeding thread; smoothing and the smoothed
//   broadcasts on the two smoothing queues; the rate estimate, its broadcasts and the restart request on
//   the rate timer's thread. Listeners must be quick: a raw listener runs at the platform's sample rate.
// - Registration, `startProcessing` and `stopProcessing` run one at a time. `stopProcessing`,
//   `unRegisterSensorDataListener` and the destructor wait for a running smoothing task and for a
//   running rate estimate; listeners called from those must therefore not call the registration, start
//   or stop operations of this manager.
// Lifecycle: samples are accepted only between `startProcessing` and `stopProcessing`. Registrations
// outlive a stop: listeners registered before receive samples again after the next start.
class SensorDataManager : public ISensorDataSourceListeners,
                          public ISensorDataSourceSamplingFreqListeners,
                          private SerialExecutionQueueMultiProvider,
                          public Observable<ISensorSamplingFreqListener> {
  public:
    static constexpr char kLogTag[] = "SensorDataManager:";
    // Queue names. The five per-sensor queues exist from construction and carry no work; the two
    // smoothing queues are created at the first registration for their smoothed type.
    static constexpr char kExecutorAcc[] = "SensorDataManager:Accelerometer:";
    static constexpr char kExecutorGyro[] = "SensorDataManager:Gyroscope:";
    static constexpr char kExecutorMag[] = "SensorDataManager:Magnetometer:";
    static constexpr char kExecutorGravity[] = "SensorDataManager:Gravity:";
    static constexpr char kExecutorBarometer[] = "SensorDataManager:Barometer:";
    static constexpr char kExecutorSmoothAcc[] = "SensorDataManager:SmoothAcc:";
    static constexpr char kExecutorSmoothGravity[] = "SensorDataManager:SmoothGravity:";

    // The moving average of one raw stream (accelerometer for 1001, gravity for 1005) per component.
    // No lock: its owner uses it on one thread (its smoothing queue).
    class SensorSmoothing {
      public:
        // Averages of at most `capacity` samples each, covering `window_ms` milliseconds.
        SensorSmoothing(Common::SensorType smoothedType, uint32_t capacity, uint32_t window_ms);
        virtual ~SensorSmoothing() = default;

        // What the smoother reads of a raw sample, copied without allocating: its type, system time,
        // first three values (missing ones 0), number of values and accuracy.
        struct Input {
            Input() = default;
            explicit Input(const SensorData& sample);
            // Makes this the copy of `sample`, as the constructor does.
            void assign(const SensorData& sample);
            Common::SensorType type{};
            double systemTime_ms = 0.0;
            std::array<float, 3> values{};
            size_t valueCount = 0;
            SensorData::Accuracy accuracy = SensorData::UNKNOWN_ACCURACY;
            // Unix ms (engine clock) at which the intake accepted the raw sample: the smoothed sample's
            // time for the rate gate. Set by the intake, not by `assign`.
            double accepted_ms = 0.0;
        };

        // True for the raw type this smoother averages: accelerometer for 1001, gravity for 1005.
        bool smoothSensorTypeMatch(Common::SensorType type) const;
        // Adds the sample's values at its system time and returns the smoothed sample (time, the means
        // of the components the sample carries: one, or three when it has more than two values, and the
        // sample's accuracy); nothing for another type or an empty sample.
        std::optional<SensorData> smoothSensorData(const SensorData& sample) {
            return smoothSensorData(Input(sample));
        }
        std::optional<SensorData> smoothSensorData(const Input& sample);

      private:
        Common::SensorType smoothedType_;
        CenteredMovingAverage<ValTime> x_;
        CenteredMovingAverage<ValTime> y_;
        CenteredMovingAverage<ValTime> z_;
        float window_ms_;
        // Output starts once a sample's time is a window past this time.
        double referenceTime_ms_ = 0.0;
    };

    // A manager that accepts nothing until `startProcessing`. `bridge` (borrowed, may be null) receives
    // the sensor restart requests.
    explicit SensorDataManager(IDataSourceSwigBridge* bridge);
    // Stops processing; no listener is called after it has returned.
    ~SensorDataManager() override;

    SensorDataManager(const SensorDataManager&) = delete;
    SensorDataManager& operator=(const SensorDataManager&) = delete;

    // Adds the state's listener to each sensor type the state names (other types are ignored); a
    // smoothed type also (re)starts its smoother. A state without a listener is ignored.
    void registerSensorDataListener(const SensorDataListeningState& state) override;
    // Removes the listener from every sensor type. When the last listener of a smoothed type leaves, its
    // smoother is released and that type's count, last time and rate are reset. Null is ignored.
    void unRegisterSensorDataListener(IRawSensorListener* listener) override;

    void registerSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override;
    void unRegisterSensorDataSourceSamplingFreqListeners(ISensorSamplingFreqListener* listener) override;
    // The last reported rate of types 1 to 5, 1001 and 1005 in Hz; empty for other types and before the
    // first report since processing started.
    std::optional<float> getSensorSamplingFreq(Common::SensorType type) override;

    // Takes one sample on the caller's thread: drops it when empty, when processing is off, when it is a
    // barometer sample while the barometer is switched off, when its type is unknown, when a value is not
    // finite (counted, and logged at most once per 10 s per type) or when it comes within the desired
    // period of the last accepted one; otherwise broadcasts a copy to the type's listeners and, for the
    // accelerometer and gravity, hands the sample to the smoother when a smoothed listener is registered.
    void addSensorData(const SensorData& sample);

    // Starts accepting samples, restarts the rate window and the counts, restarts the smoothers of the
    // smoothed types with listeners, and starts the 3-second rate timer unless it runs.
    void startProcessing();
    // Stops accepting samples, the smoothers and the rate timer, and clears the counts, last times and
    // reported rates. Every registration stays.
    void stopProcessing();

    // Calls `onSensorSamplingFreqChange(type, rate)` on every rate listener, on this thread.
    void notifyObservers(Common::SensorType type, float rate);

  private:
    // The per-kind state, in this order.
    enum Kind : uint32_t {
        kAccelerometer,
        kGyroscope,
        kMagnetometer,
        kGravity,
        kBarometer,
        kSmoothAccelerometer,
        kSmoothGravity,
        kKindCount,
    };
    static constexpr uint32_t kRawKindCount = kBarometer + 1;

    // What the feeding, smoothing and timer threads share about one kind: atomics, so that each reads a
    // whole value without a lock.
    //
    // The thinning and counting of a sample run under the lock of the kind's listener list (see
    // `validateAndNotifySensorData`), so `acceptedCount` has one writer at a time and grows by a plain
    // load and store, without a locked instruction per sample. A reset does not write it: it moves
    // `countBase` up to it, so a reset racing with a feed is never lost and the count since the reset
    // never goes below 0 (the difference is taken modulo 2^32, as the counts wrap).
    struct KindState {
        // Samples accepted since the manager was made; written only under the kind's list lock.
        std::atomic<uint32_t> acceptedCount{0};
        // `acceptedCount` at the last reset.
        std::atomic<uint32_t> countBase{0};
        // Unix ms of the last accepted sample (engine wall clock), 0 for none.
        std::atomic<double> lastAcceptedTime_ms{0.0};

        // Samples accepted since the last reset.
        uint32_t acceptedSinceReset() const {
            // Base first (acquire): the count read after it is at least the value the base was taken from.
            const uint32_t base = countBase.load(std::memory_order_acquire);
            return acceptedCount.load(std::memory_order_relaxed) - base;
        }
        void resetCount() {
            countBase.store(acceptedCount.load(std::memory_order_relaxed), std::memory_order_release);
        }
        // The last reported rate in Hz; NaN while there is none (a plain float is lock-free everywhere).
        std::atomic<float> lastReportedRate{std::numeric_limits<float>::quiet_NaN()};

        std::optional<float> reportedRate() const {
            const float rate = lastReportedRate.load();
            return std::isnan(rate) ? std::nullopt : std::optional<float>(rate);
        }
        void clearReportedRate() { lastReportedRate.store(std::numeric_limits<float>::quiet_NaN()); }
        // Samples dropped for a non-finite value, and when to log about them.
        RateLimitedCounter nonFiniteDrops{kNonFiniteLogInterval};
    };

    // One smoothed stream. `listeners` is created at its first registration and then kept until the
    // manager is destroyed; `published` holds the same pointer for the threads that do not take
    // `controlMutex_`.
    //
    // Hand-off: the feed pushes what the smoother needs of an accepted raw sample into `ring` as it
    // accepts the sample, under the raw list's lock, which serialises the pushes of a stream: a push is
    // plain stores, with no locked instruction of its own. The smoothing tasks form a chain: each takes
    // the pending samples, smooths them and posts the next while samples are pending; `scheduled` is set
    // while the chain runs, and only a push that finds it clear (the chain has ended) posts a task, after
    // the raw broadcast, and starts a new chain. `scheduled` is read and written only under the raw
    // list's lock. So a task carries no sample of its own, a queue that falls behind takes the samples in
    // batches, in order, and a feed posts nothing while a task is queued or running.
    // A sample that finds the ring full goes to `overflow` instead, and so does every later one until a
    // drain has taken the overflow: a drain takes the ring, then the overflow, so the order holds. The
    // smoother and `drained` are created, used and released only by tasks on `queue`.
    struct SmoothedStream {
        SmoothedStream(Kind kind, Common::SensorType type, const char* queueName, const char* createTaskTag,
                       const char* smoothTaskTag, uint32_t capacity);
        const Kind kind;
        const Common::SensorType type;
        const char* const queueName;
        const std::string createTaskTag;
        const std::string smoothTaskTag;
        const uint32_t capacity;
        std::unique_ptr<Observable<IRawSensorListener>> listeners;
        std::atomic<Observable<IRawSensorListener>*> published{nullptr};
        std::atomic<SerialExecutionQueue*> queue{nullptr};
        // True while the stream has a listener and its queue takes smoothing tasks. Its first store of
        // true publishes `ring`.
        std::atomic<bool> active{false};
        // Created at the first activation, then kept until the manager is destroyed.
        std::unique_ptr<MpscRing<SensorSmoothing::Input>> ring;
        // True while `overflow` holds samples; the feed reads it without the lock.
        std::atomic<bool> overflowing{false};
        // True while a chain of smoothing tasks is queued or running (see Hand-off above); read and written
        // only under the lock of the raw kind's list.
        std::atomic<bool> scheduled{false};
        Mutex overflowMutex;
        std::vector<SensorSmoothing::Input> overflow VL_GUARDED_BY(overflowMutex);
        // Serialises the drains of `ring` (the smoothing tasks and the drops at activation and release).
        // On a line of its own with what the smoothing writes, away from what the feed reads per sample.
        alignas(64) Mutex drainMutex;
        // The samples a smoothing task took; its capacity is kept for the next task.
        std::vector<SensorSmoothing::Input> drained;
        std::unique_ptr<SensorSmoothing> smoother;
    };

    static constexpr std::chrono::milliseconds kNonFiniteLogInterval{10000};

    static std::optional<Kind> kindOf(Common::SensorType type);
    static Common::SensorType typeOf(Kind kind);

    // Thinning, counting and the raw or smoothed broadcast, with `now` (Unix ms, engine clock) as the
    // sample's arrival: the clock's time for a raw sample, its raw sample's for a smoothed one. True
    // when the sample was accepted.
    bool validateAndNotifySensorData(const SensorData& sample, Kind kind, double now);
    // The smoothed stream that takes the accepted samples of a raw kind (accelerometer, gravity), else null.
    SmoothedStream* handOffStreamOf(Kind kind);
    // The raw kind whose accepted samples feed the stream.
    static Kind rawKindOf(const SmoothedStream& stream) {
        return stream.kind == kSmoothAccelerometer ? kAccelerometer : kGravity;
    }
    // Under the raw list's lock, as an accelerometer or gravity sample is accepted at `accepted_ms`:
    // hands it, with that time, to the stream's smoother when the stream is active. True when the caller must
    // post a smoothing task (the chain had ended); it posts after the raw broadcast, without the lock.
    bool handOffToSmoothing(SmoothedStream& stream, const SensorData& sample, double accepted_ms);
    // The smoothing task: smooths every pending sample in order and broadcasts the results.
    void smoothPending(SmoothedStream& stream);
    // Posts a smoothing task for the stream to its queue.
    void postSmoothing(SmoothedStream& stream);
    // Takes the stream's pending samples (the ring's, then the overflow's) in order, appending them to
    // `into`, or drops them when `into` is null. Samples pushed meanwhile stay pending.
    static void takePending(SmoothedStream& stream, std::vector<SensorSmoothing::Input>* into)
        VL_REQUIRES(stream.drainMutex);
    // Drops the stream's pending samples.
    static void dropPending(SmoothedStream& stream);
    // Called by the owner of the stream's chain of smoothing tasks when it is done: true when samples
    // are pending and the caller, still the owner, must post the next task; false once the chain has
    // ended (`scheduled` cleared under the raw list's lock).
    bool continueChain(SmoothedStream& stream);
    // Logs a non-finite sample of `kind` when a line is due.
    void countNonFinite(Kind kind, Common::SensorType type);
    // The rate estimate and the restart request, on the rate timer's thread.
    void updateSamplingFreqs();

    // The stream of a smoothed type, null for other types.
    SmoothedStream* streamOf(Common::SensorType type);
    // Adds `listener` to the stream (creating its list) and activates it.
    void addSmoothedListener(SmoothedStream& stream, IRawSensorListener* listener) VL_REQUIRES(controlMutex_);
    // Creates the stream's queue if needed; unless the stream is active, lets the queue take tasks, drops
    // samples left from before its last release and posts the smoother's creation.
    void activateSmoothing(SmoothedStream& stream) VL_REQUIRES(controlMutex_);
    // Stops posting, releases the smoother on its queue, stops the queue (waiting for its tasks) and drops
    // the pending samples.
    void releaseSmoothing(SmoothedStream& stream) VL_REQUIRES(controlMutex_);
    // Clears one kind's count, last accepted time and last reported rate.
    void resetKind(Kind kind);

    // Design:
    // - `controlMutex_` serialises registration changes, start and stop, and guards the smoothed lists'
    //   owners and every call of the queue provider's lookup (which creates queues and is not
    //   thread-safe). The feeding, smoothing and timer threads never take it: they read the atomics of
    //   `kinds_` and of the streams, and the raw lists, which lock themselves and are never released
    //   before the manager.
    // - A smoother exists only on its queue's worker: task "3f"/"3g" creates it, the smoothing tasks use
    //   it and a release task frees it before the queue is stopped, so no smoothing task ever sees it
    //   freed. A stopped smoothing queue has no smoother.
    // - While a stream is active, a pending sample always has a smoothing task queued or running that
    //   takes it or posts the next: its push either found `scheduled` clear and posted, or found it set,
    //   and then the chain's last look (`continueChain`, which looks and clears the flag under the raw
    //   list's lock, so no push is half done meanwhile) sees the sample. Releasing the stream drops
    //   both; its next activation takes the chain over.
    // - Lock order: `controlMutex_` before the observables' locks and the queues' and timer's locks; a
    //   stream's `drainMutex` before the lock of its raw kind's list (`continueChain`), and both before
    //   its `overflowMutex`, which is innermost; no listener is called while `drainMutex` or
    //   `overflowMutex` is held. `controlMutex_` is held while waiting for a smoothing task or a rate
    //   estimate to end; neither takes it.
    IDataSourceSwigBridge* const bridge_;
    std::atomic<bool> beingDestroyed_{false};
    std::atomic<bool> processing_{false};
    Mutex controlMutex_;
    // Raw listener lists, in kind order.
    std::array<Observable<IRawSensorListener>, kRawKindCount> rawListeners_;
    // The five per-sensor queues, in kind order (looked up once at construction).
    std::array<SerialExecutionQueue*, kRawKindCount> rawQueues_{};
    SmoothedStream smoothAccelerometer_;
    SmoothedStream smoothGravity_;
    std::array<KindState, kKindCount> kinds_;
    // Accepted barometer samples whose last value is 0, and the Unix ms of the last zero and non-zero
    // barometer samples.
    std::atomic<uint32_t> barometerZeroCount_{0};
    std::atomic<double> lastZeroBarometerTime_ms_{0.0};
    std::atomic<double> lastNonZeroBarometerTime_ms_{0.0};
    // Unix ms when processing last started.
    std::atomic<double> rateWindowStart_ms_{0.0};
    // Minimum spacing in ms per raw kind, read at construction.
    std::array<float, kRawKindCount> desiredPeriods_ms_{};
    // Last, so that it stops before the members its callback reads are released.
    CallbackTimer rateTimer_;
};

}  // namespace VelnoraCpp
