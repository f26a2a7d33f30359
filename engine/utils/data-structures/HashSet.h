#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>

#include "engine/utils/data-structures/HashSetIterator.h"

namespace VelnoraCpp {

// An unordered set of values with membership, removal and in-place set algebra. The set stores its own
// copies of the elements (for shared-pointer elements, the pointers: hash and equality then decide what
// counts as equal, typically the pointed-to value). Copies are independent of each other.
//
// No lock: read-only operations may run side by side; anything else needs the owner to keep all other
// access away (its serial queue or a thread-safe holder). Walk order is the table's and promises nothing.
template <typename T, typename Hash = std::hash<T>, typename Equal = std::equal_to<T>>
class HashSet {
  public:
    using Table = std::unordered_set<T, Hash, Equal>;
    using iterator = typename Table::iterator;
    using const_iterator = typename Table::const_iterator;

    // An empty set.
    HashSet() = default;
    HashSet(const HashSet&) = default;
    HashSet& operator=(const HashSet&) = default;
    HashSet(HashSet&&) noexcept = default;
    HashSet& operator=(HashSet&&) noexcept = default;
    virtual ~HashSet() = default;

    // Adds `element` unless an equal element is present, in which case the set keeps the one it has.
    void insert(const T& element) { table_.insert(element); }

    // Erases the element equal to `element`; false (and no change) when there is none.
    bool remove(const T& element) { return table_.erase(element) > 0; }

    // Whether an element equal to `element` is present.
    bool containsKey(const T& element) const { return table_.find(element) != table_.end(); }

    // Inserts every element of `other`; elements already present stay as they are.
    void unionWith(const HashSet& other) {
        if (&other == this) {
            return;
        }
        for (const T& element : other.table_) {
            table_.insert(element);
        }
    }

    // Keeps only the elements that `other` also contains.
    void intersectWith(const HashSet& other) {
        for (auto it = table_.begin(); it != table_.end();) {
            it = other.containsKey(*it) ? std::next(it) : table_.erase(it);
        }
    }

    // Erases every element that `other` contains.
    void exceptWith(const HashSet& other) {
        if (&other == this) {
            table_.clear();
            return;
        }
        for (auto it = table_.begin(); it != table_.end();) {
            it = other.containsKey(*it) ? table_.erase(it) : std::next(it);
        }
    }

    // Erases every element.
    void clear() { table_.clear(); }

    // Number of elements.
    uint64_t size() const { return table_.size(); }

    // Whether the set has no elements.
    bool empty() const { return table_.empty(); }

    // Table iterators, so that callers can walk the set with a range loop.
    iterator begin() { return table_.begin(); }
    iterator end() { return table_.end(); }
    const_iterator begin() const { return table_.begin(); }
    const_iterator end() const { return table_.end(); }

    // An iterator bound to this set, at its first element.
    HashSetIterator<T, Hash, Equal> getIterator() const { return HashSetIterator<T, Hash, Equal>(table_); }

  private:
    Table table_;
};

}  // namespace VelnoraCpp
