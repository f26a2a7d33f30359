#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/map-data/models/general/IndexPair.h"
#include "engine/map-data/models/general/SpatialGridCell.h"

namespace VelnoraCpp {

// The cells of a spatial grid by index: an open-addressing table (linear probing, at most half full) in
// one array, so that entering a cell allocates nothing but the table's growth. A large shape covers
// hundreds of thousands of cells that mostly share one cell object; a node-based map spent most of the
// grid's building time on one allocation per index. Entries are never removed.
//
// `Hash` hashes an IndexPair. No lock: written only while the owning grid is built.
template <typename Hash>
class SpatialGridCellTable {
  public:
    using CellPointer = std::shared_ptr<SpatialGridCell>;

    // The stored pointer of `index`, entered as null when absent; valid until the next `entry`.
    CellPointer& entry(const IndexPair& index) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        Slot& slot = slots_[find(slots_, index)];
        if (!slot.used) {
            slot.used = true;
            slot.x = index.getFirst();
            slot.y = index.getSecond();
            ++size_;
        }
        return slot.cell;
    }

    // The stored pointer of `index`, null when absent; valid until the next `entry`.
    const CellPointer* findEntry(const IndexPair& index) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[find(slots_, index)];
        return slot.used ? &slot.cell : nullptr;
    }

    bool containsKey(const IndexPair& index) const { return findEntry(index) != nullptr; }

    // Number of indices entered.
    uint64_t size() const { return size_; }

    // Calls `visit(index, cell pointer)` for every entry, in no particular order.
    template <typename Visit>
    void forEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.used) visit(IndexPair(slot.x, slot.y), slot.cell);
        }
    }

  private:
    struct Slot {
        int32_t x = 0;
        int32_t y = 0;
        bool used = false;
        CellPointer cell;
    };

    // The slot that holds `index`, or the empty slot where it would go; the table is never full.
    static std::size_t find(const std::vector<Slot>& slots, const IndexPair& index) {
        const std::size_t mask = slots.size() - 1;
        const std::size_t hash = Hash{}(index);
        std::size_t at = hash & mask;
        while (slots[at].used && (slots[at].x != index.getFirst() || slots[at].y != index.getSecond())) {
            at = (at + 1) & mask;
        }
        return at;
    }

    void grow() {
        std::vector<Slot> larger(slots_.empty() ? 16 : 2 * slots_.size());
        for (Slot& slot : slots_) {
            if (slot.used) larger[find(larger, IndexPair(slot.x, slot.y))] = std::move(slot);
        }
        slots_ = std::move(larger);
    }

    std::vector<Slot> slots_;
    uint64_t size_ = 0;
};

}  // namespace VelnoraCpp
