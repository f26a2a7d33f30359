/*
 * Lays a transmitter's statistics out as a run in parallel arrays and looks them up by cluster id.
 * `appendRun` writes the run and its sorted index, `bind` points a table at it, and `find` turns
 * an id into a position from which `get` and `operator[]` build an object. Positions are relative
 * to the run's start, so each access to the arrays adds `start_`.
 */
#include "engine/map-data/models/general/RssClusterTable.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "engine/map-data/models/general/InitRssCluster.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

RssClusterTable::RssClusterTable(const PositioningProto::RssClusterMap& message, const RssClusterMap* parent)
    : parent_(parent) {
    // Leaves `records_` null with a count of 0; `find` tests the count first and so does not
    // dereference it.
    if (message.rssclusters().empty()) return;
    auto records = std::make_shared<RssClusterRecords>();
    std::unordered_map<int32_t, uint32_t> denseOf;
    HashWalkOrder<int32_t> walkOrder;
    appendRun(message, *records, denseOf, walkOrder);
    const auto count = static_cast<uint32_t>(records->clusters.size());
    bind(std::move(records), 0, count);
}

uint32_t RssClusterTable::appendRun(const PositioningProto::RssClusterMap& message,
                                    RssClusterRecords& records,
                                    std::unordered_map<int32_t, uint32_t>& denseOf,
                                    HashWalkOrder<int32_t>& walkOrder) {
    const auto& entries = message.rssclusters();
    const auto start = static_cast<uint32_t>(records.clusters.size());
    // The walk order of an unordered map filled with the entries one after another, each repeated id
    // keeping its first place and its last statistics.
    const std::vector<uint32_t>& order = walkOrder.of(static_cast<size_t>(entries.size()),
                                                      [&entries](size_t i) { return entries.Get(i).key(); });
    for (const uint32_t i : order) {
        const auto& entry = entries.Get(static_cast<int>(i));
        // A new id takes the next free dense index, and a known one keeps the index from an
        // earlier run. `denseOf` and `clusterIds` must therefore be passed together from run to
        // run.
        const auto [dense, isNew] =
            denseOf.try_emplace(entry.key(), static_cast<uint32_t>(records.clusterIds.size()));
        if (isNew) records.clusterIds.push_back(entry.key());
        records.clusters.push_back(dense->second);
        records.means.push_back(entry.value().rssmean());
        records.variances.push_back(entry.value().rssvar());
        records.types.push_back(static_cast<uint8_t>(Common::convertRssType(entry.value().rsstype())));
    }
    const auto count = static_cast<uint32_t>(order.size());
    // `byId` grows in step with the other arrays, so one start offset serves them all.
    records.byId.resize(start + count);
    const auto run = records.byId.begin() + start;
    std::iota(run, run + count, 0U);
    // Sorts by the real cluster id, since dense indices follow first appearance. If the walk order
    // is 8, 3, 5, the run's index becomes {1, 2, 0}.
    std::sort(run, run + count, [&records, start](uint32_t a, uint32_t b) {
        return records.clusterIds[records.clusters[start + a]] <
               records.clusterIds[records.clusters[start + b]];
    });
    return start;
}

void RssClusterTable::bind(std::shared_ptr<const RssClusterRecords> records, uint32_t start, uint32_t count) {
    records_ = std::move(records);
    start_ = start;
    count_ = count;
}

// Returns the walk position, not the place in `byId`. For ids walked as 8, 3, 5, looking up 5
// gives 2; looking up 6 lands on 8 and gives `kAbsent`. An id above them all reaches the end,
// which is tested before it is read.
uint32_t RssClusterTable::find(int32_t clusterId) const {
    if (count_ == 0) return kAbsent;
    const auto first = records_->byId.begin() + start_;
    const auto at = std::lower_bound(first, first + count_, clusterId,
                                     [this](uint32_t index, int32_t id) { return clusterIdAt(index) < id; });
    return at != first + count_ && clusterIdAt(*at) == clusterId ? *at : kAbsent;
}

std::shared_ptr<RssCluster> RssClusterTable::get(int32_t clusterId) const {
    const uint32_t index = find(clusterId);
    return index == kAbsent ? nullptr : make(index);
}

RssCluster RssClusterTable::operator[](int32_t clusterId) const {
    const uint32_t index = find(clusterId);
    if (index == kAbsent) throw std::out_of_range("RssClusterTable::operator[] of an absent cluster id");
    const size_t k = start_ + index;
    // Built directly in the caller's object, as `RssCluster` cannot be copied.
    return RssCluster(parent_, clusterIdAt(index), static_cast<Common::RssType>(records_->types[k]),
                      records_->means[k], records_->variances[k]);
}

int32_t RssClusterTable::clusterIdAt(size_t index) const {
    return records_->clusterIds[records_->clusters[start_ + index]];
}

// Each call makes a new object with its own copy of the numbers, so it can outlive the records,
// though it still points to the parent.
std::shared_ptr<RssCluster> RssClusterTable::make(size_t index) const {
    const size_t k = start_ + index;
    return std::make_shared<InitRssCluster>(parent_, clusterIdAt(index),
                                            static_cast<Common::RssType>(records_->types[k]),
                                            records_->means[k], records_->variances[k]);
}

}  // namespace VelnoraCpp
