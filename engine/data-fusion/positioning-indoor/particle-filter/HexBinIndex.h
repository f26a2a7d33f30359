#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexHashing.h"

namespace VelnoraCpp {

// Hexagon to number (0, 1, 2, ... in the order the hexagons are first added), in one flat table with
// linear probing on HexCube::Hash: the tracker rebuilds its bins several times a cycle, and a node per
// hexagon would cost an allocation each time. Hexagons compare by all three indices, as HexCube::Compare
// does. A plain value; not thread-safe.
class HexBinIndex {
  public:
    // Empties the index, with room for about `expected` hexagons before it grows.
    void reset(size_t expected) {
        size_t capacity = 16;
        while (capacity < 2 * expected) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        size_ = 0;
    }

    // The number of `cube`, giving it the next free number when absent; second: whether it was added.
    std::pair<uint32_t, bool> insert(const HexCube& cube) {
        return insert(cube.getXIdx(), cube.getYIdx(), cube.getZIdx());
    }
    // The same for the hexagon of indices (x, y, z).
    std::pair<uint32_t, bool> insert(int32_t x, int32_t y, int32_t z) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        Slot& slot = slots_[slotOf(x, y, z)];
        if (slot.number != kEmpty) return {slot.number, false};
        slot.x = x;
        slot.y = y;
        slot.z = z;
        slot.number = static_cast<uint32_t>(size_++);
        return {slot.number, true};
    }

    // The number of `cube`; -1 when absent.
    int64_t find(const HexCube& cube) const {
        if (slots_.empty()) return -1;
        const Slot& slot = slots_[slotOf(cube.getXIdx(), cube.getYIdx(), cube.getZIdx())];
        return slot.number == kEmpty ? -1 : int64_t{slot.number};
    }

    size_t size() const { return size_; }

  private:
    static constexpr uint32_t kEmpty = std::numeric_limits<uint32_t>::max();
    // The indices of a hexagon (16 bytes a slot, where a HexCube would take 24 and a padded 32).
    struct Slot {
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
        uint32_t number = kEmpty;

        bool holds(int32_t cx, int32_t cy, int32_t cz) const { return x == cx && y == cy && z == cz; }
    };

    // The slot holding `cube`, or the empty slot where it would go.
    // HexCube::Hash's mix of x and y.
    size_t slotOf(int32_t x, int32_t y, int32_t z) const {
        size_t at = static_cast<size_t>(mixHashKey(packHashKey(x, y))) & mask_;
        while (slots_[at].number != kEmpty && !slots_[at].holds(x, y, z)) at = (at + 1) & mask_;
        return at;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t count = size_;
        reset(old.size());
        for (const Slot& slot : old) {
            if (slot.number != kEmpty) slots_[slotOf(slot.x, slot.y, slot.z)] = slot;
        }
        size_ = count;
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace VelnoraCpp
