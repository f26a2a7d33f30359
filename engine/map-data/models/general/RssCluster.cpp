/*
 * Copies one cluster's signal statistics out of a protobuf message, and answers the zone ids and
 * the BSSID by asking the parent map on each call.
 */
#include "engine/map-data/models/general/RssCluster.h"

#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

RssCluster::RssCluster(const PositioningProto::RssCluster& message, const RssClusterMap* parent,
                       int32_t clusterId)
    : parent_(parent),
      clusterId_(clusterId),
      rssType_(Common::convertRssType(message.rsstype())),
      rssMean_(message.rssmean()),
      rssVar_(message.rssvar()) {}

int32_t RssCluster::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t RssCluster::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

int32_t RssCluster::getFloorId() const { return parent_ != nullptr ? parent_->getFloorId() : -1; }

// Returns a reference into the parent's string, or to a shared constant without a parent, so it
// must not be kept longer than the parent lives.
const std::string& RssCluster::getBssid() const {
    return parent_ != nullptr ? parent_->getBssid() : Constants::EMPTY_STRING;
}

}  // namespace VelnoraCpp
