#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"

#include <utility>

namespace VelnoraCpp {

namespace {

// The arena of a map filled without a size hint.
constexpr size_t kDefaultEntries = 16;
// Per entry: its node (next pointer, key, shared pointer) and, over the table's growth to about one bucket
// per entry, about four bucket pointers; beyond the estimate the arena grows by itself.
constexpr size_t kBytesPerEntry = 80;
constexpr size_t kBaseBytes = 256;

}  // namespace

ClusterScoreMap::Impl::Impl(size_t arenaBytes) : arena(arenaBytes), table(&arena) {}

ClusterScoreMap::Impl::Impl(const Table& source, size_t arenaBytes)
    : arena(arenaBytes), table(source, &arena) {}

ClusterScoreMap::ClusterScoreMap(size_t expectedEntries)
    : impl_(std::make_unique<Impl>(arenaBytesFor(expectedEntries))) {}

ClusterScoreMap::ClusterScoreMap(const ClusterScoreMap& other)
    : impl_(other.impl_ == nullptr
                ? nullptr
                : std::make_unique<Impl>(other.impl_->table, arenaBytesFor(other.size()))) {}

ClusterScoreMap& ClusterScoreMap::operator=(const ClusterScoreMap& other) {
    if (this != &other) {
        ClusterScoreMap copy(other);
        impl_ = std::move(copy.impl_);
    }
    return *this;
}

void ClusterScoreMap::set(int32_t clusterId, std::shared_ptr<FloorClusterIdProb> entry) {
    impl().table.insert_or_assign(clusterId, std::move(entry));
}

std::shared_ptr<FloorClusterIdProb> ClusterScoreMap::get(int32_t clusterId) const {
    if (impl_ == nullptr) return nullptr;
    const auto it = impl_->table.find(clusterId);
    return it == impl_->table.end() ? nullptr : it->second;
}

bool ClusterScoreMap::containsKey(int32_t clusterId) const {
    return impl_ != nullptr && impl_->table.find(clusterId) != impl_->table.end();
}

size_t ClusterScoreMap::arenaBytesFor(size_t entries) { return kBaseBytes + entries * kBytesPerEntry; }

const ClusterScoreMap::Table& ClusterScoreMap::table() const {
    // The walk of a map without entries, shared by every empty map.
    static const Table kEmpty;
    return impl_ == nullptr ? kEmpty : impl_->table;
}

ClusterScoreMap::Impl& ClusterScoreMap::impl() {
    if (impl_ == nullptr) impl_ = std::make_unique<Impl>(arenaBytesFor(kDefaultEntries));
    return *impl_;
}

}  // namespace VelnoraCpp
