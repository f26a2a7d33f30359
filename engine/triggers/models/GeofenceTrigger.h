#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// A geofence that the host application defines for one property under an identifier of its own choosing.
// The engine holds it as the host handed it in and reports it by its geofence id. Immutable once built, so
// it may be shared between threads.
class GeofenceTrigger {
  public:
    // Prefix of the trigger's log lines.
    static constexpr char kLogTag[] = "GeofenceTrigger:";

    GeofenceTrigger(int32_t propertyId, std::string geofenceId);
    virtual ~GeofenceTrigger() = default;

    GeofenceTrigger(const GeofenceTrigger&) = delete;
    GeofenceTrigger& operator=(const GeofenceTrigger&) = delete;

    int32_t getPropertyId() const { return propertyId_; }
    // The host's identifier; may be empty (a set then refuses the trigger).
    const std::string& getGeofenceId() const { return geofenceId_; }

  private:
    const int32_t propertyId_;
    const std::string geofenceId_;
};

}  // namespace VelnoraCpp
