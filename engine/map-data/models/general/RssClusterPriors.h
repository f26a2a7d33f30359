#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/IndexIterator.h"

namespace PositioningProto {
class RssClusterPriors;
}  // namespace PositioningProto

namespace VelnoraCpp {

class FloorRssClusterPriorMap;

// The relative prior probabilities of the clusters listed with respect to one cluster, which Bayesian
// fingerprint processing applies, with their single-precision sum.
//
// The priors are held as a flat list of (cluster id, value) in the order in which the map of them (a
// HashMap filled in message order) walks; getPriors and getRelevantPriors hand out such maps. A floor holds
// hundreds of thousands of priors, so there is no node or shared value per prior.
//
// Built once and read-only afterwards; any thread may read it. The parent prior map is not owned and must
// outlive it.
class RssClusterPriors : public IZone {
  public:
    // Priors as (cluster id, value) in a map's walk order, for readers that walk them without a map. A
    // value may be null (a map entry that holds null), which the walk hands out as a null pointer.
    class PriorList {
      public:
        // The k-th entry, k below size().
        std::pair<int32_t, const float*> at(size_t index) const;
        struct Entry {
            int32_t clusterId;
            float value;
        };
        // Walks (cluster id, pointer to the value or null) pairs, made on each dereference.
        using Iterator = IndexIterator<PriorList, std::pair<int32_t, const float*>, &PriorList::at>;

        PriorList() = default;
        // The entries of `map` in its walk order.
        explicit PriorList(const HashMap<int32_t, float>& map);

        size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        Iterator begin() const { return Iterator(this, 0); }
        Iterator end() const { return Iterator(this, entries_.size()); }
        // The map of the entries, with new shared values.
        HashMap<int32_t, float> toMap() const;

      private:
        friend class RssClusterPriors;

        void add(int32_t clusterId, const float* value);

        std::vector<Entry> entries_;
        // The positions of the entries whose value is null, ascending; empty for priors from map data.
        std::vector<uint32_t> nulls_;
    };

    // The priors of `message` in message order (a repeated cluster id keeps the later value); the sum
    // adds every listed value. `parent` may be null.
    RssClusterPriors(const PositioningProto::RssClusterPriors& message, const FloorRssClusterPriorMap* parent,
                     int32_t clusterId);
    // A copy of `priors`; the sum adds its non-null values. `parent` may be null.
    RssClusterPriors(const FloorRssClusterPriorMap* parent, const HashMap<int32_t, float>& priors,
                     int32_t clusterId);
    RssClusterPriors(const RssClusterPriors&) = delete;
    RssClusterPriors& operator=(const RssClusterPriors&) = delete;
    ~RssClusterPriors() override = default;

    // The ids of the parent chain, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    int32_t getFloorId() const override;

    // The cluster these priors belong to.
    int32_t getClusterId() const { return clusterId_; }
    // A copy of the priors by cluster id, with values of its own.
    HashMap<int32_t, float> getPriors() const { return priors_.toMap(); }
    // The priors themselves, without a copy, in the walk order of the map that getPriors copies; valid as
    // long as these priors live.
    const PriorList& getHeldPriors() const { return priors_; }
    // The sum of the priors, single precision.
    float getSumOfPriors() const { return sumOfPriors_; }
    // All priors when there is a parent and `threshold` <= the parent's minimum relative prior
    // probability threshold (no tolerance); otherwise only those strictly greater than `threshold`.
    HashMap<int32_t, float> getRelevantPriors(float threshold) const;
    // The same priors as a list in the walk order of that map, for readers that only walk them.
    PriorList getRelevantPriorList(float threshold) const;

  private:
    friend class FloorRssClusterPriorMap;

    const FloorRssClusterPriorMap* parent_;
    int32_t clusterId_;
    PriorList priors_;
    float sumOfPriors_;
};

}  // namespace VelnoraCpp
