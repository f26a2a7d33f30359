#pragma once

// The host's door to alerts: alert definitions in the engine, the host's alert delegates and the device's
// push-notification token. Every operation runs synchronously on the caller's thread and answers nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/api/delegates/VelnoraAlertDelegateManager.h"

namespace Velnora {

class AlertControllerInterface {
  public:
    virtual ~AlertControllerInterface() = default;

    // The engine adds the alert the JSON text describes.
    virtual void add(const std::string& alertJson) = 0;
    // The engine drops alert `alertId` of the property.
    virtual void remove(int64_t propertyId, const std::string& alertId) = 0;
    // The engine drops every alert of the property.
    virtual void removeAll(int64_t propertyId) = 0;
    // Adds or removes an alert delegate of this controller's own holder (a delegate added twice stands
    // twice; a removal takes out one entry).
    virtual void addListener(std::shared_ptr<VelnoraAlertDelegate> delegate) = 0;
    virtual void removeListener(const std::shared_ptr<VelnoraAlertDelegate>& delegate) = 0;
    // Posts the push-notification token and the application's package name to the server; returns at
    // once.
    virtual void sendFirebaseToken(const std::string& token, const std::string& appPackageName) = 0;
};

}  // namespace Velnora
