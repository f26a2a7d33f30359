#pragma once

#include <memory>
#include <vector>

#include "engine/data-processing/wireless-rss/RssConstants.h"

namespace VelnoraCpp {

class ClusterProbResults;
class FloorClusters;
class FloorRssClusterMap;
class RssData;

// A per-floor calculator: gives every candidate fingerprint cluster of one floor a raw score from the
// floor's active signal list. Created for one floor computation, used once and destroyed; it keeps no
// state between calls and runs on its caller's thread.
class IWirelessRssCalcPerFloor {
  public:
    virtual ~IWirelessRssCalcPerFloor() = default;

    // The scores of the calibrated clusters of the floor in which an active transmitter was recorded;
    // null when an input is missing, the floor has no clusters or no cluster qualifies. Never throws.
    virtual std::shared_ptr<ClusterProbResults> findClusterProbs(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters) = 0;
    // Which calculator this is.
    virtual RssConstants::Type getRssCalcType() = 0;
};

}  // namespace VelnoraCpp
