#pragma once

#include <memory>

#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"
#include "engine/triggers/models/ILocationStatusChangeListener.h"

namespace VelnoraCpp {

class LocationStatus;

// A location criterion judged on location-status events (which property and building the user is in).
// Registered with its geofence manager as a location-status listener; every status it judges, an event
// or the engine's current state on a re-check, becomes its previous status, a private copy.
//
// Threads: events and re-checks on the geofence manager's queue, which alone touches the previous
// status.
class LocStateCriteria : public ILocationCriteria, public ILocationStatusChangeListener {
  public:
    ~LocStateCriteria() override;

    // The status of the engine's current property and building: inside the building when there is one,
    // else inside the property when there is one, else outside.
    static std::shared_ptr<const LocationStatus> currentStatus();
    // Judges the status built from the engine's current property and building (inside the building when
    // there is one, else inside the property when there is one, else outside), as an event; returns the
    // trigger state.
    bool reCheckTriggerState() override;
    // Ignores a null status; otherwise judges it against the previous status, then keeps a copy of it.
    void onLocationStatusChange(std::shared_ptr<const LocationStatus> status) override;

  protected:
    explicit LocStateCriteria(const char* logTag) : ILocationCriteria(logTag) {}

    // Judges `status` (not null); the previous status is still the earlier one.
    virtual void processLocationStatus(const std::shared_ptr<const LocationStatus>& status) = 0;
    // The last status judged, or null before the first.
    const std::shared_ptr<const LocationStatus>& previousStatus() const { return previous_; }

    // Registers with the manager as a location-status listener unless it is being destroyed.
    void onGeofenceManagerSet() override;
    void onGeofenceManagerUnset(GeofenceManager* previous) override;

  private:
    std::shared_ptr<const LocationStatus> previous_;
};

}  // namespace VelnoraCpp
