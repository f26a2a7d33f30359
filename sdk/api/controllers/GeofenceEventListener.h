#pragma once

// What the host implements to hear of the engine's trigger events: marketing-campaign triggers and alert
// triggers alike, each with the property and the trigger that fired. Called on the engine thread that
// fired the trigger.

#include <cstdint>
#include <string>

namespace Velnora {

class GeofenceEventListener {
  public:
    virtual ~GeofenceEventListener() = default;

    // Trigger `triggerId` of property `propertyId` fired.
    virtual void onGeofenceEvent(int64_t propertyId, const std::string& triggerId) = 0;
};

}  // namespace Velnora
