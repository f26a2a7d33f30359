#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VelnoraCpp {

class ILocationCriteria;

// A geofence that the host application defines for one property under an identifier of its own choosing,
// with the location criterion that decides when it fires. The engine holds it as the host handed it in
// and reports it by its geofence id. Made by its Builder; once the builder has handed it on it is not
// changed, so it may be shared between threads.
class GeofenceTrigger {
  public:
    // Prefix of the trigger's log lines.
    static constexpr char kLogTag[] = "GeofenceTrigger:";

    // Makes one trigger and sets its criterion; copies of a builder share the trigger.
    class Builder {
      public:
        Builder(int32_t propertyId, const std::string& geofenceId);
        virtual ~Builder() = default;

        // Stores the criterion (null allowed), replacing an earlier one; returns the builder.
        Builder& setLocationCriteria(std::shared_ptr<ILocationCriteria> criteria);
        // The trigger, the same one on every call, without validation; never null.
        std::shared_ptr<GeofenceTrigger> build() const { return trigger_; }

      private:
        std::shared_ptr<GeofenceTrigger> trigger_;
    };

    GeofenceTrigger(int32_t propertyId, std::string geofenceId);
    virtual ~GeofenceTrigger() = default;

    GeofenceTrigger(const GeofenceTrigger&) = delete;
    GeofenceTrigger& operator=(const GeofenceTrigger&) = delete;

    int32_t getPropertyId() const { return propertyId_; }
    // The host's identifier; may be empty (a set then refuses the trigger).
    const std::string& getGeofenceId() const { return geofenceId_; }
    // The location criterion, or null when none was set.
    std::shared_ptr<ILocationCriteria> getLocationCriteria() const { return locationCriteria_; }

  private:
    const int32_t propertyId_;
    const std::string geofenceId_;
    std::shared_ptr<ILocationCriteria> locationCriteria_;
};

}  // namespace VelnoraCpp
