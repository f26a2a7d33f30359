#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/data-processing/wireless-rss/IWirelessRssCalcPerFloor.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

class Cluster;

// Scores a cluster by the Gaussian likelihood (scaled to peak 1) of each observed transmitter under the
// cluster's signal statistics: the sum over the active list of −0.5 (x − μ)² / (3 σ²), with σ² at least
// the type's minimum variance and a transmitter the cluster never saw taken at the type's missing mean
// and variance. A transmitter that the cluster recorded loudly (mean above -80 dBm) but the list lacks
// costs the cluster 0.3 times the term of a reading at the missing mean: a place whose strong transmitters
// are not heard is unlikely, and without this charge a cluster with few recorded transmitters (a sparse
// fingerprint) beats the true one. A term that is not a number counts as -1e20.
//
// When even the best cluster fits the list poorly (its score per transmitter below -1.5), the scores are
// flattened towards the best one by a temperature 1 + (misfit per transmitter) × (transmitters), so
// that a list unlike every fingerprint spreads its weight instead of pinning the dot to one far cluster.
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
    float variance_scale = 3.0f;

    // A cluster's transmitter with a mean above this is expected to be heard there, dBm.
    static constexpr float kStrongAboveRss = -80.0f;
    // The share of a missing reading's term that an unheard strong transmitter costs.
    static constexpr float kUnheardWeight = 0.3f;
    // The best score per transmitter that a fitting list reaches at least, and how fast the temperature
    // grows past it.
    static constexpr float kFairTermPerTransmitter = 1.5f;
    static constexpr float kTemperaturePerMisfit = 1.0f;

  private:
    // Flattens the scores of a list of `heard` readings towards their best by the temperature of the
    // list's fit (the class comment).
    static void temper(std::span<LogProb> scores, size_t heard);
};

}  // namespace VelnoraCpp
