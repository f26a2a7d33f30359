#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>

#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"

namespace VelnoraCpp {

// Cluster id to a shared score entry: the score map of one floor's computation. It behaves as
// HashMap<int32_t, FloorClusterIdProb> does, walk order included (the same table, fed the same calls,
// walks its entries in the same order, and copies keep their source's order), but its table's nodes and
// bucket arrays come from an arena that the map owns, so that filling a map of hundreds of clusters costs
// a few allocations instead of one per entry. Entries are never erased, so the arena only grows with the
// map and is released with it.
//
// No lock: read-only operations may run side by side; anything else needs the owner to keep all other
// access away.
class ClusterScoreMap {
  public:
    using Table = std::pmr::unordered_map<int32_t, std::shared_ptr<FloorClusterIdProb>>;
    using const_iterator = Table::const_iterator;

    // An empty map; it allocates nothing until its first entry.
    ClusterScoreMap() = default;
    // An empty map whose arena is sized up front for about `expectedEntries` entries.
    explicit ClusterScoreMap(size_t expectedEntries);
    // A copy has the same keys pointing at the same entry objects, in the same walk order.
    ClusterScoreMap(const ClusterScoreMap& other);
    ClusterScoreMap& operator=(const ClusterScoreMap& other);
    // The source is left empty.
    ClusterScoreMap(ClusterScoreMap&& other) noexcept = default;
    ClusterScoreMap& operator=(ClusterScoreMap&& other) noexcept = default;
    ~ClusterScoreMap() = default;

    // Stores `entry` (null included) under `clusterId`, replacing the pointer of a present key.
    void set(int32_t clusterId, std::shared_ptr<FloorClusterIdProb> entry);
    // The entry under `clusterId`: null when the key is absent or its entry holds null.
    std::shared_ptr<FloorClusterIdProb> get(int32_t clusterId) const;
    // Whether `clusterId` has an entry, also one that holds null.
    bool containsKey(int32_t clusterId) const;
    // Number of entries, null entries included.
    uint64_t size() const { return impl_ == nullptr ? 0 : impl_->table.size(); }
    bool empty() const { return size() == 0; }

    // Iterators over (cluster id, shared entry) pairs in the walk order.
    const_iterator begin() const { return table().begin(); }
    const_iterator end() const { return table().end(); }

  private:
    // The arena and the table that allocates from it, kept together at one address so that moving the
    // map never separates them.
    struct Impl {
        explicit Impl(size_t arenaBytes);
        // A copy of `source`'s table, in its walk order.
        Impl(const Table& source, size_t arenaBytes);
        std::pmr::monotonic_buffer_resource arena;
        Table table;
    };

    // The arena bytes for `entries` entries: their nodes and the bucket arrays of the table's growth.
    static size_t arenaBytesFor(size_t entries);
    const Table& table() const;
    Impl& impl();

    std::unique_ptr<Impl> impl_;
};

}  // namespace VelnoraCpp
