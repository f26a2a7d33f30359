#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class GeofenceTrigger;
class ITriggerStateChange;

// The geofences of one property, keyed by geofence id. A trigger that leaves the set (removed, or
// replaced by another under its id) is detached from the manager and the listener, so that a caller who
// still holds it hears nothing more from it. No lock: the geofence manager uses a set on its queue only.
class PropertyGeofences {
  public:
    // Prefix of the set's log lines.
    static constexpr char kLogTag[] = "PropertyGeofences:";

    // `listener` (borrowed) becomes the state listener of every trigger added.
    PropertyGeofences(int32_t propertyId, ITriggerStateChange* listener);
    // Detaches every trigger it holds.
    virtual ~PropertyGeofences();

    PropertyGeofences(const PropertyGeofences&) = delete;
    PropertyGeofences& operator=(const PropertyGeofences&) = delete;

    int32_t getPropertyId() const { return propertyId_; }
    // The geofences by id, for iteration and look-up.
    const HashMap<std::string, GeofenceTrigger>& getGeofences() const { return geofences_; }

    // Makes the set's listener the trigger's listener and stores the trigger under its geofence id,
    // replacing a trigger with the same id. False, and nothing stored, for a null trigger or an empty id.
    bool addGeofence(std::shared_ptr<GeofenceTrigger> trigger);
    // True when a trigger with that id was stored and is now removed.
    bool removeGeofence(const std::string& geofenceId);
    // Detaches every trigger (the manager is going away).
    void detachAll();

  private:
    const int32_t propertyId_;
    ITriggerStateChange* const listener_;
    HashMap<std::string, GeofenceTrigger> geofences_;
};

}  // namespace VelnoraCpp
