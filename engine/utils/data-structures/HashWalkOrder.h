#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace VelnoraCpp {

// The order in which a std::unordered_map (the table of HashMap) walks its entries after it was filled
// with a sequence of keys one after another, each insert_or_assign'd in turn, without keeping the map:
// code that reads map data into flat arrays keeps the walk order of the maps the data used to be held in,
// since sums and ties downstream follow it. The order depends only on the keys, the hash and the table's
// growth, not on the mapped type or the allocator, so a table of positions in a reused memory pool gives
// it at the cost of one short-lived table per sequence and without a heap allocation per key.
//
// One object serves one thread at a time; reuse it for many sequences to reuse its pool.
template <typename K, typename Hash = std::hash<K>>
class HashWalkOrder {
  public:
    HashWalkOrder() = default;
    HashWalkOrder(const HashWalkOrder&) = delete;
    HashWalkOrder& operator=(const HashWalkOrder&) = delete;

    // For the keys keyAt(0) .. keyAt(count - 1), inserted in turn: the position of each distinct key's
    // last occurrence (where a repeated key takes its value from), in the map's walk order. Valid until
    // the next call.
    template <typename KeyAt>
    const std::vector<uint32_t>& of(size_t count, KeyAt keyAt) {
        order_.clear();
        {
            std::pmr::unordered_map<K, uint32_t, Hash> table(&pool_);
            for (size_t i = 0; i < count; ++i) table.insert_or_assign(keyAt(i), static_cast<uint32_t>(i));
            order_.reserve(table.size());
            for (const auto& entry : table) order_.push_back(entry.second);
        }
        return order_;
    }

  private:
    // The nodes and bucket arrays of one sequence's table go back to the pool with it, for the next.
    std::pmr::unsynchronized_pool_resource pool_;
    std::vector<uint32_t> order_;
};

}  // namespace VelnoraCpp
