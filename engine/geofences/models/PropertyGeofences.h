#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/utils/data-structures/HashMap.h"

namespace VelnoraCpp {

class GeofenceTrigger;

// The geofences of one property, keyed by geofence id. No lock: the geofence manager uses a set on its
// queue only.
class PropertyGeofences {
  public:
    // Prefix of the set's log lines.
    static constexpr char kLogTag[] = "PropertyGeofences:";

    explicit PropertyGeofences(int32_t propertyId);
    virtual ~PropertyGeofences() = default;

    int32_t getPropertyId() const { return propertyId_; }
    // The geofences by id, for iteration and look-up.
    const HashMap<std::string, GeofenceTrigger>& getGeofences() const { return geofences_; }

    // Stores the trigger under its geofence id, replacing a trigger with the same id. False, and nothing
    // stored, for a null trigger or an empty geofence id.
    bool addGeofence(std::shared_ptr<GeofenceTrigger> trigger);
    // True when a trigger with that id was stored and is now removed.
    bool removeGeofence(const std::string& geofenceId);

  private:
    const int32_t propertyId_;
    HashMap<std::string, GeofenceTrigger> geofences_;
};

}  // namespace VelnoraCpp
