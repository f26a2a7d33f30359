#include "engine/map-data/models/general/RssClusterPriors.h"

#include <memory>

#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

RssClusterPriors::RssClusterPriors(const PositioningProto::RssClusterPriors& message,
                                   const FloorRssClusterPriorMap* parent, int32_t clusterId)
    : parent_(parent), clusterId_(clusterId), sumOfPriors_(0.0f) {
    for (const auto& pair : message.relativepriors()) {
        priors_.set(pair.key(), std::make_shared<float>(pair.value()));
        sumOfPriors_ += pair.value();
    }
}

RssClusterPriors::RssClusterPriors(const FloorRssClusterPriorMap* parent,
                                   const HashMap<int32_t, float>& priors, int32_t clusterId)
    : parent_(parent), clusterId_(clusterId), priors_(priors), sumOfPriors_(0.0f) {
    for (const auto& [id, value] : priors_) {
        if (value != nullptr) sumOfPriors_ += *value;
    }
}

int32_t RssClusterPriors::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t RssClusterPriors::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t RssClusterPriors::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

HashMap<int32_t, float> RssClusterPriors::getRelevantPriors(float threshold) const {
    if (parent_ != nullptr && threshold <= parent_->getMinRelativePriorProb_th()) return priors_;
    HashMap<int32_t, float> relevant;
    for (const auto& [id, value] : priors_) {
        if (value != nullptr && *value > threshold) relevant.set(id, value);
    }
    return relevant;
}

}  // namespace VelnoraCpp
