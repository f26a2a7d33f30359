#pragma once

// The facade's manager registry over managers that a test owns: each getter returns the pointer given to
// the constructor (any of them may be null), and getKioskManager the one given to setKioskManager (null
// until then). Not owning; the managers must outlive every use of the registry.

#include "engine/core/models/interfaces/IVelnoraManagers.h"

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

    void setKioskManager(KioskManager* kiosk) { kiosk_ = kiosk; }

  private:
    DatabaseManager* database_;
    NetworkManager* network_;
    RoutingManager* routing_;
    KioskManager* kiosk_ = nullptr;
};

}  // namespace TestSupport
}  // namespace VelnoraCpp
