#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"

#include <algorithm>
#include <utility>

namespace VelnoraCpp {

namespace {

// The arena and the first block of a map filled without a size hint.
constexpr size_t kDefaultEntries = 16;
// Per entry: its node (next pointer, key, entry pointer) and, over the table's growth to about one bucket
// per entry, about four bucket pointers; beyond the estimate the arena grows by itself.
constexpr size_t kBytesPerEntry = 56;
constexpr size_t kBaseBytes = 256;

}  // namespace

ClusterScoreMap::Impl::Impl(size_t entries)
    : arena(arenaBytesFor(entries)),
      table(Table::allocator_type(&arena)),
      nextBlockEntries(std::max(entries, kDefaultEntries)) {}

ClusterScoreMap::Impl::Impl(const Impl& source)
    : arena(arenaBytesFor(source.table.size())),
      table(source.table, Table::allocator_type(&arena)),
      owners(source.owners),
      nextBlockEntries(kDefaultEntries) {}

ClusterScoreMap::ClusterScoreMap(size_t expectedEntries) : impl_(std::make_unique<Impl>(expectedEntries)) {}

ClusterScoreMap::ClusterScoreMap(const ClusterScoreMap& other)
    : impl_(other.impl_ == nullptr ? nullptr : std::make_unique<Impl>(*other.impl_)) {}

ClusterScoreMap& ClusterScoreMap::operator=(const ClusterScoreMap& other) {
    if (this != &other) {
        ClusterScoreMap copy(other);
        impl_ = std::move(copy.impl_);
    }
    return *this;
}

ClusterScoreMap::~ClusterScoreMap() = default;

void ClusterScoreMap::set(int32_t clusterId, std::shared_ptr<FloorClusterIdProb> entry) {
    Impl& state = impl();
    FloorClusterIdProb* const held = entry.get();
    // Owned before the table points at it, so that a failed insertion leaves no entry unowned.
    if (entry != nullptr) state.owners.push_back(std::move(entry));
    state.table.insert_or_assign(clusterId, held);
}

FloorClusterIdProb* ClusterScoreMap::get(int32_t clusterId) const {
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

void ClusterScoreMap::makeImpl() { impl_ = std::make_unique<Impl>(kDefaultEntries); }

void ClusterScoreMap::addBlock(Impl& impl) {
    auto block = std::make_shared<Block>();
    block->reserve(impl.nextBlockEntries);
    impl.owners.push_back(block);
    impl.block = block.get();
    // A map that outgrows its first block doubles its entries' room with each block.
    impl.nextBlockEntries = std::max(kDefaultEntries, static_cast<size_t>(impl.table.size()));
}

ClusterScoreMap ClusterScoreMap::emptySharingOwners() const {
    ClusterScoreMap map;
    if (impl_ != nullptr && !impl_->owners.empty()) {
        map.impl_ = std::make_unique<Impl>(kDefaultEntries);
        map.impl_->owners = impl_->owners;
    }
    return map;
}

}  // namespace VelnoraCpp
