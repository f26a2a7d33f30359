#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "engine/core/Confidence.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/data-processing/dead-reckoning/IsMovingListener.h"
#include "engine/data-processing/dead-reckoning/heading-tracking/OnHeadingEstimateListener.h"
#include "engine/map-routing/models/IRouteHeadingStatusListener.h"
#include "engine/utils/helpers/AngleMovingAvg.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class BearingCallback;
class BlueDotManager;
class HeadingEstimate;
class IDataProcessingListeners;
class RouteHeadingStatus;

// The three headings shown with the blue dot, reported through the bearing callback: the phone heading
// (a circular average of the last 10 phone-heading estimates), the user heading (the blue dot's walking
// direction, from the manager) and the fused user heading (the user heading pulled towards the route's
// heading while navigating). Each is sent only when it moved by more than 1 degree since it was last
// sent, so a heading estimate at the dead-reckoning rate does not reach the host at that rate.
//
// - Threads: the listener entry points and `reset` copy their input into a task on the component's own
//   serial queue "BlueDotHeading:" and return at once; every state change runs on that queue, and the
//   bearing callback is called there. `getUserHeading_Routing` may be called from any thread.
// - `setBearingListener` is called once, before any input arrives.
// - Ownership: the manager, the data-processing listeners and the bearing callback are borrowed and must
//   outlive this component.
class BlueDotHeading : public PositioningListener,
                       public IRouteHeadingStatusListener,
                       public IsMovingListener,
                       public OnHeadingEstimateListener {
  public:
    static constexpr char kLogTag[] = "BlueDotHeading:";

    // Registers as is-moving and heading-estimate listener of `listeners` when it is set and not being
    // destroyed. Either pointer may be null.
    BlueDotHeading(BlueDotManager* manager, IDataProcessingListeners* listeners);
    // Marks itself destroyed, stops its queue dropping pending tasks, then unregisters.
    ~BlueDotHeading() override;

    BlueDotHeading(const BlueDotHeading&) = delete;
    BlueDotHeading& operator=(const BlueDotHeading&) = delete;

    bool isBeingDestroyed() const override;

    // Stores the host's bearing callback (borrowed; null turns reporting off).
    void setBearingListener(BearingCallback* listener);
    // The bearing callback stored last, or null; any thread.
    BearingCallback* getBearingListener() const { return bearingListener_.load(); }

    // Clears the phone heading average (task "431"); the stationary flag, the route heading status and
    // the values sent stay.
    void reset();

    // A shown blue-dot position: while the user walks, updates and reports the headings (task "435").
    void onPositionChange(std::shared_ptr<const IPosition> position) override;
    // The route heading while navigating, or null when routing stops (task "421").
    void onRouteHeadingStatusChanged(std::shared_ptr<const RouteHeadingStatus> status) override;
    // True while the dead-reckoning stage reports the user stationary (task "657").
    void onIsUserMovingUpdate(bool userStationary) override;
    // A heading estimate; only type 100 (the phone heading) is used (task "643").
    void onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) override;

    // The current route heading (radians) while a status in routing mode is stored; else empty.
    std::optional<float> getUserHeading_Routing() const;

    // The queue the tasks run on (tests drain it).
    SerialExecutionQueue* getExecutor() const { return queue_.get(); }

  private:
    // Heading changes of at most this much (radians, 1 degree) are not re-sent.
    static constexpr float kHeadingChangeTh = 0.017453292F;
    // Window of the phone heading average.
    static constexpr int32_t kPhoneHeadingWindow = 10;

    // The bodies of the queued tasks.
    void processHeadingEstimate(const HeadingEstimate& estimate);
    void updateUserHeading();
    std::optional<float> getUserHeadingRoutingLocked() const VL_REQUIRES(mutex_);
    // Whether `heading` is to be sent against the value last sent; stores it as sent when it is.
    static bool takeIfChanged(const std::optional<float>& heading, std::optional<float>& lastSent);

    std::unique_ptr<SerialExecutionQueue> queue_;
    BlueDotManager* const manager_;
    IDataProcessingListeners* const listeners_;
    // Set once before any input; atomic so that a late set is still seen whole by the queue.
    std::atomic<BearingCallback*> bearingListener_{nullptr};

    // `mutex_` guards the members below it. They change only on the queue; the lock lets
    // `getUserHeading_Routing` read the status from other threads. The bearing callback is called
    // without the lock.
    mutable Mutex mutex_;
    bool userStationary_ VL_GUARDED_BY(mutex_) = true;
    std::shared_ptr<const RouteHeadingStatus> routeHeadingStatus_ VL_GUARDED_BY(mutex_);
    AngleMovingAvg phoneHeadingAvg_ VL_GUARDED_BY(mutex_){kPhoneHeadingWindow};
    std::optional<float> lastPhoneHeadingSent_ VL_GUARDED_BY(mutex_);
    Confidence lastPhoneHeadingAccuracySent_ VL_GUARDED_BY(mutex_) = CONFIDENCE_UNKNOWN;
    std::optional<float> lastUserHeadingSent_ VL_GUARDED_BY(mutex_);
    std::optional<float> lastFusedUserHeadingSent_ VL_GUARDED_BY(mutex_);

    std::atomic<bool> beingDestroyed_{false};
};

}  // namespace VelnoraCpp
