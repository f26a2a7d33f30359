#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/data-structures/SampleHistory.h"
#include "engine/utils/data-types/TimeMeanVar.h"
#include "engine/utils/data-types/ValTime.h"
#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class IDataSourceListeners;

// Integrates the gyroscope's rotation about the up direction (the gravity sample's direction), giving the
// walking direction's change between steps independently of the magnetometer. The accumulated heading is
// in radians, clockwise positive like a compass heading, and not wrapped: a full clockwise turn adds 2π.
//
// Threads: samples arrive on the intake's thread and are integrated on the tracker's own queue, in the
// order of arrival. The step operations (getHeadingEstimates, updateGyroHeadingHistory,
// getHeadingEstimatesForStep) run on the caller's thread (the dead-reckoning hub's queue) and read and
// write atomics and the heading history; getCurGyroHeading, and getHeadingEstimatesForStep while samples
// up to the step are pending, wait for the queue. Any thread may call any operation, but not
// the destructor from the tracker's own queue.
class DeltaGyroHeadingTracker : private IRawSensorListener,
                                public virtual IBeingDestroyed,
                                public virtual ILogTag {
  public:
    static constexpr char kLogTag[] = "DeltaGyroHeadingTracker:";

    // The heading change since the previous step and the smoothed gyro heading (radians), each null when
    // not set.
    struct GyroHeadingEstimates {
        std::shared_ptr<float> deltaHeading;
        std::shared_ptr<float> smoothedHeading;
    };

    // A stopped tracker that registers with `listeners` (borrowed, may be null: no samples then) when
    // started.
    explicit DeltaGyroHeadingTracker(IDataSourceListeners* listeners);
    // Unregisters from the intake and discards pending tasks, waiting for a running one.
    ~DeltaGyroHeadingTracker() override;

    DeltaGyroHeadingTracker(const DeltaGyroHeadingTracker&) = delete;
    DeltaGyroHeadingTracker& operator=(const DeltaGyroHeadingTracker&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // Registers for gyroscope and gravity samples (task "20").
    void startProcessing();
    // Unregisters and forgets everything accumulated (task "30").
    void stopProcessing();

    // The accumulated heading (radians, not wrapped), read on the queue after the samples posted before
    // the call (task "32423"); on the queue itself or once the queue has stopped, the value as it is.
    float getCurGyroHeading();
    // New estimates once a gravity sample has arrived since the start, else null: the accumulated
    // heading's change since the last updateGyroHeadingHistory wrapped into [-π, π), and the smoothed
    // heading.
    std::shared_ptr<GyroHeadingEstimates> getHeadingEstimates() const;
    // Marks the accumulated heading as the heading at the latest step.
    void updateGyroHeadingHistory();
    // getHeadingEstimates and then updateGyroHeadingHistory from one reading of the accumulated heading,
    // so that a rotation integrated between the two calls is never lost to the next step. For a step
    // with a time (`stepTime_ms`, Unix ms on the sample clock, above 0) the reading is the accumulated
    // heading after the samples up to that time, once they have been integrated (the call waits for the
    // queue when some may still be pending on it), however far the queue has got since; for a step
    // without one, the heading as it is.
    std::shared_ptr<GyroHeadingEstimates> getHeadingEstimatesForStep(double stepTime_ms);
    // Adds the sine and cosine of the accumulated heading at `t` (Unix ms) to the smoothing windows
    // (1000 ms) and sets the smoothed heading to the circular mean of the window.
    void updateGyroBuffers(double t);

    // Unix milliseconds (the samples' clock) of the latest gyroscope or gravity sample taken since the
    // start; 0 before the first one.
    double getLatestSampleTime_ms() const { return latestSampleTime_ms_.load(); }

  private:
    // The work of one sample (task "10").
    void onRawSensorData(const SensorData& sample) override;
    void processSample(const SensorData& sample);
    // Integrates one gyroscope sample against the stored gravity.
    void updateCurDeltaGyro(const SensorData& gyro);
    // The estimates for an accumulated heading `current` and the heading `atLastStep` at the latest step;
    // null before the first gravity sample (`hasGravity` false).
    std::shared_ptr<GyroHeadingEstimates> makeEstimates(float current, float atLastStep,
                                                        bool hasGravity) const;

    static constexpr int32_t kSmoothingCapacity = 150;
    static constexpr int32_t kSmoothingWindow_ms = 1000;

    IDataSourceListeners* const listeners_;
    std::atomic<bool> beingDestroyed_{false};

    // Touched only by the queue's tasks.
    double lastGyroSensorTime_ns_ = 0.0;
    std::optional<SensorData> lastGravitySample_;

    // Written on the queue, read and written by the step operations on the hub's thread.
    std::atomic<float> curGyroHeading_{0.0F};
    std::atomic<float> gyroHeadingAtLastStep_{0.0F};
    std::atomic<bool> hasGravity_{false};
    std::atomic<float> smoothedGyroHeading_{0.0F};
    std::atomic<double> latestSampleTime_ms_{0.0};

    // The accumulated heading after each gyroscope or gravity sample the queue took, by the sample's
    // system time (over a second of samples), for the steps; and the samples handed to the queue and
    // processed, so that a step knows whether any is still pending.
    struct RecordedHeading {
        float heading = 0.0F;
        bool hasGravity = false;
    };
    SampleHistory<RecordedHeading, 512> headingHistory_{RecordedHeading{}};
    std::atomic<uint64_t> samplesPosted_{0};
    alignas(64) std::atomic<uint64_t> samplesProcessed_{0};

    // `smoothingMutex_` guards the smoothing windows: updateGyroBuffers runs on its caller's thread and the
    // stop task empties them on the queue.
    Mutex smoothingMutex_;
    CircularBuffer<ValTime> sinBuffer_ VL_GUARDED_BY(smoothingMutex_){kSmoothingCapacity};
    CircularBuffer<ValTime> cosBuffer_ VL_GUARDED_BY(smoothingMutex_){kSmoothingCapacity};
    TimeMeanVar sinMeanVar_ VL_GUARDED_BY(smoothingMutex_);
    TimeMeanVar cosMeanVar_ VL_GUARDED_BY(smoothingMutex_);

    // Last, so that it is stopped before the members its tasks use are destroyed.
    SerialExecutionQueue executor_{kLogTag};
};

}  // namespace VelnoraCpp
