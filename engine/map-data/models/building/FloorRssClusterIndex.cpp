/*
 * Answers scoring queries over one floor's records by transmitter number, which is the position of
 * its BSSID in the constructor's list. A caller resolves a BSSID with findTransmitter and passes
 * the number to getRecorded, which cuts that transmitter's run out of the shared arrays. Two
 * further queries derive per-cluster tables from the same records, and each keeps its latest
 * answer behind its own mutex.
 */
#include "engine/map-data/models/building/FloorRssClusterIndex.h"

#include <memory>
#include <optional>
#include <utility>

#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/general/Cluster.h"

namespace VelnoraCpp {

FloorRssClusterIndex::FloorRssClusterIndex(std::shared_ptr<const RssClusterRecords> records,
                                           const std::vector<const std::string*>& bssids,
                                           std::vector<uint32_t> runStart)
    : records_(std::move(records)), runStart_(std::move(runStart)) {
    transmitterOf_.reserve(bssids.size());
    transmitterType_.reserve(bssids.size());
    for (size_t t = 0; t < bssids.size(); ++t) {
        transmitterOf_.emplace(*bssids[t], static_cast<uint32_t>(t));
        // An empty run has no record to take a type from, so it falls back to RSS_WIFI. With
        // runStart_ {0, 3, 3}, transmitter 1 has first = 3 and end = 3, and reading types[3] would
        // take another run's type or pass the end.
        const uint32_t first = runStart_[t];
        transmitterType_.push_back(first < runStart_[t + 1]
                                       ? static_cast<Common::RssType>(records_->types[first])
                                       : Common::RSS_WIFI);
    }
}

uint32_t FloorRssClusterIndex::findTransmitter(const std::string& bssid) const {
    const auto it = transmitterOf_.find(bssid);
    return it == transmitterOf_.end() ? kNoTransmitter : it->second;
}

FloorRssClusterIndex::Run FloorRssClusterIndex::getRecorded(uint32_t transmitter) const {
    // runStart_ holds one entry more than there are transmitters, so size() - 1 is their count.
    // kNoTransmitter fails this test too, which lets callers pass on a findTransmitter result
    // unchecked.
    if (transmitter >= runStart_.size() - 1) return {};
    const uint32_t start = runStart_[transmitter];
    return {records_->clusters.data() + start, records_->means.data() + start,
            records_->variances.data() + start, runStart_[transmitter + 1] - start};
}

std::shared_ptr<const std::vector<FloorRssClusterIndex::ScoredCluster>>
FloorRssClusterIndex::getScoredClusters(const std::shared_ptr<const FloorClusters>& floorClusters) const {
    if (floorClusters == nullptr) return nullptr;
    MutexLock lock(scoredMutex_);
    // The same address is the same object only while the object seen last still lives.
    if (scored_ != nullptr && scoredFor_ == floorClusters.get() && !scoredForOwner_.expired()) return scored_;

    const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
    const std::vector<int32_t>& clusterIds = records_->clusterIds;
    // Clusters that the floor's map lacks or holds uncalibrated keep this initial {-1, false}.
    auto scored = std::make_shared<std::vector<ScoredCluster>>(clusterIds.size(), ScoredCluster{-1, false});
    for (size_t i = 0; i < clusterIds.size(); ++i) {
        const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterIds[i]);
        if (cluster != nullptr && cluster->isCalibrated()) (*scored)[i] = {cluster->getFloorId(), true};
    }
    scoredFor_ = floorClusters.get();
    // The weak pointer does not keep the cluster map alive. Replacing scored_ leaves earlier
    // answers intact for callers that still hold them.
    scoredForOwner_ = floorClusters;
    scored_ = std::move(scored);
    return scored_;
}

std::shared_ptr<const FloorRssClusterIndex::StrongTransmitters> FloorRssClusterIndex::getStrongTransmitters(
    Common::RssType type, float strongAboveRss, float missingRss, float minVariance) const {
    const StrongKey key{type, strongAboveRss, missingRss, minVariance};
    MutexLock lock(strongMutex_);
    // A NaN argument never compares equal to itself, so such a key is computed afresh on each
    // call.
    if (strong_ != nullptr && strongFor_ == key) return strong_;

    auto strong = std::make_shared<StrongTransmitters>();
    strong->counts.assign(getClusterCount(), 0);
    strong->squares.assign(getClusterCount(), 0.0f);
    for (size_t t = 0; t < transmitterType_.size(); ++t) {
        if (transmitterType_[t] != type) continue;
        for (const Recorded& recorded : getRecorded(static_cast<uint32_t>(t))) {
            // Written as a negation so that a NaN mean is skipped as well.
            if (!(recorded.rssMean > strongAboveRss)) continue;
            ++strong->counts[recorded.cluster];
            // With mean -60, missingRss -100, variance 4 and minVariance 16, the share is 40 * 40
            // / 16 = 100.
            strong->squares[recorded.cluster] += strongSquare(recorded, missingRss, minVariance);
        }
    }
    strongFor_ = key;
    strong_ = std::move(strong);
    return strong_;
}

}  // namespace VelnoraCpp
