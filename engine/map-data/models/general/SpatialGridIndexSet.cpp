#include "engine/map-data/models/general/SpatialGridIndexSet.h"

#include <algorithm>
#include <utility>

namespace VelnoraCpp {

namespace {

bool before(const IndexPair& a, const IndexPair& b) {
    return a.getFirst() != b.getFirst() ? a.getFirst() < b.getFirst() : a.getSecond() < b.getSecond();
}

}  // namespace

SpatialGridIndexSet::SpatialGridIndexSet(std::vector<IndexPair> indices) : indices_(std::move(indices)) {
    // Most lists come in order already (the indices of one box, the columns of a line's squares): one pass
    // confirms it.
    const bool ordered =
        std::adjacent_find(indices_.begin(), indices_.end(), [](const IndexPair& a, const IndexPair& b) {
            return !before(a, b);
        }) == indices_.end();
    if (ordered) return;
    std::sort(indices_.begin(), indices_.end(), before);
    indices_.erase(std::unique(indices_.begin(), indices_.end()), indices_.end());
}

bool SpatialGridIndexSet::containsKey(const IndexPair& index) const {
    const auto at = std::lower_bound(indices_.begin(), indices_.end(), index, before);
    return at != indices_.end() && *at == index;
}

}  // namespace VelnoraCpp
