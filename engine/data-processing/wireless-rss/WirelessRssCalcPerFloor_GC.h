#pragma once

#include <memory>
#include <vector>

#include "engine/data-processing/wireless-rss/IWirelessRssCalcPerFloor.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

class Cluster;

// Scores a cluster by the Gaussian likelihood (scaled to peak 1) of each observed transmitter under the
// cluster's signal statistics: the sum over the active list of −0.5 (x − μ)² / (40 σ²), with σ² at least
// the type's minimum variance and a transmitter the cluster never saw taken at the type's missing mean
// and variance. A term that is not a number counts as -1e20.
class WirelessRssCalcPerFloor_GC : public IWirelessRssCalcPerFloor {
  public:
    WirelessRssCalcPerFloor_GC() = default;
    ~WirelessRssCalcPerFloor_GC() override = default;

    std::shared_ptr<ClusterProbResults> findClusterProbs(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters) override;
    RssConstants::Type getRssCalcType() override { return RssConstants::GC; }

    // The score of one transmitter in one cluster; -1e20 when the map or the cluster is missing or the
    // cluster is not calibrated.
    LogProb getLogProb(const std::shared_ptr<FloorRssClusterMap>& rssMap,
                       const std::shared_ptr<Cluster>& cluster, const std::shared_ptr<RssData>& rss) const;

    // The factor applied to a cluster's signal variance.
    float variance_scale = 40.0f;
};

}  // namespace VelnoraCpp
