/*
 * Finds the log penalty of a point on one floor: the point is matched to a map cluster, whose id
 * is then looked up in clusterLogPenalties.
 */
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"

#include "engine/core/Current.h"
#include "engine/core/models/Zone.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/general/Cluster.h"

namespace VelnoraCpp {

RssFloorPosition::RssFloorPosition(std::shared_ptr<const IPosition> rssPosition, Prob floorProb)
    : rssPosition(std::move(rssPosition)), floorProb(floorProb) {}

int32_t RssFloorPosition::getFloorId() const {
    return rssPosition == nullptr ? -1 : rssPosition->getFloorId();
}

// The building is read from Current at each call, so the same point can match another cluster once
// the current building changes. Without a position the zone carries floor -1.
LogProb RssFloorPosition::getLogPenalty(const IMercator& point) const {
    // Only the building and the floor take part in the look-up.
    const Zone zone(-1, Current::building_id.load(), getFloorId());
    const std::shared_ptr<Cluster> cluster = DataHelper::findExactOrNearbyCluster(zone, point, false);
    if (cluster != nullptr) {
        const auto penalty = clusterLogPenalties.find(cluster->getClusterId());
        if (penalty != clusterLogPenalties.end()) return penalty->second;
    }
    return RssConstants::MIN_RSS_NOT_FOUND_LOG_PROB;
}

}  // namespace VelnoraCpp
