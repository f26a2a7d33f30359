/*
 * Seeds the map-data manager in two steps, the venue's description and then one building's
 * detection part, and stops at the first that fails. When the second fails, the description stays
 * installed.
 */
#include "tests/support/IntakeRecorders.h"

#include <memory>

#include "engine/map-data/models/building/InitBuildingDataDetectOnly.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

namespace {

// Data version of the seeded detection parts.
constexpr int32_t kSeededVersion = 1;

}  // namespace

bool installVenueDetection(const VenueBuilder& venue, int32_t buildingId,
                           const PositioningProto::BuildingParams* params) {
    if (installVenueDescription(venue) == nullptr) return false;
    HashMap<int32_t, ByteArray> items = venue.buildingItems(buildingId);
    // Overrides the entry in this call's map only; the venue keeps its own parameters.
    if (params != nullptr)
        items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, VenueBuilder::toByteArray(*params));
    auto data = std::make_shared<InitBuildingDataDetectOnly>(buildingId, items, kSeededVersion, nullptr);
    // Checked before the put, so a failed build never replaces the building data already cached.
    if (data->getDetect() == nullptr) return false;
    MapDataManager::getInstance()->putBuildingData(buildingId, data);
    return true;
}

}  // namespace VelnoraCpp::TestSupport
