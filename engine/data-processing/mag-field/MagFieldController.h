#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/data-processing/dead-reckoning/phone-placement/IPopulateStepDataEvent.h"
#include "engine/data-sources/sensors/IRawSensorListener.h"
#include "engine/data-sources/sensors/SensorData.h"
#include "engine/utils/data-structures/CircularBuffer.h"
#include "engine/utils/tools/SerialExecutionQueue.h"

namespace VelnoraCpp {

class GeoMagneticInfo;
class IAttitudeTracker;
class IDataSourceListeners;
class IMagneticDataReadyListener;
class MagneticData;
class Step;

// Turns the magnetometer and gravity streams into one magnetic summary per step and hands batches of the
// recent summaries to its listener for magnetic matching. Between two steps it collects, per
// magnetometer sample, the field's norm, its component along gravity, a magnetic heading (true north,
// through the property's declination) and the sample time; each new step condenses them into a
// MagneticData and an averaged magnetic heading on the step, appends the summary to a history, and every
// `step_frequency` steps (once `history` steps are collected, unless partial histories are allowed)
// passes the history, oldest first, to the listener. A change of the current floor restarts the history.
//
// Threads: every operation posts a task on the controller's queue; only onPopulateStepDataEvent waits for
// it. The buffers, the history and the listener are touched only by those tasks, so nothing is locked.
// The listener is called on the queue's thread from inside the step task and must hand the batch to a
// queue of its own. The attitude filter is kept (shared) but not read.
class MagFieldController : public IPopulateStepDataEvent, public IRawSensorListener {
  public:
    static constexpr char kLogTag[] = "MagFieldController:";
    // Capacity of the per-sample buffers: the newest samples of one step that are summarised.
    static constexpr int32_t kSampleCapacity = 300;

    // An idle controller (not registered for samples); `listeners` is borrowed and may be null.
    explicit MagFieldController(IDataSourceListeners* listeners);
    // Discards pending tasks (waiting for a running one) and unregisters from the intake.
    ~MagFieldController() override;

    MagFieldController(const MagFieldController&) = delete;
    MagFieldController& operator=(const MagFieldController&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }
    std::string getLogTag() const override { return kLogTag; }

    // Registers for magnetometer and gravity samples and gives the history the capacity `history` (task
    // "123").
    void startProcessing();
    // Unregisters, empties the sample buffers and the history and forgets the last samples; the step count
    // and the last floor stay (task "5435").
    void stopProcessing();
    // Keeps the attitude filter (task "5").
    void setAttitudeTracker(std::shared_ptr<const IAttitudeTracker> tracker);
    // Takes the property's declination, read on the caller's thread; a declination that is not a finite
    // number counts as 0 (task "2").
    void setGeoMagneticInfo(const GeoMagneticInfo& info);
    // Borrows the batch listener (null detaches) (task "4237").
    void setOnMagFieldDataReadyListener(IMagneticDataReadyListener* listener);

    // One sample (a copy is posted, task "03421").
    void onRawSensorData(const SensorData& sample) override;
    // Summarises the samples collected since the previous step into the step's magneticHeading and
    // magneticData and, with magnetic matching on, into the history (task "176"); returns once done. For
    // a step with a time (above 0) only the samples up to that time: later ones go to the next step.
    void onPopulateStepDataEvent(std::shared_ptr<Step> step) override;

    // The heading (radians, clockwise from true north) of the phone whose magnetometer reads `mag` and whose
    // gravity sensor reads `gravity`, magnetic north lying `declination_rad` east of true north. NaN when
    // the field is parallel to gravity or either vector is zero.
    static double getMagneticHeading(const SensorData& mag, const SensorData& gravity, float declination_rad);

  private:
    void processSample(const SensorData& sample);
    // Keeps the samples after the step's time for the next step and summarises the others.
    void summariseStep(Step& step);
    void summariseSamples(Step& step);
    // Hands a copy of the history, oldest first, to the listener.
    void processMagFieldEvent();
    void clearSampleBuffers();
    // The history capacity in force: the `history` parameter, at least 1.
    static int32_t historyCapacity();

    IDataSourceListeners* const listeners_;
    std::atomic<bool> beingDestroyed_{false};

    // Touched only by the queue's tasks.
    std::shared_ptr<const IAttitudeTracker> attitudeTracker_;
    IMagneticDataReadyListener* listener_ = nullptr;
    float declination_rad_ = 0.0F;
    std::optional<SensorData> lastMagnetometerSample_;
    std::optional<SensorData> lastGravitySample_;
    CircularBuffer<float> verticalBuffer_{kSampleCapacity};
    CircularBuffer<float> magnitudeBuffer_{kSampleCapacity};
    CircularBuffer<float> headingBuffer_{kSampleCapacity};
    CircularBuffer<double> timeBuffer_{kSampleCapacity};
    int32_t lastFloor_ = -1;
    // Steps summarised since the start or the last floor reset.
    uint32_t stepCount_ = 0;
    CircularBuffer<std::shared_ptr<MagneticData>> history_;
    // True once a non-positive step frequency has been logged, so the log says it once per start.
    bool stepFrequencyReported_ = false;

    // Last, so that it is stopped before the members its tasks use are destroyed.
    SerialExecutionQueue executor_{kLogTag};
};

}  // namespace VelnoraCpp
