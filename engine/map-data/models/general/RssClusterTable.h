#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/map-data/models/general/RssCluster.h"

namespace PositioningProto {
class RssClusterMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

class InitRssCluster;
class RssClusterMap;

// One transmitter's statistics by cluster id, held compactly: the records side by side in one block that
// every pointer handed out keeps alive, and a list of their positions sorted by cluster id for look-ups.
// A venue holds hundreds of thousands of records, so there is no node or bucket per record.
//
// Invariant: each cluster id appears once (the last of a repeated id in the message wins). The walk
// order is the one a std::unordered_map filled with the message's entries in turn walks in: the
// fingerprint scoring, the beacon tallies and the hand-off meet the clusters in it, and their sums and
// ties depend on it.
//
// Built once by its transmitter map and read-only afterwards; any thread may read it.
class RssClusterTable {
  public:
    // Walks (cluster id, shared statistics) pairs in the table's walk order; the pair is made on each
    // dereference, so it is a value, not a reference into the table.
    class Iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::pair<int32_t, std::shared_ptr<RssCluster>>;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;

        Iterator() = default;
        value_type operator*() const {
            return {table_->clusterAt(index_).getClusterId(), table_->share(index_)};
        }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const = default;

      private:
        friend class RssClusterTable;
        Iterator(const RssClusterTable* table, size_t index) : table_(table), index_(index) {}

        const RssClusterTable* table_ = nullptr;
        size_t index_ = 0;
    };
    using const_iterator = Iterator;

    // The statistics of `message` under their cluster ids, each with `parent` as its parent (may be null).
    RssClusterTable(const PositioningProto::RssClusterMap& message, const RssClusterMap* parent);
    RssClusterTable(const RssClusterTable&) = delete;
    RssClusterTable& operator=(const RssClusterTable&) = delete;

    // The statistics of `clusterId`; null when the transmitter was not recorded there.
    std::shared_ptr<RssCluster> get(int32_t clusterId) const;
    // Whether the transmitter was recorded in `clusterId`.
    bool containsKey(int32_t clusterId) const { return find(clusterId) != kAbsent; }
    // The statistics of `clusterId`, which must be present; otherwise throws std::out_of_range.
    const RssCluster& operator[](int32_t clusterId) const;

    // Number of clusters.
    uint64_t size() const { return byId_.size(); }
    // Whether the transmitter was recorded in no cluster.
    bool empty() const { return byId_.empty(); }

    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, byId_.size()); }

  private:
    // The records' storage: `count` records built in place, destroyed with the block.
    struct Block;

    static constexpr uint32_t kAbsent = UINT32_MAX;

    // The position of `clusterId` in the walk order; kAbsent when absent.
    uint32_t find(int32_t clusterId) const;
    const RssCluster& clusterAt(size_t index) const;
    std::shared_ptr<RssCluster> share(size_t index) const;

    std::shared_ptr<Block> block_;
    // Positions in the walk order, sorted by the cluster id of their record.
    std::vector<uint32_t> byId_;
};

}  // namespace VelnoraCpp
