/*
 * Keeps the trigger state of a location criterion and reports its changes to one listener. A new
 * id goes through applyTransition to updateInternalTriggerState, which either sets the state at
 * once or starts a delay timer whose firing sets it later; both ways end in setTriggerStateLocked.
 * `mutex_` guards the listener, the timer and the change count, and stays held while the listener
 * is called. The manager pointer is swapped atomically, outside that lock.
 */
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

#include <cmath>
#include <limits>

#include "engine/triggers/models/ITriggerCriteriaChange.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

ILocationCriteria::~ILocationCriteria() {
    // The concrete destructors have done this already; repeated here for a criterion that is destroyed
    // while still being built.
    stopDelayedEvents();
}

// The unset hook runs only when a different manager was there before. The set hook runs on each
// call, also for null or the same manager, so an override must cope with both.
void ILocationCriteria::setGeofenceManager(GeofenceManager* manager) {
    GeofenceManager* const previous = manager_.exchange(manager);
    if (previous != nullptr && previous != manager) onGeofenceManagerUnset(previous);
    onGeofenceManagerSet();
}

void ILocationCriteria::onGeofenceManagerUnset(GeofenceManager* /*previous*/) {}

void ILocationCriteria::detachFromManager() {
    // The exchange leaves null behind, so a second detach finds nothing and the unset hook is not
    // run twice for one manager.
    GeofenceManager* const previous = manager_.exchange(nullptr);
    if (previous != nullptr) onGeofenceManagerUnset(previous);
}

void ILocationCriteria::setTriggerCriteriaChangeListener(ITriggerCriteriaChange* listener) {
    // Reports are made under this lock, so a change of listener from another thread waits for a
    // report in progress, and the old listener gets none afterwards.
    MutexLock lock(mutex_);
    listener_ = listener;
}

bool ILocationCriteria::hasPendingDelayedEvent() const {
    MutexLock lock(mutex_);
    return delayTimer_ != nullptr && delayTimer_->isRunning();
}

void ILocationCriteria::stopDelayedEvents() {
    std::unique_ptr<CallbackTimer> timer;
    {
        MutexLock lock(mutex_);
        // Once moved out, the timer no longer counts as pending, and a later delayed request makes
        // a new one.
        timer = std::move(delayTimer_);
    }
    // Joined without the lock: a firing in progress waits for it.
    timer.reset();
}

void ILocationCriteria::updateInternalTriggerState(bool state) {
    debugLog.d("%s (%s - %s) -> %s, Delay: %.1f", logTag_,
               getLocationTriggerTypeName(getTriggerType()).c_str(),
               getLocationTriggerDirectionName(direction_).c_str(), state ? "Triggered" : "Not Triggered",
               static_cast<double>(delay_s_));
    MutexLock lock(mutex_);
    // Only turning on is delayed. Turning off is immediate and leaves a running timer alone, but
    // it raises `changeCount_`, by which the firing can tell that something changed meanwhile.
    if (state && delay_s_ > 0.0F) {
        if (delayTimer_ == nullptr) delayTimer_ = std::make_unique<CallbackTimer>();
        if (delayTimer_->isRunning()) return;  // the delay counts from the first request
        const double scheduled_ms = TimeHelper::unixTime_ms();
        const uint64_t changesAtStart = changeCount_;
        // Single-precision product, rounded half away from zero; a delay beyond the timer's range (about
        // 24 days) waits as long as the timer can.
        const float product_ms = delay_s_ * 1000.0F;
        // As a float the int32 maximum rounds up to 2147483648, so `>=` is needed to keep the cast
        // in range; the next smaller float, 2147483520, fits. A delay of 2.5 s gives 2500 ms.
        const int32_t delay_ms = product_ms >= static_cast<float>(std::numeric_limits<int32_t>::max())
                                     ? std::numeric_limits<int32_t>::max()
                                     : static_cast<int32_t>(std::lround(product_ms));
        delayTimer_->startSingleTimer(delay_ms, [this, changesAtStart, scheduled_ms] {
            processDelayEventCallback(changesAtStart, scheduled_ms);
        });
        return;
    }
    setTriggerStateLocked(state);
}

