#pragma once

#include <memory>
#include <unordered_map>

namespace VelnoraCpp {

// Walks the entries of one `HashMap` with a hasNext/next protocol, in the table's order, each entry once,
// handing out its key and a shared pointer to its value. It refers to the map's table without owning it:
// the map must outlive the walk and neither gain nor lose entries during it (replacing a present key's
// pointer is allowed). An iterator cannot be reset; a new walk needs a new iterator.
template <typename K, typename V, typename Hash>
class HashMapIterator {
  public:
    using Table = std::unordered_map<K, std::shared_ptr<V>, Hash>;

    // Binds to `table`, positioned at its first entry; the current entry starts as a value-initialised key
    // (0 for integer keys) with a null value.
    explicit HashMapIterator(const Table& table) : table_(&table), position_(table.begin()) {}

    HashMapIterator(const HashMapIterator&) = default;
    HashMapIterator& operator=(const HashMapIterator&) = default;
    virtual ~HashMapIterator() = default;

    // Whether an entry remains to be handed out.
    bool hasNext() const { return position_ != table_->end(); }

    // Makes the entry at the position the current entry and moves on. Meant to be called only after
    // `hasNext` returned true; past the last entry it changes nothing and the current entry stays.
    void next() {
        if (position_ == table_->end()) {
            return;
        }
        key_ = position_->first;
        value_ = position_->second;
        ++position_;
    }

    // The current entry's key.
    K getKey() const { return key_; }

    // A new shared pointer to the current entry's value; null before the first `next` or for a null entry.
    std::shared_ptr<V> getValue() const { return value_; }

  private:
    const Table* table_;
    typename Table::const_iterator position_;
    K key_{};
    std::shared_ptr<V> value_;
};

}  // namespace VelnoraCpp
