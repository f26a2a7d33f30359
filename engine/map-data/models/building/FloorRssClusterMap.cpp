#include "engine/map-data/models/building/FloorRssClusterMap.h"

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/InitRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

FloorRssClusterMap::FloorRssClusterMap(const PositioningProto::FloorRssClusterMap& message,
                                       const IParentMercatorOffset* parent, int32_t floorId)
    : parent_(parent),
      floorId_(floorId),
      wifiRssPriorMap_(message.wifirsspriormap(), parent, floorId, Common::RSS_WIFI),
      bleRssPriorMap_(message.blersspriormap(), parent, floorId, Common::RSS_BLE) {
    for (const auto& pair : message.rssclustermap()) {
        rssClusterMap_.set(pair.key(), std::make_shared<InitRssClusterMap>(pair.value(), this, pair.key()));
    }
}

int32_t FloorRssClusterMap::getPropertyId() const {
    return parent_ != nullptr ? parent_->getPropertyId() : -1;
}

int32_t FloorRssClusterMap::getBuildingId() const {
    return parent_ != nullptr ? parent_->getBuildingId() : -1;
}

std::shared_ptr<FloorRssClusterPriorMap> FloorRssClusterMap::getWifiRssPriorMap() const {
    return std::make_shared<FloorRssClusterPriorMap>(wifiRssPriorMap_);
}

std::shared_ptr<FloorRssClusterPriorMap> FloorRssClusterMap::getBleRssPriorMap() const {
    return std::make_shared<FloorRssClusterPriorMap>(bleRssPriorMap_);
}

const FloorRssClusterPriorMap* FloorRssClusterMap::findRssPriorMap(Common::RssType type) const {
    if (type == Common::RSS_WIFI) return &wifiRssPriorMap_;
    if (type == Common::RSS_BLE) return &bleRssPriorMap_;
    return nullptr;
}

HashSet<int32_t> FloorRssClusterMap::getClusterIds(const std::vector<std::shared_ptr<RssData>>& scan) const {
    HashSet<int32_t> clusterIds;
    if (rssClusterMap_.empty() || scan.empty()) return clusterIds;
    for (const auto& reading : scan) {
        if (reading == nullptr) continue;
        const auto transmitter = rssClusterMap_.get(reading->getBssid());
        if (transmitter == nullptr) continue;
        for (const auto& [clusterId, statistics] : transmitter->getRssClusters())
            clusterIds.insert(clusterId);
    }
    return clusterIds;
}

const FloorRssClusterIndex& FloorRssClusterMap::getClusterIndex() const {
    std::call_once(clusterIndexOnce_,
                   [this] { clusterIndex_ = std::make_unique<const FloorRssClusterIndex>(rssClusterMap_); });
    return *clusterIndex_;
}

}  // namespace VelnoraCpp
