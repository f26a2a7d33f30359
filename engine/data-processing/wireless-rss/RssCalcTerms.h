#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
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

    // The scores of the calibrated clusters of the floor in which an active transmitter was recorded (the
    // candidates of FloorRssClusterMap::getClusterIds), each entry on the cluster's own floor; null when
    // an input is missing, the floor has no clusters or no cluster qualifies. `term(active, recorded)` is
    // one transmitter's term in one cluster (`recorded` null when the cluster never saw it) and
    // `combine(terms, count)` a cluster's score from its terms in list order.
    //
    // The terms are laid out as a table of candidates by list entries. Each entry's fingerprint is walked
    // once: a cluster met for the first time gets a row of every entry's term for a cluster that never
    // saw it, and the entry writes its recorded term into the row. So a list costs one integer look-up
    // per recorded (transmitter, cluster) pair, and no look-up per (candidate, transmitter) pair.
    template <typename Term, typename Combine>
    static std::shared_ptr<ClusterProbResults> scoreCandidates(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters, const Term& term, const Combine& combine) {
        if (rssMap == nullptr || floorClusters == nullptr) return nullptr;
        const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
        if (clusterMap.empty()) return nullptr;

        // The sets in force, read once per list.
        const RssConstantParams wifi = RssConstants::getRssConstantParams(Common::RSS_WIFI);
        const RssConstantParams ble = RssConstants::getRssConstantParams(Common::RSS_BLE);
        std::vector<ActiveRss> actives;
        actives.reserve(activeRss.size());
        for (const std::shared_ptr<RssData>& rss : activeRss) {
            if (rss == nullptr) continue;
            actives.emplace_back(*rssMap, *rss, rss->getRssType() == Common::RSS_BLE ? ble : wifi);
        }
        const size_t columns = actives.size();
        std::vector<float> missing(columns);
        for (size_t a = 0; a < columns; ++a) missing[a] = term(actives[a], nullptr);

        // Rows of the calibrated candidates that the floor holds, in the order they are met; a candidate
        // that the floor lacks or that is not calibrated is remembered without a row.
        constexpr size_t kNoRow = static_cast<size_t>(-1);
        std::vector<std::pair<int32_t, int32_t>> rows;  // cluster id, its floor id
        std::unordered_map<int32_t, size_t> rowOf;
        std::vector<float> terms;
        for (size_t a = 0; a < columns; ++a) {
            if (actives[a].clusters == nullptr) continue;
            for (const auto& [clusterId, recorded] : *actives[a].clusters) {
                if (recorded == nullptr) continue;
                auto [row, isNew] = rowOf.try_emplace(clusterId, kNoRow);
                if (isNew) {
                    const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterId);
                    if (cluster == nullptr || !cluster->isCalibrated()) continue;
                    row->second = rows.size();
                    rows.emplace_back(clusterId, cluster->getFloorId());
                    terms.insert(terms.end(), missing.begin(), missing.end());
                }
                if (row->second != kNoRow)
                    terms[row->second * columns + a] = term(actives[a], recorded.get());
            }
        }
        if (rows.empty()) return nullptr;

        HashMap<int32_t, FloorClusterIdProb> entries;
        for (size_t r = 0; r < rows.size(); ++r) {
            entries.set(rows[r].first,
                        std::make_shared<FloorClusterIdProb>(rows[r].second, rows[r].first,
                                                             combine(&terms[r * columns], columns)));
        }
        return std::make_shared<ClusterProbResults>(std::move(entries));
    }
};

}  // namespace VelnoraCpp
