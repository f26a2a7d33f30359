#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"

#include <memory>

#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {

namespace {

// The tolerance within which a requested threshold counts as the floor's own.
constexpr float kThresholdTolerance = 1e-5f;

}  // namespace

FloorRssClusterPriorMap::FloorRssClusterPriorMap(const PositioningProto::FloorRssClusterPriorMap& message,
                                                 const IParentMercatorOffset* parent, int32_t floorId,
                                                 Common::RssType rssType)
    : parent_(parent),
      floorId_(floorId),
      rssProcessingType_(message.rssprocessingtype() == PositioningProto::RSS_PROCESSING_TYPE_10 ? 0 : 1),
      rssType_(rssType),
      minRelativePriorProbTh_(message.minrelativepriorprob_th()) {
    for (const auto& pair : message.rsspriormap()) {
        rssPriorMap_.set(pair.key(), std::make_shared<RssClusterPriors>(pair.value(), this, pair.key()));
    }
}

int32_t FloorRssClusterPriorMap::getPropertyId() const {
    return parent_ != nullptr ? parent_->getPropertyId() : -1;
}

int32_t FloorRssClusterPriorMap::getBuildingId() const {
    return parent_ != nullptr ? parent_->getBuildingId() : -1;
}

HashMap<int32_t, RssClusterPriors> FloorRssClusterPriorMap::getRelevantPriors(float threshold) const {
    if (threshold <= minRelativePriorProbTh_ ||
        MathCalc::areClose(threshold, minRelativePriorProbTh_, kThresholdTolerance)) {
        return rssPriorMap_;
    }
    HashMap<int32_t, RssClusterPriors> relevant;
    for (const auto& [clusterId, priors] : rssPriorMap_) {
        if (priors == nullptr) continue;
        // The new priors take the parent of the priors they filter: the map that built them, which lives
        // with the map data. This map may be a short-lived copy (getWifiRssPriorMap hands out copies), and
        // a parent pointer to it would dangle once the copy is gone. Both return the same ids and threshold.
        const FloorRssClusterPriorMap* parent = priors->parent_ != nullptr ? priors->parent_ : this;
        relevant.set(clusterId, std::make_shared<RssClusterPriors>(
                                    parent, priors->getRelevantPriors(threshold), clusterId));
    }
    return relevant;
}

}  // namespace VelnoraCpp
