#include "engine/map-data/models/building/FloorRssClusterIndex.h"

#include <memory>
#include <optional>

#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/RssCluster.h"

namespace VelnoraCpp {

FloorRssClusterIndex::FloorRssClusterIndex(const HashMap<std::string, RssClusterMap>& transmitters) {
    std::unordered_map<int32_t, uint32_t> denseOf;
    transmitterOf_.reserve(transmitters.size());
    runStart_.reserve(transmitters.size() + 1);
    runStart_.push_back(0);
    for (const auto& [bssid, transmitter] : transmitters) {
        if (transmitter == nullptr) continue;
        std::optional<Common::RssType> type;
        for (const auto& [clusterId, statistics] : transmitter->getRssClusters()) {
            if (statistics == nullptr) continue;
            const auto [dense, isNew] =
                denseOf.try_emplace(clusterId, static_cast<uint32_t>(clusterIds_.size()));
            if (isNew) clusterIds_.push_back(clusterId);
            if (!type) type = statistics->getRssType();
            recordedClusters_.push_back(dense->second);
            recordedMeans_.push_back(statistics->getRssMean());
            recordedVariances_.push_back(statistics->getRssVar());
        }
        transmitterOf_.emplace(bssid, static_cast<uint32_t>(runStart_.size() - 1));
        transmitterType_.push_back(type.value_or(Common::RSS_WIFI));
        runStart_.push_back(static_cast<uint32_t>(recordedClusters_.size()));
    }
}

uint32_t FloorRssClusterIndex::findTransmitter(const std::string& bssid) const {
    const auto it = transmitterOf_.find(bssid);
    return it == transmitterOf_.end() ? kNoTransmitter : it->second;
}

FloorRssClusterIndex::Run FloorRssClusterIndex::getRecorded(uint32_t transmitter) const {
    if (transmitter >= runStart_.size() - 1) return {};
    const uint32_t start = runStart_[transmitter];
    return {recordedClusters_.data() + start, recordedMeans_.data() + start,
            recordedVariances_.data() + start, runStart_[transmitter + 1] - start};
}

std::shared_ptr<const std::vector<FloorRssClusterIndex::ScoredCluster>>
FloorRssClusterIndex::getScoredClusters(const std::shared_ptr<const FloorClusters>& floorClusters) const {
    if (floorClusters == nullptr) return nullptr;
    MutexLock lock(scoredMutex_);
    // The same address is the same object only while the object seen last still lives.
    if (scored_ != nullptr && scoredFor_ == floorClusters.get() && !scoredForOwner_.expired()) return scored_;

    const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
    auto scored = std::make_shared<std::vector<ScoredCluster>>(clusterIds_.size(), ScoredCluster{-1, false});
    for (size_t i = 0; i < clusterIds_.size(); ++i) {
        const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterIds_[i]);
        if (cluster != nullptr && cluster->isCalibrated()) (*scored)[i] = {cluster->getFloorId(), true};
    }
    scoredFor_ = floorClusters.get();
    scoredForOwner_ = floorClusters;
    scored_ = std::move(scored);
    return scored_;
}

std::shared_ptr<const FloorRssClusterIndex::StrongTransmitters> FloorRssClusterIndex::getStrongTransmitters(
    Common::RssType type, float strongAboveRss, float missingRss, float minVariance) const {
    const StrongKey key{type, strongAboveRss, missingRss, minVariance};
    MutexLock lock(strongMutex_);
    if (strong_ != nullptr && strongFor_ == key) return strong_;

    auto strong = std::make_shared<StrongTransmitters>();
    strong->counts.assign(clusterIds_.size(), 0);
    strong->squares.assign(clusterIds_.size(), 0.0f);
    for (size_t t = 0; t < transmitterType_.size(); ++t) {
        if (transmitterType_[t] != type) continue;
        for (const Recorded& recorded : getRecorded(static_cast<uint32_t>(t))) {
            if (!(recorded.rssMean > strongAboveRss)) continue;
            ++strong->counts[recorded.cluster];
            strong->squares[recorded.cluster] += strongSquare(recorded, missingRss, minVariance);
        }
    }
    strongFor_ = key;
    strong_ = std::move(strong);
    return strong_;
}

}  // namespace VelnoraCpp
