#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-processing/wireless-rss/IWirelessRssCalcPerFloor.h"

namespace VelnoraCpp {

// Scores a cluster by −ln(1 + D), D the squared signal distance between the active list and the
// cluster's mean signal strengths; a transmitter the cluster never saw is taken at the type's missing
// mean. Uses no variances: the later relative thresholds weight the nearest clusters.
class WirelessRssCalcPerFloor_WNN : public IWirelessRssCalcPerFloor {
  public:
    WirelessRssCalcPerFloor_WNN() = default;
    ~WirelessRssCalcPerFloor_WNN() override = default;

    std::shared_ptr<ClusterProbResults> findClusterProbs(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters) override;
    RssConstants::Type getRssCalcType() override { return RssConstants::WNN; }

    // (x − μ)² of one transmitter in one cluster, dB².
    static float calcNNDistance(const std::shared_ptr<FloorRssClusterMap>& rssMap, int32_t clusterId,
                                const std::shared_ptr<RssData>& rss);
};

}  // namespace VelnoraCpp
