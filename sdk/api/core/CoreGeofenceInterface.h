#pragma once

// The SDK's door for geofence definitions: adds and removes the geofence triggers of a property in the
// engine, and sets the one callback that hears of triggered geofences. Calls run on the caller's thread
// and block it for the engine call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/triggers/CppGeofenceTriggerBuilder.h"
#include "sdk/api/core/CoreGeofenceCallback.h"

namespace Velnora {

class CoreGeofenceInterface {
  public:
    virtual ~CoreGeofenceInterface() = default;

    // Builds the trigger and adds it to the property's geofences; whether the engine took it.
    virtual bool addGeofenceTrigger(int64_t propertyId,
                                    std::shared_ptr<CppGeofenceTriggerBuilder> geofenceTriggerBuilder) = 0;
    // Builds every trigger in list order and adds them in one engine call; whether the engine took them.
    virtual bool addGeofenceTriggers(
        int64_t propertyId,
        std::vector<std::shared_ptr<CppGeofenceTriggerBuilder>> geofenceTriggerBuilders) = 0;
    // Whether the engine removed that geofence of the property.
    virtual bool removeGeofenceTrigger(int64_t propertyId, const std::string& geofenceId) = 0;
    // Whether the engine removed every geofence of the property.
    virtual bool removeAllGeofenceTriggers(int64_t propertyId) = 0;
    // Replaces the callback that hears of triggered geofences (held strongly; null: none).
    virtual void setGeofenceCallback(std::shared_ptr<CoreGeofenceCallback> coreGeofenceCallback) = 0;
};

}  // namespace Velnora
