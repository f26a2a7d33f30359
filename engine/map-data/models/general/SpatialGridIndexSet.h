#pragma once

#include <cstdint>
#include <vector>

#include "engine/map-data/models/general/IndexPair.h"

namespace VelnoraCpp {

// The cell indices a spatial-grid query lists: distinct index pairs held in one array, sorted by x index
// and then by y index, which is also the walk order. A query lists up to a million indices (a box of
// 1024 x 1024 cells); one array costs a single allocation for all of them, where a node-based set costs one
// per index and as many again to free them.
//
// A value: read-only once made, copies are independent, and any number of threads may read one.
class SpatialGridIndexSet {
  public:
    using const_iterator = std::vector<IndexPair>::const_iterator;

    // An empty set.
    SpatialGridIndexSet() = default;
    // The distinct pairs of `indices`, given in any order and with repeats (a list already sorted without
    // repeats is kept as it is).
    explicit SpatialGridIndexSet(std::vector<IndexPair> indices);
    SpatialGridIndexSet(const SpatialGridIndexSet&) = default;
    SpatialGridIndexSet& operator=(const SpatialGridIndexSet&) = default;
    SpatialGridIndexSet(SpatialGridIndexSet&&) noexcept = default;
    SpatialGridIndexSet& operator=(SpatialGridIndexSet&&) noexcept = default;
    ~SpatialGridIndexSet() = default;

    // Whether the pair is in the set (a binary search).
    bool containsKey(const IndexPair& index) const;

    // Number of pairs.
    uint64_t size() const { return indices_.size(); }

    // Whether the set has no pairs.
    bool empty() const { return indices_.empty(); }

    // The pairs in order of x index, then y index.
    const_iterator begin() const { return indices_.begin(); }
    const_iterator end() const { return indices_.end(); }

  private:
    std::vector<IndexPair> indices_;
};

}  // namespace VelnoraCpp
