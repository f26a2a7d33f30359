#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/utils/data-structures/HashMapIterator.h"

namespace VelnoraCpp {

// An unordered map from a key to a value object held through a shared pointer. Values are shared, never
// copied: a copy of the map has the same keys pointing at the same objects (later insertions and removals
// in one map do not touch the other). An entry may hold null; it still counts as an entry. Keys are
// compared with the key type's operator==.
//
// No lock: read-only operations may run side by side; anything else needs the owner to keep all other
// access away (its serial queue or a thread-safe holder). Walk order is the table's and promises nothing.
template <typename K, typename V, typename Hash = std::hash<K>>
class HashMap {
  public:
    using Table = std::unordered_map<K, std::shared_ptr<V>, Hash>;
    using iterator = typename Table::iterator;
    using const_iterator = typename Table::const_iterator;

    // An empty map.
    HashMap() = default;
    // Copies share the value objects of the source.
    HashMap(const HashMap&) = default;
    HashMap& operator=(const HashMap&) = default;
    HashMap(HashMap&&) noexcept = default;
    HashMap& operator=(HashMap&&) noexcept = default;
    virtual ~HashMap() = default;

    // Stores `value` (null included) under `key`, replacing the pointer of a present key.
    void set(const K& key, std::shared_ptr<V> value) { table_.insert_or_assign(key, std::move(value)); }

    // The value under `key`: null when the key is absent or its entry holds null.
    std::shared_ptr<V> get(const K& key) const {
        const auto it = table_.find(key);
        return it == table_.end() ? nullptr : it->second;
    }

    // The stored pointer under `key`, null when the key is absent: a look-up that copies nothing, for hot
    // paths that copy only the entry they keep. Valid until the map is changed.
    const std::shared_ptr<V>* findEntry(const K& key) const {
        const auto it = table_.find(key);
        return it == table_.end() ? nullptr : &it->second;
    }

    // Whether `key` has an entry, also one that holds null.
    bool containsKey(const K& key) const { return table_.find(key) != table_.end(); }

    // Erases the entry of `key`; false (and no change) when there is none.
    bool remove(const K& key) { return table_.erase(key) > 0; }

    // Number of entries, null entries included.
    uint64_t size() const { return table_.size(); }

    // Whether the map has no entries.
    bool empty() const { return table_.empty(); }

    // Erases every entry.
    void clear() { table_.clear(); }

    // The object held under `key`, which must be present with a non-null value. Otherwise it throws
    // std::out_of_range (as the standard containers' at() does) and the map is unchanged.
    V& operator[](K key) { return lookUp(table_, key); }
    const V& operator[](K key) const { return lookUp(table_, key); }

    // Table iterators over (key, shared pointer) pairs, so that callers can walk the map with a range loop.
    iterator begin() { return table_.begin(); }
    iterator end() { return table_.end(); }
    const_iterator begin() const { return table_.begin(); }
    const_iterator end() const { return table_.end(); }

    // An iterator bound to this map, at its first entry.
    HashMapIterator<K, V, Hash> getIterator() const { return HashMapIterator<K, V, Hash>(table_); }

  private:
    static V& lookUp(const Table& table, const K& key) {
        const auto it = table.find(key);
        if (it == table.end() || it->second == nullptr) {
            throw std::out_of_range(it == table.end() ? "HashMap::operator[] of an absent key"
                                                      : "HashMap::operator[] of a null entry");
        }
        return *it->second;
    }

    Table table_;
};

}  // namespace VelnoraCpp
