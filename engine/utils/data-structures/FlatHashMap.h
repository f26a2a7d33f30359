#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace VelnoraCpp {

// A hash map from an integer key to a value, stored flat: open addressing with linear probing in an array
// of slots whose size is a power of two, kept at most half full. Entries are only added (no removal but
// `clear`), which is what caches and per-search tables need, and a look-up touches one or two cache lines
// instead of the list nodes of std::unordered_map.
//
// Pointers to values stay valid until the next `tryEmplace` that adds a key (which may grow the array)
// or `clear`. No lock: the owner keeps writers apart from everything else. Copies are deep.
// The default hash of FlatHashMap: a 64-bit finaliser, so that keys that differ in a few bits land far
// apart.
struct FlatHashMix {
    static size_t mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<size_t>(z ^ (z >> 31));
    }
    template <typename K>
    size_t operator()(K key) const {
        return mix(static_cast<uint64_t>(key));
    }
};

// `Hash` maps a key to its home slot (before masking). Keys with one home are stored side by side, so a
// hash that gives related keys one home (the links of one node, say) keeps them in one cache line.
template <typename K, typename V, typename Hash = FlatHashMix>
class FlatHashMap {
    static_assert(std::is_integral_v<K>, "FlatHashMap keys are integers");

  public:
    FlatHashMap() = default;

    // The value of `key`, or null.
    V* find(K key) { return const_cast<V*>(std::as_const(*this).find(key)); }
    const V* find(K key) const {
        if (size_ == 0) return nullptr;
        for (size_t slot = slotOf(key);; slot = (slot + 1) & mask_) {
            const Slot& entry = slots_[slot];
            if (!entry.used) return nullptr;
            if (entry.key == key) return &entry.value;
        }
    }

    // The value of `key` and true when it was added now (value-initialised), or the existing value and
    // false.
    std::pair<V*, bool> tryEmplace(K key) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        size_t slot = slotOf(key);
        for (; slots_[slot].used; slot = (slot + 1) & mask_) {
            if (slots_[slot].key == key) return {&slots_[slot].value, false};
        }
        Slot& entry = slots_[slot];
        entry.used = true;
        entry.key = key;
        entry.value = V();
        ++size_;
        return {&entry.value, true};
    }

    // Number of keys.
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Removes every entry and gives the storage back.
    void clear() { *this = FlatHashMap(); }
    // Makes room for `count` keys without growing.
    void reserve(size_t count) {
        while (2 * count > slots_.size()) grow();
    }

  private:
    size_t slotOf(K key) const { return Hash()(key) & mask_; }

    void grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (Slot& entry : old) {
            if (!entry.used) continue;
            size_t slot = slotOf(entry.key);
            while (slots_[slot].used) slot = (slot + 1) & mask_;
            slots_[slot] = std::move(entry);
        }
    }

    // One slot holds its key and value together, so that a look-up reads one cache line.
    struct Slot {
        K key{};
        bool used = false;
        V value{};
    };

    std::vector<Slot> slots_;
    size_t size_ = 0;
    size_t mask_ = 0;
};

}  // namespace VelnoraCpp
