#pragma once

// GoogleTest fixtures over the process-wide map-data manager: every test starts and ends with an empty
// manager (resetMapData), and HostedMapDataFixture also wires the manager to the scripted host. A SetUp
// or TearDown of a derived fixture calls the base's first. Seeding with a venue's data is in
// MapDataSeeding.h.

#include <gtest/gtest.h>

#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataSeeding.h"

namespace VelnoraCpp::TestSupport {

// Every test starts and ends with an empty map-data manager.
class MapDataFixture : public ::testing::Test {
  protected:
    void SetUp() override { resetMapData(); }
    void TearDown() override { resetMapData(); }

    static MapDataManager& manager() { return *MapDataManager::getInstance(); }
};

// MapDataFixture whose map-data manager loads through the scripted host, wired as the facade wires it:
// `database_` reads the host's store, `network_` (list retry period 5 ms) downloads from the host's
// server, and the manager takes both and `routing_` from `managers_`. The host starts empty: a test (or
// a derived SetUp) puts a venue on its server or in its store.
class HostedMapDataFixture : public MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        database_.setDatabaseCallback(&host_);
        network_.setNetworkCallback(&host_);
        manager().setVelnoraManagers(&managers_);
    }

    // Declared first, destroyed last: the managers' queues may call it until they are gone.
    FakeMapHost host_;
    DatabaseManager database_;
    NetworkManager network_{5};
    RoutingManager routing_{MapDataManager::getInstance()};
    ManagerRegistry managers_{&database_, &network_, &routing_};
};

}  // namespace VelnoraCpp::TestSupport
