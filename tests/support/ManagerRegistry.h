#pragma once

// The facade's manager registry over managers that a test owns: each getter returns the pointer given to
// the constructor (any of them may be null); getKioskManager, getAlertManager and getMobileAnalyticsManager
// (and the routing views of the last two) return the one given to their setter (null until then). Not
// owning; the managers must outlive every use of the registry.

#include "engine/analytics/MobileAnalyticsManager.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/triggers/modules/AlertManager.h"

namespace VelnoraCpp {

class DatabaseManager;
class KioskManager;
class NetworkManager;
class RoutingManager;

namespace TestSupport {

class ManagerRegistry : public IVelnoraManagers {
  public:
    ManagerRegistry(DatabaseManager* database, NetworkManager* network, RoutingManager* routing)
        : database_(database), network_(network), routing_(routing) {}

    DatabaseManager* getDatabaseManager() override { return database_; }
    NetworkManager* getNetworkManager() override { return network_; }
    RoutingManager* getRoutingManager() override { return routing_; }
    KioskManager* getKioskManager() override { return kiosk_; }
    AlertManager* getAlertManager() override { return alert_; }
    MobileAnalyticsManager* getMobileAnalyticsManager() override { return mobileAnalytics_; }
    IRoutingAlertManager* getRoutingAlertManager() override { return alert_; }
    IRoutingAnalyticsManager* getRoutingAnalyticsManager() override { return mobileAnalytics_; }
    // The managers that no test here hands to a registry.
    PosAnalyticsManager* getAnalyticsManager() override { return nullptr; }
    AnalyticsSessionManager* getAnalyticsSessionManager() override { return nullptr; }
    CalibrationManager* getCalibrationManager() override { return nullptr; }
    GeofenceManager* getGeofenceManager() override { return nullptr; }
    TriggerManager* getTriggerManager() override { return nullptr; }
    VelnoraServiceManager* getVelnoraServiceManager() override { return nullptr; }

    void setKioskManager(KioskManager* kiosk) { kiosk_ = kiosk; }
    void setAlertManager(AlertManager* alert) { alert_ = alert; }
    void setMobileAnalyticsManager(MobileAnalyticsManager* mobileAnalytics) {
        mobileAnalytics_ = mobileAnalytics;
    }

  private:
    DatabaseManager* database_;
    NetworkManager* network_;
    RoutingManager* routing_;
    KioskManager* kiosk_ = nullptr;
    AlertManager* alert_ = nullptr;
    MobileAnalyticsManager* mobileAnalytics_ = nullptr;
};

}  // namespace TestSupport
}  // namespace VelnoraCpp
