#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/triggers/models/PlotTrigger.h"
#include "engine/utils/tools/CallbackTimer.h"
#include "engine/utils/tools/ILogTag.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class GeofenceManager;
class ITriggerCriteriaChange;

// The common part of the location criteria a host-defined geofence holds: the direction of the change
// that fires it (entering or leaving the place), an optional delay before it fires, its trigger state and
// the notification of the trigger that owns it. The concrete criteria add the place they watch and are
// made by their nested builders, which set direction and delay before the criterion is handed to a
// geofence trigger; the trigger then gives it its listener and the geofence manager, with which the
// criterion registers for the events it judges (LocStateCriteria, PositionCriteria).
//
// Threads: events and `reCheckTriggerState` come on the geofence manager's queue; a delayed change fires
// on the criterion's own timer thread. `isTriggered` may be read from any thread. The listener is told
// of every state the criterion takes, on either thread, one report at a time.
//
// Lifecycle: each concrete criterion's destructor first marks itself as being destroyed, then calls
// `detachFromManager` and `stopDelayedEvents`, so no event or delayed firing reaches a half-destroyed
// object; a pending delayed change never fires after that.
class ILocationCriteria : public virtual ILogTag {
  public:
    // The kind of place a criterion watches.
    enum class LocationTriggerType : int32_t {
        UNKNOWN = 0,
        OFF_PREMISE = 100,
        PROPERTY = 200,
        BUILDING = 300,
        FLOOR = 400,
        POI_VICINITY = 500,
        POLYGON_GEOFENCE = 600,
    };
    // The change that fires a criterion.
    enum class LocationTriggerDirection : int32_t {
        UNKNOWN = 0,
        ON_ENTER = 100,
        ON_EXIT = 200,
    };

    ~ILocationCriteria() override;
    ILocationCriteria(const ILocationCriteria&) = delete;
    ILocationCriteria& operator=(const ILocationCriteria&) = delete;

    // The class name followed by a colon.
    std::string getLogTag() const override { return logTag_; }

    // The kind of place this criterion watches.
    virtual LocationTriggerType getTriggerType() const = 0;

    LocationTriggerDirection getTriggerDirection() const { return direction_; }
    // Seconds between the change and the trigger firing; 0 or less fires at once.
    float getTriggerDelay() const { return delay_s_; }
    // Whether a delayed trigger is dropped when the state changed after the delay began.
    bool isIgnoreDelayedEventIfStateChanged() const { return ignoreIfChanged_; }

    // Set by the builders, before the criterion is handed to a trigger.
    void setTriggerDelay(float seconds, bool ignoreDelayedEventIfStateChanged) {
        delay_s_ = seconds;
        ignoreIfChanged_ = ignoreDelayedEventIfStateChanged;
    }
    void setTriggerDirection(LocationTriggerDirection direction) { direction_ = direction; }

    // Stores the manager (borrowed; null detaches) and registers with it for the criterion's events;
    // a manager set before is left first. Not on the manager's queue during one of its broadcasts.
    void setGeofenceManager(GeofenceManager* manager);
    GeofenceManager* getGeofenceManager() const { return manager_.load(); }
    // Stores the listener (borrowed; null stops reports); waits for a report in progress. Nothing is
    // notified.
    void setTriggerCriteriaChangeListener(ITriggerCriteriaChange* listener);

    // The trigger state. Any thread.
    bool isTriggered() const { return triggered_.load(); }
    // Re-evaluates the criterion against the engine's current state and returns `isTriggered()`.
    virtual bool reCheckTriggerState() { return isTriggered(); }
    // The shapes to draw for this criterion in the developer plot; none here.
    virtual std::vector<std::shared_ptr<PlotTrigger::PlotLocationCriteria>> getPlotCriteria() { return {}; }
    // Appends "Location:\n", the type and direction line, the concrete criterion's lines and, with a
    // delay, the delay line to `out`.
    void debugCriteria(std::ostream& out, const std::string& prefix) const;
    // The concrete criterion's own debug lines; none here.
    virtual void debugChildCriteria(std::ostream& out, const std::string& prefix) const;

    // Whether a delayed change to triggered is waiting for its timer.
    bool hasPendingDelayedEvent() const;

    // The names of the log lines: "UNKNOWN" for any value not in the enumeration.
    static std::string getLocationTriggerTypeName(LocationTriggerType type);
    static std::string getLocationTriggerDirectionName(LocationTriggerDirection direction);

