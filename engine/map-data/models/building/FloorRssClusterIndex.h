#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Common.h"
#include "engine/map-data/models/general/RssClusterRecords.h"
#include "engine/utils/tools/Mutex.h"

namespace VelnoraCpp {

class FloorClusters;

// One floor's fingerprints laid out for scoring: every cluster that holds a fingerprint gets a dense
// index, and every transmitter a contiguous run of its (dense cluster index, mean, variance) statistics,
// held as three parallel arrays, so that a calculator walks a list transmitter's fingerprint as arrays and
// scores into an array of sums instead of following hash-map nodes. The arrays are the floor's records,
// which its transmitter maps read too: the index shares them and copies nothing.
//
// Built once with the floor's map and read-only afterwards; any thread may read it. The only state that
// changes is the cache of getScoredClusters, guarded by scoredMutex_.
class FloorRssClusterIndex {
  public:
    // One transmitter's statistics in one cluster.
    struct Recorded {
        // The cluster's dense index, below getClusterCount().
        uint32_t cluster;
        // The mean signal strength in the cluster, dBm.
        float rssMean;
        // The variance of the signal strength in the cluster, dB².
        float rssVar;
    };

    // The statistics of one transmitter in every cluster that recorded it, held as three parallel arrays
    // (dense cluster indices, means, variances), so that a scorer's pass over one array runs over
    // contiguous values that the compiler can turn into vector instructions. A view into the index,
    // valid as long as the index.
    class Run {
      public:
        class Iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Recorded;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Recorded;

            Iterator() = default;
            Iterator(const Run* run, size_t k) : run_(run), k_(k) {}
            Recorded operator*() const { return (*run_)[k_]; }
            Iterator& operator++() {
                ++k_;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++k_;
                return before;
            }
            bool operator==(const Iterator& other) const { return k_ == other.k_; }

          private:
            const Run* run_ = nullptr;
            size_t k_ = 0;
        };

        // An empty run.
        Run() = default;
        Run(const uint32_t* clusters, const float* means, const float* variances, size_t size)
            : clusters_(clusters), means_(means), variances_(variances), size_(size) {}

        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        // The k-th entry, k below size().
        Recorded operator[](size_t k) const { return {clusters_[k], means_[k], variances_[k]}; }
        // The arrays of the entries' dense cluster indices, means and variances, size() values each.
        const uint32_t* clusters() const { return clusters_; }
        const float* means() const { return means_; }
        const float* variances() const { return variances_; }
        Iterator begin() const { return Iterator(this, 0); }
        Iterator end() const { return Iterator(this, size_); }

      private:
        const uint32_t* clusters_ = nullptr;
        const float* means_ = nullptr;
        const float* variances_ = nullptr;
        size_t size_ = 0;
    };

    // Whether one cluster of the index is scored against a floor's cluster map, and on which floor.
    struct ScoredCluster {
        // The cluster's own floor id; meaningful when `scored`.
        int32_t floorId;
        // The floor's cluster map holds the cluster and it is calibrated.
        bool scored;
    };

    // The value of findTransmitter for a BSSID that the floor does not hold.
    static constexpr uint32_t kNoTransmitter = UINT32_MAX;

    // Indexes the runs of `records`: transmitter t is `*bssids[t]`, whose run is the records from
    // runStart[t] to runStart[t + 1] (runStart has one entry more than bssids).
    FloorRssClusterIndex(std::shared_ptr<const RssClusterRecords> records,
                         const std::vector<const std::string*>& bssids, std::vector<uint32_t> runStart);
    FloorRssClusterIndex(const FloorRssClusterIndex&) = delete;
    FloorRssClusterIndex& operator=(const FloorRssClusterIndex&) = delete;

    // The index of the transmitter `bssid`; kNoTransmitter when the floor has no fingerprint of it.
    uint32_t findTransmitter(const std::string& bssid) const;
    // The statistics of the transmitter `transmitter` (an index from findTransmitter) in every cluster
    // that recorded it; empty for kNoTransmitter.
    Run getRecorded(uint32_t transmitter) const;
    // The number of clusters that hold at least one fingerprint.
    size_t getClusterCount() const { return records_->clusterIds.size(); }
    // The cluster id of a dense index below getClusterCount().
    int32_t getClusterId(uint32_t cluster) const { return records_->clusterIds[cluster]; }
    // Per dense index, whether `floorClusters` holds that cluster calibrated, and its floor id; null for
    // null clusters. Map data never changes after loading, so the answer for the floor's cluster map
    // (the same live object as the last call) is kept and returned again; any thread may call.
    std::shared_ptr<const std::vector<ScoredCluster>> getScoredClusters(
        const std::shared_ptr<const FloorClusters>& floorClusters) const;

    // What each cluster expects to hear loudly: per dense index, the count of the transmitters of one
    // signal kind recorded there with a mean above a level, and the sum of their (mean - missingRss)² /
    // max(variance, minVariance). A scorer charges a cluster for the strong transmitters a scan did not
    // hear with it.
    struct StrongTransmitters {
        std::vector<uint32_t> counts;
        std::vector<float> squares;
    };
    // The strong transmitters of `type` above `strongAboveRss`, per dense index. The answer for the
    // arguments of the last call is kept (map data never changes); any thread may call.
    std::shared_ptr<const StrongTransmitters> getStrongTransmitters(Common::RssType type,
                                                                    float strongAboveRss, float missingRss,
                                                                    float minVariance) const;
    // One entry's share of StrongTransmitters::squares: (mean - missingRss)² / max(variance, minVariance);
    // NaN for a NaN variance, for the scorer to reject.
    static float strongSquare(const Recorded& recorded, float missingRss, float minVariance) {
        const float above = recorded.rssMean - missingRss;
        return above * above / std::max(recorded.rssVar, minVariance);
    }

  private:
    std::shared_ptr<const RssClusterRecords> records_;
    std::unordered_map<std::string, uint32_t> transmitterOf_;
    // The run of transmitter t is entry [runStart_[t], runStart_[t + 1]) of the records.
    std::vector<uint32_t> runStart_;
    // The signal kind of transmitter t, from its first statistics entry.
    std::vector<Common::RssType> transmitterType_;

    // scoredMutex_ guards the three members below it: the cluster map of the last getScoredClusters (its
    // address, and a weak pointer that tells whether that object still lives) and the answer for it.
    mutable Mutex scoredMutex_;
    mutable const FloorClusters* scoredFor_ VL_GUARDED_BY(scoredMutex_) = nullptr;
    mutable std::weak_ptr<const FloorClusters> scoredForOwner_ VL_GUARDED_BY(scoredMutex_);
    mutable std::shared_ptr<const std::vector<ScoredCluster>> scored_ VL_GUARDED_BY(scoredMutex_);

    // strongMutex_ guards the arguments of the last getStrongTransmitters and its answer.
    struct StrongKey {
        Common::RssType type;
        float strongAboveRss;
        float missingRss;
        float minVariance;
        bool operator==(const StrongKey&) const = default;
    };
    mutable Mutex strongMutex_;
    mutable std::optional<StrongKey> strongFor_ VL_GUARDED_BY(strongMutex_);
    mutable std::shared_ptr<const StrongTransmitters> strong_ VL_GUARDED_BY(strongMutex_);
};

}  // namespace VelnoraCpp
