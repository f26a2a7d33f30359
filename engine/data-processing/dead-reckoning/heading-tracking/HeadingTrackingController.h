#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <numbers>

#include "engine/data-processing/dead-reckoning/attitude/IAttitudeTracker.h"
#include "engine/data-processing/dead-reckoning/phone-placement/IPopulateStepDataEvent.h"
#include "engine/utils/data-structures/SampleHistory.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/IBeingDestroyed.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class DeltaGyroHeadingTracker;
class IDataSourceListeners;
class OnHeadingEstimateListener;
class Step;

// Turns the attitude filter's estimate into the heading the rest of the engine reads: every 200 ms it
// samples the filter's phone heading and standard deviation, publishes them as a PHONE_HEADING estimate
// to its listener and records them (with the error-state filter's own state, when the tracker is that
// filter) for the internal-state capture; and it gives every new step the heading of the latest tick
// and, through its delta-gyro tracker, the change of walking direction since the previous step.
//
// A step's headings depend on the samples alone. The filter, the delta-gyro tracker and the step detector
// each take their samples on their own queue, and on the wall clock those queues run their samples in
// batches, so when a step is filled the heading sources may be short of the step's time or well past
// it. So a step with a time takes the tick at or before that time, and from it the filter's heading
// after the samples up to the tick (the filter keeps its recent headings by sample time); its change of
// direction is the gyro heading after the samples up to the step's time. Ticks and sample times are
// both engine-clock Unix times. A step whose time is 0 (none) takes the values as they are.
//
// Threads: the setters and start/stop are posted to the controller's queue and return at once. Timer
// ticks run on the timer's thread and call the listener there; the listener hands the estimate to its
// own queue. onPopulateStepDataEvent runs on its caller's thread (the dead-reckoning hub's queue), never
// on the filter's or the tracker's queue, which it may wait for.
// Ownership: the controller keeps its own reference to the attitude filter, so a filter the hub replaces
// stays alive until no tick uses it; the listener is borrowed and must outlive the controller or be
// unset first.
class HeadingTrackingController : public IPopulateStepDataEvent, public virtual IBeingDestroyed {
  public:
    static constexpr char kLogTag[] = "HeadingTrackingController:";
    // Period of the device-heading timer.
    static constexpr int32_t kDeviceHeadingTimerInterval_ms = 200;
    // A magnetic disturbance less than this long before a tick marks the tick disturbed.
    static constexpr double kMagDisturbanceWindow_ms = 100.0;

    // A stopped controller whose delta-gyro tracker registers with `listeners` (borrowed, may be null).
    explicit HeadingTrackingController(IDataSourceListeners* listeners);
    // Discards pending tasks, stops the timer (waiting for a running tick) and releases the tracker.
    ~HeadingTrackingController() override;

    HeadingTrackingController(const HeadingTrackingController&) = delete;
    HeadingTrackingController& operator=(const HeadingTrackingController&) = delete;

    bool isBeingDestroyed() const override { return beingDestroyed_.load(); }

    // Keeps `tracker` (null detaches) for the ticks to come (task "1").
    void setAttitudeTracker(std::shared_ptr<const IAttitudeTracker> tracker);
    // Borrows `listener` (null detaches) for the ticks to come; no estimate is replayed (task "4231").
    void setHeadingEstimateListener(OnHeadingEstimateListener* listener);
    // Starts the delta-gyro tracker, then the device-heading timer (task "2").
    void startProcessing();
    // Stops the delta-gyro tracker, then the timer (task "3").
    void stopProcessing();

    // The delta-gyro tracker, owned by the controller and alive as long as it; never null after
    // construction.
    DeltaGyroHeadingTracker* getDeltaGyroHeadingTracker() const { return deltaGyroHeadingTracker_.get(); }

    // Fills the step's eskfHeading with the heading and deviation of the latest tick at or before the
    // step's time and, once the gyro tracker had seen gravity by that time, its deltaGyro and
    // gyroHeading (see above). May wait for the filter's and the tracker's queues. A null step is ignored.
    void onPopulateStepDataEvent(std::shared_ptr<Step> step) override;

    // Starts the repeating 200 ms timer (first tick one period from now) unless it runs / stops it,
    // waiting for a running tick unless called from one.
    void startDeviceHeadingTimer();
    void stopDeviceHeadingTimer();

    // The values of the latest tick (radians), for tests and diagnostics.
    float getPhoneHeading() const { return phoneHeading_.load(); }
    float getPhoneHeadingStd() const { return phoneHeadingStd_.load(); }
    bool isMagDisturbed() const { return isMagDisturbed_.load(); }

  private:
    // One timer tick: samples the filter, publishes and records.
    void onDeviceHeadingTimer();
    // The Unix milliseconds that a tick compares the filter's sample times with: the latest motion sample's
    // time, or the engine's Unix time before the first sample.
    double tickTime_ms() const;
    // The heading for a step at `stepTime_ms` (Unix ms, above 0): that of the latest tick at or before
    // it, from the tick's filter as it stood after the samples up to the tick; the last heading given
    // to a step when that is not a number.
    IAttitudeTracker::Heading headingForStepAt(double stepTime_ms);

    // What a tick saw: its engine time, its filter, and the heading and deviation it read.
    struct TickRecord {
        double time_ms = 0.0;
        std::weak_ptr<const IAttitudeTracker> tracker;
        IAttitudeTracker::Heading read{0.0F, std::numbers::pi_v<float> / 2.0F};
    };

    std::atomic<bool> beingDestroyed_{false};
    const std::shared_ptr<DeltaGyroHeadingTracker> deltaGyroHeadingTracker_;

    // `mutex_` guards the two members below: the setter tasks write them on the queue and every tick copies
    // them. It is never held while the filter or the listener is called.
    mutable Mutex mutex_;
    std::shared_ptr<const IAttitudeTracker> attitudeTracker_ VL_GUARDED_BY(mutex_);
    OnHeadingEstimateListener* headingEstimateListener_ VL_GUARDED_BY(mutex_) = nullptr;

    // Written by the ticks, read by onPopulateStepDataEvent and the getters on other threads.
    std::atomic<bool> isMagDisturbed_{true};
    std::atomic<float> phoneHeading_{0.0F};
    std::atomic<float> phoneHeadingStd_{std::numbers::pi_v<float> / 2.0F};
    // True while the filter's heading is not a number and that has been logged.
    std::atomic<bool> unusableHeadingReported_{false};

    // The latest ticks (over 3 s), by their engine time; before the first, the heading of no tick.
    SampleHistory<TickRecord, 16> ticks_{TickRecord{}};
    // The last usable heading given to a step; only the steps (the hub's queue) use it.
    Mutex stepMutex_;
    IAttitudeTracker::Heading lastStepHeading_ VL_GUARDED_BY(stepMutex_){0.0F,
                                                                         std::numbers::pi_v<float> / 2.0F};

    SerialExecutionQueue executor_{kLogTag};
    CallbackTimer deviceHeadingTimer_;
};

}  // namespace VelnoraCpp