    // Whether an enter/exit criterion on `watchedId` is met by an event showing `current`, after an
    // earlier event showing `previous` (none for the first event): on enter, the watched id now and not
    // before; on exit, the watched id before and not now; never without a direction.
    static bool isTransitionMet(LocationTriggerDirection direction, int32_t watchedId, int32_t current,
                                std::optional<int32_t> previous);
    // Whether an event showing `current` undoes the transition of the criterion: not in the watched place
    // on enter, in it again on exit; never without a direction.
    static bool isTransitionReverted(LocationTriggerDirection direction, int32_t watchedId, int32_t current);

  protected:
    // Direction not set, no delay; `logTag` (static storage) prefixes the log lines.
    explicit ILocationCriteria(const char* logTag) : logTag_(logTag) {}

    // Called after the manager changed; the bases register with it here. No action in this class.
    virtual void onGeofenceManagerSet() {}
    // Called when `previous` stops being this criterion's manager; the bases unregister from it here
    // (unless it is being destroyed).
    virtual void onGeofenceManagerUnset(GeofenceManager* previous);

    // Asks for a new trigger state. True with a delay starts the delay (unless one is pending: the delay
    // counts from the first request) and changes nothing yet; otherwise the state is set and notified at
    // once, also when it equals the current one.
    void updateInternalTriggerState(bool state);
    // The transition rule of the enter/exit criteria, for an event showing `current` after one showing
    // `previous` (none for the first): asks for the met condition (isTransitionMet) when it differs from
    // the trigger state. While a delayed true is pending, an event showing that the user has undone the
    // transition (isTransitionReverted) also asks for false, so that the change is recorded and an
    // ignore-if-changed criterion drops the firing for a user who is no longer there.
    void applyTransition(int32_t watchedId, int32_t current, std::optional<int32_t> previous);

    // Leaves the manager (see setGeofenceManager). For the concrete destructors.
    void detachFromManager();
    // Stops the delay timer, waiting for a firing in progress; nothing fires afterwards. For the concrete
    // destructors.
    void stopDelayedEvents();

  private:
    // The timer's firing: sets the state to true and notifies, unless the flag is set and the state was
    // changed after the delay began (the change count moved on from `changesAtStart`).
    void processDelayEventCallback(uint64_t changesAtStart, double scheduledTime_ms);
    // Logs the state and tells the listener.
    void notifyTriggerState() VL_REQUIRES(mutex_);
    // Sets the trigger state, records the change and notifies.
    void setTriggerStateLocked(bool state) VL_REQUIRES(mutex_);

    const char* const logTag_;
    std::atomic<GeofenceManager*> manager_{nullptr};
    LocationTriggerDirection direction_ = LocationTriggerDirection::UNKNOWN;
    float delay_s_ = 0.0F;
    bool ignoreIfChanged_ = false;
    std::atomic<bool> triggered_{false};

    // Guards the members below it: the state changes, the delayed firing and the notification are
    // mutually exclusive, and the listener is called with it held. Lock order: this before the
    // trigger's lock and the manager's queue; never held while a timer is joined.
    mutable Mutex mutex_;
    ITriggerCriteriaChange* listener_ VL_GUARDED_BY(mutex_) = nullptr;
    // Unix ms of the last recorded change, and the number of changes recorded so far.
    double lastChangeTime_ms_ VL_GUARDED_BY(mutex_) = 0.0;
    uint64_t changeCount_ VL_GUARDED_BY(mutex_) = 0;
    // Declared last, so that it is destroyed (and its thread joined) before the members it uses.
    std::unique_ptr<CallbackTimer> delayTimer_ VL_GUARDED_BY(mutex_);
};

// What every criterion's builder does: it makes its criterion at construction, each setter changes that
// criterion and returns the builder for chaining, and `build()` returns the same criterion every time.
// Copies of a builder share the criterion. `Self` is the concrete builder.
template <typename Criteria, typename Self>
class LocationCriteriaBuilder {
  public:
    virtual ~LocationCriteriaBuilder() = default;

    Self& setTriggerDelay(float seconds, bool ignoreDelayedEventIfStateChanged) {
        criteria_->setTriggerDelay(seconds, ignoreDelayedEventIfStateChanged);
        return static_cast<Self&>(*this);
    }
    Self& setTriggerDirection(ILocationCriteria::LocationTriggerDirection direction) {
        criteria_->setTriggerDirection(direction);
        return static_cast<Self&>(*this);
    }
    // The criterion; never null.
    std::shared_ptr<Criteria> build() const { return criteria_; }

  protected:
    explicit LocationCriteriaBuilder(std::shared_ptr<Criteria> criteria) : criteria_(std::move(criteria)) {}

    std::shared_ptr<Criteria> criteria_;
};

}  // namespace VelnoraCpp
