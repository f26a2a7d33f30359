/*
 * Turns a cluster's priors, from a message or from a map, into a flat list plus their running sum,
 * and filters that list by a threshold. The order of the list is part of the result, since float
 * sums depend on it, so both filters reproduce the order of the corresponding map. Null values are
 * kept beside the list as positions, which a walk turns back into null pointers.
 */
#include "engine/map-data/models/general/RssClusterPriors.h"

#include <algorithm>
#include <memory>

#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashWalkOrder.h"

namespace VelnoraCpp {

RssClusterPriors::PriorList::PriorList(const HashMap<int32_t, float>& map) {
    entries_.reserve(map.size());
    for (const auto& [clusterId, value] : map) add(clusterId, value.get());
}

HashMap<int32_t, float> RssClusterPriors::PriorList::toMap() const {
    HashMap<int32_t, float> map;
    for (const auto [clusterId, value] : *this)
        map.set(clusterId, value != nullptr ? std::make_shared<float>(*value) : nullptr);
    return map;
}

// The pointer refers into `entries_`, so it is valid while the list lives unchanged. A list
// without nulls skips the search.
std::pair<int32_t, const float*> RssClusterPriors::PriorList::at(size_t index) const {
    const Entry& entry = entries_[index];
    const bool null = !nulls_.empty() && std::binary_search(nulls_.begin(), nulls_.end(), index);
    return {entry.clusterId, null ? nullptr : &entry.value};
}

void RssClusterPriors::PriorList::add(int32_t clusterId, const float* value) {
    // The position is taken before the entry is appended, which keeps `nulls_` ascending for the
    // binary search. Adding (4, 0.5) and then (9, null) gives nulls_ = {1}, with 0 stored as the
    // value of entry 1.
    if (value == nullptr) nulls_.push_back(static_cast<uint32_t>(entries_.size()));
    entries_.push_back({clusterId, value != nullptr ? *value : 0.0f});
}

RssClusterPriors::RssClusterPriors(const PositioningProto::RssClusterPriors& message,
                                   const FloorRssClusterPriorMap* parent, int32_t clusterId)
    : parent_(parent), clusterId_(clusterId), sumOfPriors_(0.0f) {
    const auto& pairs = message.relativepriors();
    // Sums before repeated ids are merged: the pairs 5: 0.25, 7: 0.5, 5: 0.125 give 0.875, while
    // the list keeps 0.125 for 5 and 0.5 for 7.
    for (const auto& pair : pairs) sumOfPriors_ += pair.value();
    // Kept in the walk order of the map the pairs used to be set into one after another (a repeated id
    // keeps its first place and its last value): Bayesian scoring sums over the priors in that order.
    thread_local HashWalkOrder<int32_t> walkOrder;
    // `order` holds positions in the message. The scratch object is per thread, so constructors
    // running in parallel do not share it.
    const std::vector<uint32_t>& order =
        walkOrder.of(static_cast<size_t>(pairs.size()), [&pairs](size_t i) { return pairs.Get(i).key(); });
    priors_.entries_.reserve(order.size());
    for (const uint32_t i : order) priors_.entries_.push_back({pairs.Get(i).key(), pairs.Get(i).value()});
}

RssClusterPriors::RssClusterPriors(const FloorRssClusterPriorMap* parent,
                                   const HashMap<int32_t, float>& priors, int32_t clusterId)
    : parent_(parent), clusterId_(clusterId), priors_(priors), sumOfPriors_(0.0f) {
    for (const auto& [id, value] : priors) {
        if (value != nullptr) sumOfPriors_ += *value;
    }
}

int32_t RssClusterPriors::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t RssClusterPriors::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t RssClusterPriors::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

HashMap<int32_t, float> RssClusterPriors::getRelevantPriors(float threshold) const {
    // This shortcut compares no values, so nulls and priors below `threshold` are returned too.
    // With a parent minimum of 0.01, a threshold of 0.01 keeps a prior of 0.005, while 0.02 drops
    // even a prior of exactly 0.02.
    if (parent_ != nullptr && threshold <= parent_->getMinRelativePriorProb_th()) return priors_.toMap();
    HashMap<int32_t, float> relevant;
    for (const auto [id, value] : priors_) {
        if (value != nullptr && *value > threshold) relevant.set(id, std::make_shared<float>(*value));
    }
    return relevant;
}

RssClusterPriors::PriorList RssClusterPriors::getRelevantPriorList(float threshold) const {
    if (parent_ != nullptr && threshold <= parent_->getMinRelativePriorProb_th()) return priors_;
    // The walk order of the map that getRelevantPriors fills with the kept priors in this list's order.
    std::vector<PriorList::Entry> kept;
    for (const auto [id, value] : priors_) {
        if (value != nullptr && *value > threshold) kept.push_back({id, *value});
    }
    HashWalkOrder<int32_t> walkOrder;
    PriorList relevant;
    // Leaving entries out can change how a map walks, so the order is worked out anew. The kept
    // entries are all non-null, so `nulls_` stays empty.
    for (const uint32_t i : walkOrder.of(kept.size(), [&kept](size_t k) { return kept[k].clusterId; }))
        relevant.entries_.push_back(kept[i]);
    return relevant;
}

}  // namespace VelnoraCpp
