#pragma once

#include <cstdint>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class RssClusterPriors;
}  // namespace PositioningProto

namespace VelnoraCpp {

class FloorRssClusterPriorMap;

// The relative prior probabilities of the clusters listed with respect to one cluster, which Bayesian
// fingerprint processing applies, with their single-precision sum.
//
// Built once and read-only afterwards; any thread may read it. The parent prior map is not owned and must
// outlive it.
class RssClusterPriors : public IZone {
  public:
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
    // A copy of the priors by cluster id (sharing the values).
    HashMap<int32_t, float> getPriors() const { return priors_; }
    // The priors themselves, without a copy; valid as long as these priors live.
    const HashMap<int32_t, float>& getHeldPriors() const { return priors_; }
    // The sum of the priors, single precision.
    float getSumOfPriors() const { return sumOfPriors_; }
    // All priors when there is a parent and `threshold` <= the parent's minimum relative prior
    // probability threshold (no tolerance); otherwise only those strictly greater than `threshold`.
    HashMap<int32_t, float> getRelevantPriors(float threshold) const;

  private:
    friend class FloorRssClusterPriorMap;

    const FloorRssClusterPriorMap* parent_;
    int32_t clusterId_;
    HashMap<int32_t, float> priors_;
    float sumOfPriors_;
};

}  // namespace VelnoraCpp
