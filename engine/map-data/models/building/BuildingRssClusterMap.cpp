#include "engine/map-data/models/building/BuildingRssClusterMap.h"

#include "engine/map-data/models/building/InitFloorRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

BuildingRssClusterMap::BuildingRssClusterMap(const PositioningProto::BuildingRssClusterMap& message)
    : propertyId_(message.propertyid()), buildingId_(message.buildingid()) {
    for (const auto& pair : message.floorrssclustermap()) {
        floorRssClusterMap_.set(pair.key(),
                                std::make_shared<InitFloorRssClusterMap>(pair.value(), this, pair.key()));
    }
}

std::shared_ptr<RssClusterMap> BuildingRssClusterMap::getRssClusterMap(int32_t floorId,
                                                                       const std::string& bssid) const {
    const auto floor = floorRssClusterMap_.get(floorId);
    if (floor == nullptr) return nullptr;
    return floor->getRssClusterMap().get(bssid);
}

}  // namespace VelnoraCpp
