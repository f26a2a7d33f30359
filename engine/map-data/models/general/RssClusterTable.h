#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterRecords.h"
#include "engine/utils/data-structures/HashWalkOrder.h"
#include "engine/utils/data-structures/IndexIterator.h"

namespace PositioningProto {
class RssClusterMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

class FloorRssClusterMap;
class RssClusterMap;

// One transmitter's statistics by cluster id, held compactly: a run of records in the floor's shared
// records (or, for a transmitter map built on its own, in records of its own), which the table keeps
// alive. The statistics objects it hands out are made on each call from the record, so a venue's hundreds
// of thousands of records cost no object each; an object handed out lives on its own.
//
// Invariant: each cluster id appears once (the last of a repeated id in the message wins). The walk
// order is the one a std::unordered_map filled with the message's entries in turn walks in: the
// fingerprint scoring, the beacon tallies and the hand-off meet the clusters in it, and their sums and
// ties depend on it.
//
// Built once by its transmitter map and read-only afterwards; any thread may read it.
class RssClusterTable {
  public:
    // The (cluster id, statistics) pair at `index` of the walk order, below size(); made on each call.
    std::pair<int32_t, std::shared_ptr<RssCluster>> at(size_t index) const {
        return {clusterIdAt(index), make(index)};
    }
    // Walks (cluster id, statistics) pairs in the table's walk order; the pair is made on each
    // dereference, so it is a value, not a reference into the table.
    using Iterator =
        IndexIterator<RssClusterTable, std::pair<int32_t, std::shared_ptr<RssCluster>>, &RssClusterTable::at>;
    using const_iterator = Iterator;

    // The statistics of `message` under their cluster ids, each with `parent` as its parent (may be null),
    // in records of the table's own.
    RssClusterTable(const PositioningProto::RssClusterMap& message, const RssClusterMap* parent);
    RssClusterTable(const RssClusterTable&) = delete;
    RssClusterTable& operator=(const RssClusterTable&) = delete;

    // The statistics of `clusterId`; null when the transmitter was not recorded there.
    std::shared_ptr<RssCluster> get(int32_t clusterId) const;
    // Whether the transmitter was recorded in `clusterId`.
    bool containsKey(int32_t clusterId) const { return find(clusterId) != kAbsent; }
    // The statistics of `clusterId`, which must be present; otherwise throws std::out_of_range.
    RssCluster operator[](int32_t clusterId) const;

    // Number of clusters.
    uint64_t size() const { return count_; }
    // Whether the transmitter was recorded in no cluster.
    bool empty() const { return count_ == 0; }

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

    // Appends the records of `message` to `records` as one run, in the walk order above, and returns the
    // run's start; `denseOf` maps cluster ids to dense indices of `records` (new ones are added to both).
    // For the floor map, which lays out all of its transmitters' runs in one set of records.
    // `walkOrder` is scratch space, reused from run to run.
    static uint32_t appendRun(const PositioningProto::RssClusterMap& message, RssClusterRecords& records,
                              std::unordered_map<int32_t, uint32_t>& denseOf,
                              HashWalkOrder<int32_t>& walkOrder);

  private:
    friend class FloorRssClusterMap;

    static constexpr uint32_t kAbsent = UINT32_MAX;

    // An empty table, until the floor map binds it to its run.
    explicit RssClusterTable(const RssClusterMap* parent) : parent_(parent) {}
    // Makes the table the run of `count` records from `start` of `records`.
    void bind(std::shared_ptr<const RssClusterRecords> records, uint32_t start, uint32_t count);

    // The position of `clusterId` in the walk order; kAbsent when absent.
    uint32_t find(int32_t clusterId) const;
    int32_t clusterIdAt(size_t index) const;
    std::shared_ptr<RssCluster> make(size_t index) const;

    const RssClusterMap* parent_;
    std::shared_ptr<const RssClusterRecords> records_;
    uint32_t start_ = 0;
    uint32_t count_ = 0;
};

}  // namespace VelnoraCpp
