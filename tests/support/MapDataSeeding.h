#pragma once

// Resetting and seeding the process-wide map-data manager. The manager is a singleton that outlives every
// test, so each test that touches it starts and ends with a reset (MapDataManager::reset: it waits for
// queued loads, then drops the held data and the managers), and is seeded directly with a venue's data,
// as a load would end. The GoogleTest fixtures over these are in MapDataFixture.h; plain TEST()s hold a
// ScopedMapData, or call resetMapData() where a test empties the manager between its steps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp::Synthetic {
class VenueBuilder;
}

namespace VelnoraCpp::TestSupport {

using Synthetic::VenueBuilder;

// The JSON description of property `propertyId` with a building of its own for each entry of
// `floorsByBuilding` (building id -> floor id -> floor number), for readPropertyInfo.
std::string propertyDescriptionJson(
    int32_t propertyId,
    const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>>& floorsByBuilding);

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

}  // namespace VelnoraCpp::TestSupport
