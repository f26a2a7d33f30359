#pragma once

#include <stdexcept>
#include <unordered_set>

namespace VelnoraCpp {

// Walks the elements of one `HashSet` with a hasNext/next protocol, in the table's order, each element
// once. It refers to the set's table without owning it: the set must outlive the walk and neither gain
// nor lose elements during it. An iterator cannot be reset; a new walk needs a new iterator.
template <typename T, typename Hash, typename Equal>
class HashSetIterator {
  public:
    using Table = std::unordered_set<T, Hash, Equal>;

    // An iterator bound to no table: it has no next element.
    HashSetIterator() = default;
    // Binds to `table`, positioned at its first element.
    explicit HashSetIterator(const Table& table) : table_(&table), position_(table.begin()) {}

    HashSetIterator(const HashSetIterator&) = default;
    HashSetIterator& operator=(const HashSetIterator&) = default;
    virtual ~HashSetIterator() = default;

    // Whether an element remains to be handed out; false when no table is bound.
    bool hasNext() const { return table_ != nullptr && position_ != table_->end(); }

    // Returns the element at the position and moves on. Called only after `hasNext` returned true;
    // otherwise it throws std::out_of_range and the position stays.
    T next() {
        if (!hasNext()) {
            throw std::out_of_range("HashSetIterator::next past the last element");
        }
        return *position_++;
    }

  private:
    const Table* table_ = nullptr;
    typename Table::const_iterator position_{};
};

}  // namespace VelnoraCpp
