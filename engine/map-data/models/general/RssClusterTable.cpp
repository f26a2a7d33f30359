#include "engine/map-data/models/general/RssClusterTable.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "engine/map-data/models/general/InitRssCluster.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

struct RssClusterTable::Block {
    explicit Block(size_t capacity)
        : records(std::allocator<InitRssCluster>().allocate(capacity)), capacity(capacity) {}
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        std::destroy_n(records, count);
        std::allocator<InitRssCluster>().deallocate(records, capacity);
    }

    InitRssCluster* records;
    size_t count = 0;
    size_t capacity;
};

RssClusterTable::RssClusterTable(const PositioningProto::RssClusterMap& message,
                                 const RssClusterMap* parent) {
    const auto& entries = message.rssclusters();
    // The walk order is the one of an unordered map filled with the entries one after another, each
    // repeated id keeping its first place and its last statistics; the map is dropped once the order is
    // read off it.
    std::unordered_map<int32_t, int> lastEntryOf;
    for (int i = 0; i < entries.size(); ++i) lastEntryOf.insert_or_assign(entries.Get(i).key(), i);

    block_ = std::make_shared<Block>(lastEntryOf.size());
    for (const auto& [clusterId, entry] : lastEntryOf) {
        std::construct_at(block_->records + block_->count, entries.Get(entry).value(), parent, clusterId);
        ++block_->count;
    }
    byId_.resize(block_->count);
    std::iota(byId_.begin(), byId_.end(), 0U);
    std::sort(byId_.begin(), byId_.end(), [this](uint32_t a, uint32_t b) {
        return block_->records[a].getClusterId() < block_->records[b].getClusterId();
    });
}

uint32_t RssClusterTable::find(int32_t clusterId) const {
    const auto at = std::lower_bound(
        byId_.begin(), byId_.end(), clusterId,
        [this](uint32_t index, int32_t id) { return block_->records[index].getClusterId() < id; });
    return at != byId_.end() && block_->records[*at].getClusterId() == clusterId ? *at : kAbsent;
}

std::shared_ptr<RssCluster> RssClusterTable::get(int32_t clusterId) const {
    const uint32_t index = find(clusterId);
    return index == kAbsent ? nullptr : share(index);
}

const RssCluster& RssClusterTable::operator[](int32_t clusterId) const {
    const uint32_t index = find(clusterId);
    if (index == kAbsent) throw std::out_of_range("RssClusterTable::operator[] of an absent cluster id");
    return clusterAt(index);
}

const RssCluster& RssClusterTable::clusterAt(size_t index) const { return block_->records[index]; }

std::shared_ptr<RssCluster> RssClusterTable::share(size_t index) const {
    return std::shared_ptr<RssCluster>(block_, block_->records + index);
}

}  // namespace VelnoraCpp
