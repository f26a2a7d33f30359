#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Common.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-processing/wireless-rss/IWirelessRssCalcPerFloor.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/SingleFloorClusterProbResults.h"
#include "engine/utils/math/LogProb.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

class FloorClusters;
class FloorRssClusterMap;
class RssCalcParams;
class RssData;
class RssParams;

// The stages that turn one floor's active signal list into scored fingerprint clusters and the scored
// clusters into a position: raw scores by the floor's calculator, post-processing by the floor's
// paradigm (cluster priors, relative thresholds), boosting of the best cluster's neighbourhood, and the
// weighted position of the surviving clusters. Static functions without state, run on the calling
// fingerprint processor's queue; the map data they read is the cached positioning data of the building
// (data not yet cached counts as missing). Every failure is a null result with one log line naming what
// was missing; nothing throws. `tag` is the caller's log tag, put at the start of every line.
class RssCalcHelper {
  public:
    RssCalcHelper() = delete;

    // A copy of the Wi-Fi (type 1) or BLE (type 2) calculation parameters; null for any other type or
    // without parameters.
    static std::unique_ptr<RssCalcParams> getRssCalcParams(const Common::RssType& type,
                                                           std::shared_ptr<RssParams> rssParams);
    // A new calculator of the type: GC or WNN.
    static std::unique_ptr<IWirelessRssCalcPerFloor> getRssCalc(const RssConstants::Type& type);

    // The raw scores of the floor's candidate clusters, by the floor's configured calculator.
    static std::shared_ptr<SingleFloorClusterProbResults> rssCalcFromRssParams(
        int buildingId, int floorId, double timestamp, const Common::RssType& type,
        const std::vector<std::shared_ptr<RssData>>& activeRss, const std::string& tag);

    // The raw scores post-processed by the floor's paradigm (the Bayesian paradigm only while the particle
    // filter runs, else maximum likelihood) and thresholded relative to the best cluster with the floor's
    // fused threshold. The entries are fresh copies of the raw ones.
    static std::shared_ptr<SingleFloorClusterProbResults> postProcessClusterProbResults(
        const Common::RssType& type, const SingleFloorClusterProbResults& raw, const std::string& tag,
        int buildingId, int floorId);

    // Moves the probability of each cluster scoring within the relative prior threshold to the clusters
    // its priors name, in proportion to the prior weights; a cluster without usable priors keeps its own.
    // Null without priors of the type or Bayesian parameters, or when the total is not conserved.
    static std::shared_ptr<ClusterProbResults> applyBayesianPriors(const Common::RssType& type,
                                                                   const FloorRssClusterMap& rssMap,
                                                                   const RssCalcParams& calcParams,
                                                                   const std::string& tag, int floorId,
                                                                   const ClusterProbResults& scores);

    // Adds w × p to the probability accumulated for the cluster (0 when first met). The prior step
    // accumulates in plain doubles: a cluster that receives mass from several sources may exceed 1, which
    // no Prob or LogProb can hold, and is converted once when the step ends.
    static void initOrAddToClusterProb(int clusterId, std::unordered_map<int32_t, double>& accumulated,
                                       double p, double w);

    // The cluster's score minus the best score of `r`; -1e20 when the cluster has no entry.
    static LogProb getRelativeClusterLogProb_wrtMaxFloorProb(int clusterId, const ClusterProbResults& r);
    // The entries (shared) whose score relative to the best is at least ln th; th 0 keeps everything and
    // the best cluster always stays. Never null.
    static std::shared_ptr<ClusterProbResults> getRelevantClusters_RelativeTh(const ClusterProbResults& r,
                                                                              const Prob& th);
    // The entries (shared) whose score is at least th; a null entry counts as -1e20. Never null.
    static std::shared_ptr<ClusterProbResults> getRelevantClusters_AbsoluteTh(const ClusterProbResults& r,
                                                                              const LogProb& th);

    // The probability-weighted mean and covariance of the clusters' centroids, weights exp(score − best),
    // z the floor's height; null without clusters or when every weight is 0.
    static std::shared_ptr<IPosition> getFloorRssPosition(const ClusterProbResults& scores,
                                                          const std::shared_ptr<FloorClusters>& floorClusters,
                                                          double timestamp);
    // The same with the weights `relative_floor_prob` of a floor's relevant clusters; also null when the
    // map has no best cluster (max_cluster_id -1). `RelevantMap` is FloorRelevantClusterMap.
    template <typename RelevantMap>
    static std::shared_ptr<IPosition> getFloorRssPosition(const RelevantMap& relevant,
                                                          const std::shared_ptr<FloorClusters>& floorClusters,
                                                          double timestamp);

