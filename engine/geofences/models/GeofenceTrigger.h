#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/triggers/models/ITriggerCriteriaChange.h"
#include "engine/triggers/models/PlotTrigger.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

class GeofenceManager;
class ILocationCriteria;
class ITriggerStateChange;

// A geofence that the host application defines for one property under an identifier of its own choosing,
// with the location criterion that decides when it fires. It is active while its criterion holds (a
// trigger without a criterion counts as active) and tells its state listener, the geofence manager,
// each time that combined state changes; a criterion that re-announces an unchanged state only refreshes
// the developer plot. Made by its Builder.
//
// Threads: criteria report on the geofence manager's queue or on a criterion's delay timer; `stateMutex_`
// makes the reports one at a time and keeps the reported state. The manager and the listener are set on
// the manager's queue. Lifecycle: the destructor detaches the criterion (which may outlive the trigger
// through the builder that made it), so that it no longer reports here nor hears the manager's events.
class GeofenceTrigger : public ITriggerCriteriaChange {
  public:
    // Prefix of the trigger's log lines.
    static constexpr char kLogTag[] = "GeofenceTrigger:";

    // Makes one trigger and sets its criterion; copies of a builder share the trigger.
    class Builder {
      public:
        Builder(int32_t propertyId, const std::string& geofenceId);
        virtual ~Builder() = default;

        // Stores the criterion (null allowed), replacing an earlier one; returns the builder. Wires
        // nothing: the manager does that when it takes the trigger.
        Builder& setLocationCriteria(std::shared_ptr<ILocationCriteria> criteria);
        // The trigger, the same one on every call, without validation; never null.
        std::shared_ptr<GeofenceTrigger> build() const { return trigger_; }

      private:
        std::shared_ptr<GeofenceTrigger> trigger_;
    };

    GeofenceTrigger(int32_t propertyId, std::string geofenceId);
    ~GeofenceTrigger() override;

    GeofenceTrigger(const GeofenceTrigger&) = delete;
    GeofenceTrigger& operator=(const GeofenceTrigger&) = delete;

    int32_t getPropertyId() const { return propertyId_; }
    // The host's identifier; may be empty (a set then refuses the trigger).
    const std::string& getGeofenceId() const { return geofenceId_; }
    // The location criterion, or null when none was set.
    std::shared_ptr<ILocationCriteria> getLocationCriteria() const { return locationCriteria_; }

    // Stores the manager (borrowed; null detaches) and hands it to the criterion, which registers with it.
    void setGeofenceManager(GeofenceManager* manager);
    // Stores the listener (borrowed; null stops reports) and makes this trigger the criterion's listener
    // (none with a null listener).
    void setTriggerStateChangeListener(ITriggerStateChange* listener);
    // Detaches the trigger and its criterion from the manager and the listener.
    void detach();

    // The combined state: the criterion's state, true without a criterion.
    bool isTriggered() const;
    // Re-evaluates the criterion against the engine's current state (its reports arrive here before
    // this returns), then answers `isTriggered()`.
    bool reCheckTriggerState();
    // From the criterion: recomputes the combined state; a change is stored and reported to the
    // listener, an unchanged state refreshes the developer plot when the plot switch is on.
    void onTriggerStateChange(TriggerCriteriaType type, bool triggered) override;

    // One record per shape of the criterion, with this geofence's id and state; none without a criterion.
    std::vector<PlotTrigger> getTriggerPlotting() const;
    // Logs the state line (debug level) and the criteria text (verbose level).
    void debugState() const;
    void debugCriteria() const;

  private:
    const int32_t propertyId_;
    const std::string geofenceId_;
    std::shared_ptr<ILocationCriteria> locationCriteria_;
    std::atomic<GeofenceManager*> manager_{nullptr};
    std::atomic<ITriggerStateChange*> listener_{nullptr};
    // Guards the reported state; the listener is called with it held (lock order: a criterion's lock,
    // then this, then the manager's queue).
    Mutex stateMutex_;
    bool triggered_ VL_GUARDED_BY(stateMutex_) = false;
};

}  // namespace VelnoraCpp
