/*
 * Builds one floor's fingerprints in two passes and then answers scan queries from the result. The
 * first pass settles which transmitter maps survive; the second walks them, appends their
 * statistics to one shared set of records and notes where each run ends. The tables of the
 * transmitter maps are then bound to those runs, and the scoring index is created last over the
 * same records. getClusterIds reads only through that index.
 */
#include "engine/map-data/models/building/FloorRssClusterMap.h"

#include <unordered_map>
#include <utility>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/map-data/models/general/InitRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashWalkOrder.h"

namespace VelnoraCpp {

FloorRssClusterMap::FloorRssClusterMap(const PositioningProto::FloorRssClusterMap& message,
                                       const IParentMercatorOffset* parent, int32_t floorId)
    : parent_(parent),
      floorId_(floorId),
      wifiRssPriorMap_(message.wifirsspriormap(), parent, floorId, Common::RSS_WIFI),
      bleRssPriorMap_(message.blersspriormap(), parent, floorId, Common::RSS_BLE) {
    // The transmitter maps first (a repeated BSSID keeps the later one), with empty tables: the runs are
    // laid out in the order the finished map walks its transmitters, which the scoring index's dense
    // cluster numbering follows. The message of each live map is found by its address; an address that a
    // replaced map freed and a later one took holds the later one's message.
    std::unordered_map<const RssClusterMap*, const PositioningProto::RssClusterMap*> messageOf;
    // The sum includes messages whose map a repeated BSSID later replaces, so it serves only to
    // reserve capacity. Run bounds come from the actual size of the records.
    size_t entries = 0;
    for (const auto& pair : message.rssclustermap()) {
        auto transmitter = std::make_shared<InitRssClusterMap>(
            PositioningProto::RssClusterMap::default_instance(), this, pair.key());
        messageOf[transmitter.get()] = &pair.value();
        entries += static_cast<size_t>(pair.value().rssclusters_size());
        rssClusterMap_.set(pair.key(), std::move(transmitter));
    }

    auto records = std::make_shared<RssClusterRecords>();
    records->clusters.reserve(entries);
    records->means.reserve(entries);
    records->variances.reserve(entries);
    records->types.reserve(entries);
    records->byId.reserve(entries);
    std::unordered_map<int32_t, uint32_t> denseOf;
    HashWalkOrder<int32_t> walkOrder;
    std::vector<const std::string*> bssids;
    std::vector<RssClusterMap*> transmitters;
    // Starts with 0 and gains the end of each run, so neighbouring entries bound one run. Runs of
    // 3 and 2 records give {0, 3, 5}, and transmitter 1 covers records 3 and 4.
    std::vector<uint32_t> runStart{0};
    bssids.reserve(rssClusterMap_.size());
    transmitters.reserve(rssClusterMap_.size());
    runStart.reserve(rssClusterMap_.size() + 1);
    for (const auto& [bssid, transmitter] : rssClusterMap_) {
        if (transmitter == nullptr) continue;
        // denseOf and walkOrder are shared by all calls, so the cluster numbering spans the whole
        // floor instead of restarting with each transmitter.
        RssClusterTable::appendRun(*messageOf.at(transmitter.get()), *records, denseOf, walkOrder);
        // Points at the key inside rssClusterMap_, which must not change until the index
        // constructor has copied the strings.
        bssids.push_back(&bssid);
        transmitters.push_back(transmitter.get());
        runStart.push_back(static_cast<uint32_t>(records->clusters.size()));
    }
    records->clusterIds.shrink_to_fit();
    // Binding has to come before the index is created, because that step moves both records and
    // runStart away.
    for (size_t t = 0; t < transmitters.size(); ++t)
        transmitters[t]->rssClusters_.bind(records, runStart[t], runStart[t + 1] - runStart[t]);
    clusterIndex_ =
        std::make_unique<const FloorRssClusterIndex>(std::move(records), bssids, std::move(runStart));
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
    // Returns the address of the member, so unlike the two getters above it allocates nothing.
    if (type == Common::RSS_WIFI) return &wifiRssPriorMap_;
    if (type == Common::RSS_BLE) return &bleRssPriorMap_;
    return nullptr;
}

HashSet<int32_t> FloorRssClusterMap::getClusterIds(const std::vector<std::shared_ptr<RssData>>& scan) const {
    HashSet<int32_t> clusterIds;
    if (rssClusterMap_.empty() || scan.empty()) return clusterIds;
    // The index's runs are the transmitter maps' tables, in their walk order.
    const FloorRssClusterIndex& index = *clusterIndex_;
    for (const auto& reading : scan) {
        if (reading == nullptr) continue;
        // An unknown BSSID yields kNoTransmitter, for which getRecorded returns an empty run, so
        // the loop below adds nothing.
        const uint32_t transmitter = index.findTransmitter(reading->getBssid());
        // The loop keeps the temporary run alive until it ends, which the iterators need because
        // they point back to it. A cluster recorded by several transmitters of the scan enters the
        // set once.
        for (const FloorRssClusterIndex::Recorded& recorded : index.getRecorded(transmitter))
            clusterIds.insert(index.getClusterId(recorded.cluster));
    }
    return clusterIds;
}

}  // namespace VelnoraCpp
