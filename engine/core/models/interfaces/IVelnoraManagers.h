#pragma once

#include "engine/core/models/interfaces/IAnalyticsManagers.h"
#include "engine/database/IDatabaseManager.h"
#include "engine/database/INetworkManager.h"

namespace VelnoraCpp {

class AlertManager;
class KioskManager;
class RoutingManager;

// The engine facade's manager registry: the engine's long-lived managers find one another only through
// these getters. Every getter returns a plain pointer to a manager that the facade owns (callers never
// delete it), or null when that manager does not exist at the moment.
class IVelnoraManagers : public IAnalyticsManagers, public IDatabaseManager, public INetworkManager {
  public:
    ~IVelnoraManagers() override = default;

    // The engine's routing manager, or null.
    virtual RoutingManager* getRoutingManager() = 0;
    // The kiosk manager, which exists in kiosk mode only; otherwise null.
    virtual KioskManager* getKioskManager() = 0;
    // The alert manager, or null.
    virtual AlertManager* getAlertManager() = 0;
};

}  // namespace VelnoraCpp
