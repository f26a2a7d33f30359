#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// Cluster id to a score entry: the score map of one floor's computation. It walks its keys as
// HashMap<int32_t, FloorClusterIdProb> does (the same table, fed the same calls, walks its entries in the
// same order, and copies keep their source's order), but its table's nodes and bucket arrays come from
// an arena that the map owns, so that filling a map of hundreds of clusters costs a few allocations
// instead of one per entry. Entries are never erased, so the arena only grows with the map and is
// released with it.
//
// The map owns its entries together, not one by one: an entry lives as long as some map that holds it
// (a copy or a subset shares its source's entries and keeps them alive), and the map hands out plain
// pointers to them. New entries are made in blocks that the map shares with its copies, so that copying
// or dropping a map of hundreds of entries changes a few reference counts instead of one per entry. An
// entry replaced by a later set stays alive until the map is destroyed.
//
// No lock: read-only operations may run side by side; anything else needs the owner to keep all other
// access away.
class ClusterScoreMap {
  private:
    // Hands the table memory from the map's arena; giving memory back is a no-op, as the arena frees it
    // all at once when the map goes away.
    template <typename T>
    class ArenaAllocator {
      public:
        using value_type = T;
        // No default member initialiser: the table's traits ask whether this is default-constructible
        // while the enclosing class is still incomplete.
        ArenaAllocator() : arena_(nullptr) {}
        explicit ArenaAllocator(std::pmr::monotonic_buffer_resource* arena) : arena_(arena) {}
        template <typename U>
        ArenaAllocator(const ArenaAllocator<U>& other) : arena_(other.arena_) {}
        T* allocate(size_t n) { return static_cast<T*>(arena_->allocate(n * sizeof(T), alignof(T))); }
        void deallocate(T*, size_t) {}
        template <typename U>
        bool operator==(const ArenaAllocator<U>& other) const {
            return arena_ == other.arena_;
        }

      private:
        template <typename U>
        friend class ArenaAllocator;
        std::pmr::monotonic_buffer_resource* arena_;
    };

  public:
    using Table = std::unordered_map<int32_t, FloorClusterIdProb*, std::hash<int32_t>, std::equal_to<int32_t>,
                                     ArenaAllocator<std::pair<const int32_t, FloorClusterIdProb*>>>;
    using const_iterator = Table::const_iterator;

    // An empty map; it allocates nothing until its first entry.
    ClusterScoreMap() = default;
    // An empty map whose arena and first block of entries are sized up front for about `expectedEntries`
    // entries.
    explicit ClusterScoreMap(size_t expectedEntries);
    // A copy has the same keys pointing at the same entry objects, in the same walk order, and keeps them
    // alive.
    ClusterScoreMap(const ClusterScoreMap& other);
    ClusterScoreMap& operator=(const ClusterScoreMap& other);
    // The source is left empty.
    ClusterScoreMap(ClusterScoreMap&& other) noexcept = default;
    ClusterScoreMap& operator=(ClusterScoreMap&& other) noexcept = default;
    ~ClusterScoreMap();

    // Makes a new entry (floorId, clusterId, logProb) in the map's own blocks and stores it under
    // `clusterId`, replacing the pointer of a present key. The entry lives as long as a map that holds it.
    // Inline, as the calculators fill their results with it.
    FloorClusterIdProb& emplace(int32_t floorId, int32_t clusterId, LogProb logProb) {
        Impl& state = impl();
        if (state.block == nullptr || state.block->size() == state.block->capacity()) addBlock(state);
        FloorClusterIdProb& entry = state.block->emplace_back(floorId, clusterId, logProb);
        state.table.insert_or_assign(clusterId, &entry);
        return entry;
    }
    // Stores `entry` (null included) under `clusterId`, replacing the pointer of a present key; the map
    // keeps the entry alive.
    void set(int32_t clusterId, std::shared_ptr<FloorClusterIdProb> entry);
    // The entries (null ones included) for which `keep(entry)` holds, in this map's walk order, in a new
    // map that shares them (the same table as setting them one by one in that order).
    template <typename Keep>
    ClusterScoreMap subset(const Keep& keep) const;

    // The entry under `clusterId`: null when the key is absent or its entry holds null. It stays valid as
    // long as this map, or another map that holds it, lives.
    FloorClusterIdProb* get(int32_t clusterId) const;
    // Whether `clusterId` has an entry, also one that holds null.
    bool containsKey(int32_t clusterId) const;
    // Number of entries, null entries included.
    uint64_t size() const { return impl_ == nullptr ? 0 : impl_->table.size(); }
    bool empty() const { return size() == 0; }

    // Iterators over (cluster id, entry) pairs in the walk order; the entries live as get's do.
    const_iterator begin() const { return table().begin(); }
    const_iterator end() const { return table().end(); }

  private:
    // The entries of one block; the block never grows past its first capacity, so its entries never move.
    using Block = std::vector<FloorClusterIdProb>;

    // The arena, the table that allocates from it and the owners of every entry the table points at, kept
    // together at one address so that moving the map never separates them.
    struct Impl {
        // `entries`: the entries that the arena and the first block of emplaced entries are sized for.
        explicit Impl(size_t entries);
        // A copy of `source`'s table, in its walk order, and of its owners; the copy's emplaces start a
        // block of its own.
        Impl(const Impl& source);
        Impl& operator=(const Impl&) = delete;
        std::pmr::monotonic_buffer_resource arena;
        Table table;
        // Everything the table's entries live in: blocks of emplaced entries and entries given to set.
        std::vector<std::shared_ptr<const void>> owners;
        // The block that emplace fills, one of `owners`, or null; never a block shared with another map.
        Block* block = nullptr;
        // The capacity of the next block that emplace starts.
        size_t nextBlockEntries;
    };

    // The arena bytes for `entries` entries: their nodes and the bucket arrays of the table's growth.
    static size_t arenaBytesFor(size_t entries);
    const Table& table() const;
    Impl& impl() {
        if (impl_ == nullptr) makeImpl();
        return *impl_;
    }
    // Gives the map an empty arena and table.
    void makeImpl();
    // Starts a new block, which emplace fills from then on.
    static void addBlock(Impl& impl);
    // Stores `entry`, whose lifetime one of the owners already holds, under `clusterId`.
    void setHeld(int32_t clusterId, FloorClusterIdProb* entry) {
        impl().table.insert_or_assign(clusterId, entry);
    }
    // An empty map that holds the owners of this map's entries.
    ClusterScoreMap emptySharingOwners() const;

    std::unique_ptr<Impl> impl_;
};

template <typename Keep>
ClusterScoreMap ClusterScoreMap::subset(const Keep& keep) const {
    ClusterScoreMap kept = emptySharingOwners();
    for (const auto& [clusterId, entry] : *this) {
        if (keep(static_cast<const FloorClusterIdProb*>(entry))) kept.setHeld(clusterId, entry);
    }
    return kept;
}

}  // namespace VelnoraCpp
