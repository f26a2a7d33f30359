/*
 * Turns one building of a test venue into serialised map-data items, optionally with edited
 * parameters and all clusters marked calibrated, and puts it through the map-data manager's cache.
 */
#include "tests/support/PFVenueSeeding.h"

#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

std::shared_ptr<BuildingDataPos> installVenueBuildingPos(const VenueBuilder& venue, int buildingId,
                                                         const BuildingParamsEdit& edit, bool allCalibrated) {
    // Comes first because the building can only be cached once its property is installed.
    installVenueProperty(venue);
    HashMap<int32_t, ByteArray> items = venue.buildingItems(buildingId);
    PositioningProto::BuildingParams params = venue.buildingParams(buildingId);
    // The edit changes a local copy, so the venue keeps its own parameters for later installs.
    if (edit) edit(params);
    items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, VenueBuilder::toByteArray(params));
    if (allCalibrated) {
        PositioningProto::BuildingClusters clusters = venue.buildingClusters(buildingId);
        // Iterates by reference so the marks land in the message serialised below.
        for (auto& floor : *clusters.mutable_floorclustersmap()) {
            for (auto& cluster : *floor.mutable_value()->mutable_clustermap()) {
                cluster.mutable_value()->set_iscalibrated(true);
                cluster.mutable_value()->set_calibrationstatus(PositioningProto::CALIBRATION_STATUS_2);
            }
        }
        items.set(EnumsProto::BUILDING_DATA_TYPE_CLUSTERS, VenueBuilder::toByteArray(clusters));
    }
    auto data = std::make_shared<InitBuildingDataUiDetectPos>(buildingId, items, 3, nullptr);
    MapDataManager::getInstance()->putBuildingData(buildingId, data);
    // Read back from the cache instead of returning `data`, so a building that did not cache gives
    // null.
    return MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
}

}  // namespace VelnoraCpp::TestSupport
