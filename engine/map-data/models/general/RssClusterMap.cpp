#include "engine/map-data/models/general/RssClusterMap.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/InitRssCluster.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

RssClusterMap::RssClusterMap(const PositioningProto::RssClusterMap& message, const FloorRssClusterMap* parent,
                             std::string bssid)
    : parent_(parent), bssid_(std::move(bssid)) {
    // A venue holds hundreds of thousands of these small records: they are built side by side in one
    // block, which every pointer handed out keeps alive, not each in an allocation of its own.
    const auto block = std::make_shared<std::vector<std::optional<InitRssCluster>>>(
        static_cast<size_t>(message.rssclusters_size()));
    size_t next = 0;
    for (const auto& pair : message.rssclusters()) {
        std::optional<InitRssCluster>& cluster = (*block)[next++];
        cluster.emplace(pair.value(), this, pair.key());
        rssClusters_.set(pair.key(), std::shared_ptr<RssCluster>(block, &*cluster));
    }
}

int32_t RssClusterMap::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t RssClusterMap::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t RssClusterMap::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

}  // namespace VelnoraCpp
