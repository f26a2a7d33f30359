#pragma once

#include <cstdint>
#include <string>

#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/math/Prob.h"

namespace PositioningProto {
class BuildingAccessPointInfos;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The radio transmitters of one building heard by RSS, by BSSID, with the per-floor weights that floor
// detection gives the building's Wi-Fi access points and its BLE transmitters taken together.
//
// The collection is the parent of its access point infos: they take the building's ids and offsets from
// it, so it must neither move nor die before them (it cannot be copied). Built once from map data and
// read-only afterwards; any number of threads may read it.
class BuildingAccessPointInfos : public IParentMercatorOffset {
  public:
    // Reads ids, offsets and one info per BSSID (a repeated BSSID keeps the later info), then the Wi-Fi
    // and BLE aggregate floor probabilities (a repeated floor keeps the later value). A probability that
    // is missing, NaN or outside [0, 1] is stored as 0; a floor without a pair has no entry.
    explicit BuildingAccessPointInfos(const PositioningProto::BuildingAccessPointInfos& message);
    BuildingAccessPointInfos(const BuildingAccessPointInfos&) = delete;
    BuildingAccessPointInfos& operator=(const BuildingAccessPointInfos&) = delete;
    ~BuildingAccessPointInfos() override = default;

    // The building's zone, as the message gives it; the collection belongs to no single floor (-1).
    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    // The map metres added to the infos' local coordinates.
    double getXOffset() const override { return xOffset_; }
    double getYOffset() const override { return yOffset_; }

    // The access point infos by BSSID.
    const HashMap<std::string, AccessPointInfo>& getAccessPointInfoMap() const { return accessPointInfoMap_; }
    // The Wi-Fi aggregate floor probabilities by floor id.
    const HashMap<int32_t, Prob>& getAggregateFloorProbsWifi() const { return aggregateFloorProbsWifi_; }
    // The BLE aggregate floor probabilities by floor id.
    const HashMap<int32_t, Prob>& getAggregateFloorProbsBle() const { return aggregateFloorProbsBle_; }

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    double xOffset_;
    double yOffset_;
    HashMap<std::string, AccessPointInfo> accessPointInfoMap_;
    HashMap<int32_t, Prob> aggregateFloorProbsWifi_;
    HashMap<int32_t, Prob> aggregateFloorProbsBle_;
};

}  // namespace VelnoraCpp
