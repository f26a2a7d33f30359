#pragma once

#include "engine/core/models/interfaces/IAnalyticsManagers.h"
#include "engine/database/IDatabaseManager.h"
#include "engine/database/INetworkManager.h"

namespace VelnoraCpp {

class AlertManager;
class CalibrationManager;
class GeofenceManager;
class IRoutingAlertManager;
class IRoutingAnalyticsManager;
class KioskManager;
class RoutingManager;
class TriggerManager;
class VelnoraServiceManager;

// The engine facade's manager registry: the engine's long-lived managers find one another only through
// these getters. Every getter returns a plain pointer to a manager that the facade owns (callers never
// delete it), or null when that manager does not exist at the moment.
class IVelnoraManagers : public IAnalyticsManagers, public IDatabaseManager, public INetworkManager {
  public:
    ~IVelnoraManagers() override = default;

    // The calibration manager, which exists once calibration mode was initialised; otherwise null.
    virtual CalibrationManager* getCalibrationManager() = 0;
    // The kiosk manager, which exists in kiosk mode only; otherwise null.
    virtual KioskManager* getKioskManager() = 0;
    // The alert manager, made with the facade so that no alert the host adds is lost; null only while
    // the facade is being made or destroyed.
    virtual AlertManager* getAlertManager() = 0;
    // The alert manager as routing sees it (its blocked nodes), or null when there is none: routing asks
    // for this interface rather than the manager, so that it links no triggers code.
    virtual IRoutingAlertManager* getRoutingAlertManager() = 0;
    // The mobile-analytics manager as routing sees it (its route-request events), or null when there is
    // none; for the same reason.
    virtual IRoutingAnalyticsManager* getRoutingAnalyticsManager() = 0;
    // The geofence manager, or null.
    virtual GeofenceManager* getGeofenceManager() = 0;
    // The trigger manager, which exists once the host registered a marketing callback; otherwise null.
    virtual TriggerManager* getTriggerManager() = 0;
    // The service manager while location services run; otherwise null.
    virtual VelnoraServiceManager* getVelnoraServiceManager() = 0;
    // The engine's routing manager, or null.
    virtual RoutingManager* getRoutingManager() = 0;
};

}  // namespace VelnoraCpp
