#pragma once

#include <memory>

#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/geofences/modules/location-criteria/ILocationCriteria.h"

namespace VelnoraCpp {

class IPosition;
class Position;

// A location criterion judged on position events (the user's zone and map point). Registered with its
// geofence manager as a positioning listener; every position it judges, an event or a copy of the
// engine's user position on a re-check, becomes its previous position. Events are immutable and shared
// with the other criteria of the manager, so the criterion keeps the event itself rather than a copy of
// it each (a copy per criterion and position dominated the cost of a position with many geofences).
//
// Threads: events and re-checks on the geofence manager's queue, which alone touches the previous
// position.
class PositionCriteria : public ILocationCriteria, public PositioningListener {
  public:
    // The entered state of one watched item.
    struct TriggerState {
        bool entered = false;
        // Unix ms of the last entry; kept when the item is left.
        double enteredTime_ms = 0.0;

        // Sets the flag; an entry also records the current time.
        void update(bool isEntered);
    };

    ~PositionCriteria() override;

    // Judges a copy of the engine's user position, when it has one, as an event; returns the trigger state.
    bool reCheckTriggerState() override;
    // Ignores a null position; otherwise judges it, then keeps it.
    void onPositionChange(std::shared_ptr<const IPosition> position) override;

  protected:
    explicit PositionCriteria(const char* logTag) : ILocationCriteria(logTag) {}

    // Judges `position` (not null); the previous position is still the earlier one.
    virtual void processPositionChange(const std::shared_ptr<const IPosition>& position) = 0;
    // The last position judged, or null before the first.
    const std::shared_ptr<const IPosition>& previousPosition() const { return previous_; }

    // Registers with the manager as a positioning listener unless it is being destroyed.
    void onGeofenceManagerSet() override;
    void onGeofenceManagerUnset(GeofenceManager* previous) override;

  private:
    std::shared_ptr<const IPosition> previous_;
};

}  // namespace VelnoraCpp
