#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/data-structures/HashSet.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The frame that both per-floor calculators share: which clusters are scored, and each active
// transmitter's fingerprint resolved once per list. Internal to the calculators; runs on their caller's
// thread and keeps nothing.
class RssCalcTerms {
  public:
    RssCalcTerms() = delete;

    // One active transmitter of the list with its fingerprint on the floor looked up once (by BSSID), so
    // that scoring a cluster costs one integer look-up per transmitter instead of a string look-up.
    struct ActiveRss {
        ActiveRss(const FloorRssClusterMap& floor, const RssData& rss, const RssConstantParams& typeParams)
            : rssMean(rss.getRssMean()), params(&typeParams) {
            const std::shared_ptr<RssClusterMap> fingerprint = floor.getRssClusterMap().get(rss.getBssid());
            // The floor map owns the fingerprint and outlives the computation.
            clusters = fingerprint == nullptr ? nullptr : &fingerprint->getRssClusters();
        }

        // The statistics the transmitter shows in the cluster; null when the transmitter is not on the
        // floor or the cluster never saw it.
        const RssCluster* find(int32_t clusterId) const {
            return clusters == nullptr ? nullptr : clusters->get(clusterId).get();
        }

        // The observed mean signal strength, dBm.
        float rssMean;
        // The parameter set in force for the transmitter's type; outlives the computation.
        const RssConstantParams* params;
        // The transmitter's statistics by cluster id on the floor; null when it has none there.
        const HashMap<int32_t, RssCluster>* clusters = nullptr;
    };

    // The scores `score(actives, clusterId)` of the calibrated clusters of the floor in which an active
    // transmitter was recorded, each entry on the cluster's own floor; null when an input is missing,
    // the floor has no clusters or no cluster qualifies.
    template <typename Score>
    static std::shared_ptr<ClusterProbResults> scoreCandidates(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters, const Score& score) {
        if (rssMap == nullptr || floorClusters == nullptr) return nullptr;
        const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
        if (clusterMap.empty()) return nullptr;
        const HashSet<int32_t> candidates = rssMap->getClusterIds(activeRss);
        if (candidates.empty()) return nullptr;

        // The sets in force, read once per list.
        const RssConstantParams wifi = RssConstants::getRssConstantParams(Common::RSS_WIFI);
        const RssConstantParams ble = RssConstants::getRssConstantParams(Common::RSS_BLE);
        std::vector<ActiveRss> actives;
        actives.reserve(activeRss.size());
        for (const std::shared_ptr<RssData>& rss : activeRss) {
            if (rss == nullptr) continue;
            actives.emplace_back(*rssMap, *rss, rss->getRssType() == Common::RSS_BLE ? ble : wifi);
        }

        HashMap<int32_t, FloorClusterIdProb> entries;
        for (const int32_t clusterId : candidates) {
            const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterId);
            if (cluster == nullptr || !cluster->isCalibrated()) continue;
            entries.set(clusterId, std::make_shared<FloorClusterIdProb>(cluster->getFloorId(), clusterId,
                                                                        score(actives, clusterId)));
        }
        if (entries.empty()) return nullptr;
        return std::make_shared<ClusterProbResults>(entries);
    }
};

}  // namespace VelnoraCpp