    // boostClusterProbs when the raw and the relevant results are both populated; else a debug line.
    static void boostRelevantClusters(const SingleFloorClusterProbResults& raw, const std::string& tag,
                                      int buildingId, std::shared_ptr<const IPosition> position,
                                      SingleFloorClusterProbResults& relevant, bool detailLog);
    // Raises clusters already in `relevant` to fixed levels below its best score: those inside the
    // position's 68 % isoline (accuracy below 15 m) and the best cluster's second-order linked neighbours
    // to ln 0.25, its linked and not-linked neighbours to ln 0.5. Never lowers a score and never adds a
    // cluster; `relevant` is then rebuilt so that its maximum and best cluster are fresh.
    static void boostClusterProbs(const std::string& tag, int buildingId,
                                  std::shared_ptr<const IPosition> position,
                                  SingleFloorClusterProbResults& relevant, bool detailLog);

    // ---- Diagnostic logs (verbose unless said otherwise).

    // The floor's signal type, paradigm, calculator and thresholds.
    static void debugLogRssParams(int floorId, const Common::RssType& type, const RssCalcParams& calcParams,
                                  const std::string& tag);
    // The cluster counts before and after the paradigm's stages; the "before" count is -1 without raw
    // scores.
    static void displayThresholdingLogs(const RssCalcParams& calcParams, const std::string& tag, int floorId,
                                        const SingleFloorClusterProbResults& raw,
                                        const ClusterProbResults& thresholded, int sizeAfterPriors);
    // The best score and the count.
    static void debugLogClusterProbs_Summary(const ClusterProbResults& r, const std::string& tag);
    // One line per cluster, best first: rank, id, score and score − best.
    static void debugLogClusterProbs_Detailed(int floorId, const ClusterProbResults& r,
                                              const std::string& tag);
    // The same with a fifth column: score − the building's best score.
    static void debugLogClusterProbs_Detailed(int floorId, const ClusterProbResults& r, LogProb buildingMax,
                                              const std::string& tag);
    // A floor's relevant clusters: the best, the largest relative probabilities and the non-zero counts,
    // then one line per cluster. `RelevantMap` is FloorRelevantClusterMap.
    template <typename RelevantMap>
    static void debugLogFloorRelevantClusterMap(int floorId, const RelevantMap& relevant,
                                                const std::string& tag);
    // One cluster's score, relative probability and rank on its floor.
    static void debugLogForCluster(int clusterId, const SingleFloorClusterProbResults& r,
                                   const std::string& tag);

    // The weighted Gaussian mixture of the floor's clusters (cluster id, weight): the weighted mean of
    // their centroids, with the spread of the centroids plus the clusters' own spread (a negative one
    // counts as none), at the floor's height and with the floor clusters' ids. Clusters that are absent,
    // or whose weight, centroid or spread is not finite, take no part; null without a positive total
    // weight. Fingerprint positions weigh by relative probability, beacon proximity by hit count.
    static std::shared_ptr<IPosition> weightedFloorPosition(
        const std::vector<std::pair<int32_t, float>>& weights,
        const std::shared_ptr<FloorClusters>& floorClusters, double timestamp);

  private:
    // One relevant cluster as the two template forms read it.
    struct RelevantEntry {
        int32_t clusterId;
        // relative_floor_prob, or -1 for a null record.
        double relativeFloorProb;
        double relativeBuildingProb;
    };

    static void logFloorRelevantClusters(int floorId, int maxClusterId,
                                         const std::vector<RelevantEntry>& entries, const std::string& tag);
};

template <typename RelevantMap>
std::shared_ptr<IPosition> RssCalcHelper::getFloorRssPosition(
    const RelevantMap& relevant, const std::shared_ptr<FloorClusters>& floorClusters, double timestamp) {
    if (relevant.max_cluster_id == -1) return nullptr;
    std::vector<std::pair<int32_t, float>> weights;
    weights.reserve(relevant.size());
    for (const auto& [clusterId, probs] : relevant) {
        if (probs == nullptr) continue;
        weights.emplace_back(clusterId, static_cast<float>(probs->relative_floor_prob.get()));
    }
    return weightedFloorPosition(weights, floorClusters, timestamp);
}

template <typename RelevantMap>
void RssCalcHelper::debugLogFloorRelevantClusterMap(int floorId, const RelevantMap& relevant,
                                                    const std::string& tag) {
    std::vector<RelevantEntry> entries;
    entries.reserve(relevant.size());
    for (const auto& [clusterId, probs] : relevant) {
        if (probs == nullptr) {
            entries.push_back({clusterId, -1.0, -1.0});
        } else {
            entries.push_back(
                {clusterId, probs->relative_floor_prob.get(), probs->relative_building_prob.get()});
        }
    }
    logFloorRelevantClusters(floorId, relevant.max_cluster_id, entries, tag);
}

}  // namespace VelnoraCpp
