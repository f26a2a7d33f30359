#include "engine/map-data/models/general/RssClusterMap.h"

#include <memory>
#include <utility>

#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/InitRssCluster.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

RssClusterMap::RssClusterMap(const PositioningProto::RssClusterMap& message, const FloorRssClusterMap* parent,
                             std::string bssid)
    : parent_(parent), bssid_(std::move(bssid)) {
    for (const auto& pair : message.rssclusters()) {
        rssClusters_.set(pair.key(), std::make_shared<InitRssCluster>(pair.value(), this, pair.key()));
    }
}

int32_t RssClusterMap::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t RssClusterMap::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t RssClusterMap::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

}  // namespace VelnoraCpp
