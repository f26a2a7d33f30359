#pragma once

// Resetting and seeding the process-wide map-data manager for tests. The manager is a singleton that
// outlives every test, so each test that touches it starts and ends with a reset (MapDataManager::reset:
// it waits for queued loads, then drops the held data and the managers), and seeds it either directly
// with a venue's data (the install* calls, as a load would end) or through the scripted host
// (HostedMapDataFixture), so that test order never matters.
//
//   fixture tests      derive from MapDataFixture (or HostedMapDataFixture); a SetUp or TearDown of
//                      their own calls the base's first
//   plain TEST()s      hold a ScopedMapData, or call resetMapData() where a test empties the manager
//                      between its steps

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/database/DatabaseManager.h"
#include "engine/database/NetworkManager.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/map-routing/RoutingManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/FakeMapHost.h"
#include "tests/support/ManagerRegistry.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp::TestSupport {

class VenueBuilder;

// Empties the map-data manager: MapDataManager::reset().
void resetMapData();

// Resets the map-data manager when made and again when destroyed, for tests that are not fixtures.
class ScopedMapData {
  public:
    ScopedMapData() { resetMapData(); }
    ~ScopedMapData() { resetMapData(); }
    ScopedMapData(const ScopedMapData&) = delete;
    ScopedMapData& operator=(const ScopedMapData&) = delete;
};

// The venue's description, read from its JSON and installed in the manager; null (and nothing
// installed) when the text does not read.
std::shared_ptr<PropertyInfo> installVenueDescription(const VenueBuilder& venue);

// The venue's description and its property data built from the venue's property items (version 1),
// both installed in the manager; returns the property data.
std::shared_ptr<PropertyData> installVenueProperty(const VenueBuilder& venue);

// Sees every building entity message (by entity id) before the building's collections are built.
using EntityEdit = std::function<void(int32_t entityId, PositioningProto::Entity& entity)>;

// installVenueProperty, then the building's display part with every collection built from the venue's
// items (TestBuildingDataUI::installCollections) and the description's building info, installed in the
// manager. `edit`, when given, rewrites the building's entity message first, so a test can give entities
// types or parents that the venue builder does not make.
std::shared_ptr<TestBuildingDataUI> installVenueBuilding(const VenueBuilder& venue, int32_t buildingId,
                                                         const EntityEdit& edit = nullptr);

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
    void SetUp() override;

    // Declared first, destroyed last: the managers' queues may call it until they are gone.
    FakeMapHost host_;
    DatabaseManager database_;
    NetworkManager network_{5};
    RoutingManager routing_;
    ManagerRegistry managers_{&database_, &network_, &routing_};
};

}  // namespace VelnoraCpp::TestSupport
