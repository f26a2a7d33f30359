#pragma once

#include <cstdint>

#include "engine/core/Common.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/map-data/models/general/RssClusterPriors.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class FloorRssClusterPriorMap;
}  // namespace PositioningProto

namespace VelnoraCpp {

class IParentMercatorOffset;

// The cluster priors of one floor for one radio type (Wi-Fi or BLE): for each cluster, the relative prior
// probabilities of the other clusters, with the minimum relative prior probability below which priors
// are filtered out.
//
// Built once and read-only afterwards; any thread may read it. Copies are shallow: a copy shares the
// priors objects, whose parent stays the map they were built in. The parent (the building's RSS cluster
// collection) is not owned and must outlive the map.
class FloorRssClusterPriorMap : public IZone {
  public:
    // The priors of `message` under their cluster ids. Processing type 0 when the message's is 10, else 1.
    // `parent` may be null (ids -1); `rssType` is 1 for the Wi-Fi map, 2 for the BLE map.
    FloorRssClusterPriorMap(const PositioningProto::FloorRssClusterPriorMap& message,
                            const IParentMercatorOffset* parent, int32_t floorId, Common::RssType rssType);
    FloorRssClusterPriorMap(const FloorRssClusterPriorMap&) = default;
    FloorRssClusterPriorMap& operator=(const FloorRssClusterPriorMap&) = default;
    ~FloorRssClusterPriorMap() override = default;

    // The parent's ids, -1 each without a parent.
    int32_t getPropertyId() const override;
    int32_t getBuildingId() const override;
    // This floor's id.
    int32_t getFloorId() const override { return floorId_; }

    // 0 or 1, see the constructor.
    int32_t getRssProcessingType() const { return rssProcessingType_; }
    // 1 Wi-Fi, 2 BLE.
    Common::RssType getRssType() const { return rssType_; }
    // The minimum relative prior probability threshold.
    float getMinRelativePriorProb_th() const { return minRelativePriorProbTh_; }
    // A copy of the priors by cluster id (sharing the priors objects).
    HashMap<int32_t, RssClusterPriors> getRssPriorMap() const { return rssPriorMap_; }
    // The priors by cluster id themselves, without a copy; valid as long as this map lives.
    const HashMap<int32_t, RssClusterPriors>& getHeldRssPriorMap() const { return rssPriorMap_; }
    // The whole prior map (a copy) when `threshold` <= the minimum threshold or within 1e-5 of it;
    // otherwise new priors per cluster holding only the priors strictly greater than `threshold`, each
    // with the sum of the kept priors.
    HashMap<int32_t, RssClusterPriors> getRelevantPriors(float threshold) const;

  private:
    const IParentMercatorOffset* parent_;
    int32_t floorId_;
    int32_t rssProcessingType_;
    Common::RssType rssType_;
    float minRelativePriorProbTh_;
    HashMap<int32_t, RssClusterPriors> rssPriorMap_;
};

}  // namespace VelnoraCpp
