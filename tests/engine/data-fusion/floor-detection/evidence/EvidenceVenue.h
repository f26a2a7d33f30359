#pragma once

// The standard venue's building 1 seeded for the floor-evidence tests: its positioning data cached in
// the map-data manager with the building parameters and the access-point statistics rewritten first, so
// that a test can switch sources on and give access points exactly the floor probabilities it needs.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

// Rewrites the building's access-point statistics before they are installed.
using AccessPointsEdit = std::function<void(PositioningProto::BuildingAccessPointInfos& infos)>;

// The venue's description and property, then `buildingId`'s whole positioning data, display data
// included, with both edits applied (each when given), cached in the manager. Returns the cached data.
inline std::shared_ptr<BuildingDataPos> installEvidenceBuilding(const VenueBuilder& venue, int buildingId,
                                                                const BuildingParamsEdit& params,
                                                                const AccessPointsEdit& accessPoints) {
    installVenueProperty(venue);
    HashMap<int32_t, ByteArray> items = venue.buildingItems(buildingId);
    PositioningProto::BuildingParams paramsMessage = venue.buildingParams(buildingId);
    if (params) params(paramsMessage);
    items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, VenueBuilder::toByteArray(paramsMessage));
    PositioningProto::BuildingAccessPointInfos infos = venue.buildingAccessPointInfos(buildingId);
    if (accessPoints) accessPoints(infos);
    items.set(EnumsProto::BUILDING_DATA_TYPE_ACCESS_POINT_INFOS, VenueBuilder::toByteArray(infos));
    auto data = std::make_shared<InitBuildingDataUiDetectPos>(buildingId, items, 3, nullptr);
    MapDataManager::getInstance()->putBuildingData(buildingId, data);
    return MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
}

// Replaces every access point and aggregate floor probability of `infos` by nothing.
inline void clearAccessPoints(PositioningProto::BuildingAccessPointInfos& infos) {
    infos.clear_accesspointinfomap();
    infos.clear_aggregatefloorprobwifi();
    infos.clear_aggregatefloorprobble();
}

// Adds an access point `bssid` heard on the given floors with the given floor probabilities, placed at
// the building's local origin.
inline void addAccessPoint(PositioningProto::BuildingAccessPointInfos& infos, const std::string& bssid,
                           std::initializer_list<std::pair<int, float>> floors, bool ble = false) {
    auto* pair = infos.add_accesspointinfomap();
    pair->set_key(bssid);
    PositioningProto::AccessPointInfo* info = pair->mutable_value();
    info->set_rsstype(ble ? PositioningProto::RSS_TYPE_BLE : PositioningProto::RSS_TYPE_WIFI);
    for (const auto& [floorId, probability] : floors) {
        auto* covar = info->add_floorcovarmap();
        covar->set_key(floorId);
        covar->mutable_value()->set_floorprobability(probability);
        covar->mutable_value()->set_varx(4.0f);
        covar->mutable_value()->set_vary(4.0f);
    }
}

// Sets the Wi-Fi (or BLE) aggregate floor probabilities.
inline void setAggregate(PositioningProto::BuildingAccessPointInfos& infos,
                         std::initializer_list<std::pair<int, float>> floors, bool ble = false) {
    auto* list = ble ? infos.mutable_aggregatefloorprobble() : infos.mutable_aggregatefloorprobwifi();
    list->Clear();
    for (const auto& [floorId, probability] : floors) {
        auto* pair = list->Add();
        pair->set_key(floorId);
        pair->set_value(probability);
    }
}

}  // namespace VelnoraCpp::TestSupport