// Example for ON_ENTER with watched id 7: going from 3 to 7 is met and requests the state on; a
// second 7 is no longer met and turns it off. With a delay the state is still off at that second
// 7, so nothing happens and the countdown goes on. Going back to 3 during the countdown is a
// reversal, and requests off although the state is off already, so that the change is counted.
void ILocationCriteria::applyTransition(int32_t watchedId, int32_t current, std::optional<int32_t> previous) {
    const bool met = isTransitionMet(direction_, watchedId, current, previous);
    const bool reverted = isTransitionReverted(direction_, watchedId, current);
    if (met != isTriggered() || (reverted && hasPendingDelayedEvent())) updateInternalTriggerState(met);
}

// Runs when the delay ends. Without `ignoreIfChanged_` the state turns on even if the user has
// gone back in the meantime.
void ILocationCriteria::processDelayEventCallback(uint64_t changesAtStart, double /*scheduledTime_ms*/) {
    MutexLock lock(mutex_);
    // Changes are counted rather than compared by time, so that a change at the very moment the delay
    // began (the same engine time) also counts as after it.
    if (ignoreIfChanged_ && changeCount_ != changesAtStart) return;
    setTriggerStateLocked(true);
}

// The caller holds `mutex_`. The old state is not compared, so setting the same value again also
// counts as a change and is reported. The state is stored before the report, which reads it back.
void ILocationCriteria::setTriggerStateLocked(bool state) {
    lastChangeTime_ms_ = TimeHelper::unixTime_ms();
    ++changeCount_;
    triggered_.store(state);
    notifyTriggerState();
}

void ILocationCriteria::notifyTriggerState() {
    const bool triggered = triggered_.load();
    debugLog.d("%s notifyTriggerState: %s", logTag_, triggered ? "Triggered" : "NOT triggered_");
    if (listener_ != nullptr) listener_->onTriggerStateChange(TRIGGER_CRITERIA_LOCATION, triggered);
}

void ILocationCriteria::debugCriteria(std::ostream& out, const std::string& prefix) const {
    out << "Location:\n";
    out << prefix << getLocationTriggerTypeName(getTriggerType()) << " - "
        << getLocationTriggerDirectionName(direction_) << "\n";
    debugChildCriteria(out, prefix);
    // Without a delay `ignoreIfChanged_` has no effect, so neither is printed.
    if (delay_s_ > 0.0F) {
        out << prefix << "Delay(s): " << delay_s_ << " ("
            << (ignoreIfChanged_ ? "IgnoreIfChanged" : "AlwaysFire") << ")\n";
    }
}

void ILocationCriteria::debugChildCriteria(std::ostream& /*out*/, const std::string& /*prefix*/) const {}

std::string ILocationCriteria::getLocationTriggerTypeName(LocationTriggerType type) {
    switch (type) {
        case LocationTriggerType::OFF_PREMISE:
            return "OFF_PREMISE";
        case LocationTriggerType::PROPERTY:
            return "PROPERTY";
        case LocationTriggerType::BUILDING:
            return "BUILDING";
        case LocationTriggerType::FLOOR:
            return "FLOOR";
        case LocationTriggerType::POI_VICINITY:
            return "POI_kPoiVicinity";
        case LocationTriggerType::POLYGON_GEOFENCE:
            return "POLYGON_GEOFENCE";
        default:
            return "UNKNOWN";
    }
}

std::string ILocationCriteria::getLocationTriggerDirectionName(LocationTriggerDirection direction) {
    switch (direction) {
        case LocationTriggerDirection::ON_ENTER:
            return "ON_ENTER";
        case LocationTriggerDirection::ON_EXIT:
            return "ON_EXIT";
        default:
            return "UNKNOWN";
    }
}

// An exit needs a known previous id equal to the watched one, while an enter is also met with no
// previous id. An unknown direction is never met.
bool ILocationCriteria::isTransitionMet(LocationTriggerDirection direction, int32_t watchedId,
                                        int32_t current, std::optional<int32_t> previous) {
    switch (direction) {
        case LocationTriggerDirection::ON_ENTER:
            return current == watchedId && (!previous || *previous != watchedId);
        case LocationTriggerDirection::ON_EXIT:
            return current != watchedId && previous && *previous == watchedId;
        default:
            return false;
    }
}

// Looks at the current id alone, so it is not the opposite of isTransitionMet: for ON_ENTER,
// staying at the watched id is neither met nor reverted.
bool ILocationCriteria::isTransitionReverted(LocationTriggerDirection direction, int32_t watchedId,
                                             int32_t current) {
    switch (direction) {
        case LocationTriggerDirection::ON_ENTER:
            return current != watchedId;
        case LocationTriggerDirection::ON_EXIT:
            return current == watchedId;
        default:
            return false;
    }
}

}  // namespace VelnoraCpp
