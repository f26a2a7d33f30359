/*
 * Scores a floor's map clusters against the transmitters heard in a scan and reduces the scores to
 * the relevant clusters, from which a position can be computed. rssCalcFromRssParams produces the
 * raw log-probabilities, postProcessClusterProbResults copies them, applies priors where
 * configured and cuts weak clusters, and boostRelevantClusters may then raise neighbours of the
 * best cluster. getFloorRssPosition turns such a result into a weighted mean with a covariance.
 * Building data and parameters are fetched from MapDataManager on each call, and when something
 * needed is absent the scoring steps return null while boosting leaves its argument as it was.
 * Scores are mostly read relative to the floor's best, so a common shift of all of them changes
 * neither the relative cut nor the position.
 */
#include "engine/data-processing/wireless-rss/RssCalcHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <Eigen/Core>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RssCalcParams.h"
#include "engine/core/params/RssParams.h"
#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_GC.h"
#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_WNN.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/geometry/models/core-models/GaussianIsoline.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/FloorRssClusterPriorMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/RssClusterPriors.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Share of the Gaussian's mass inside the isoline that boosting uses.
constexpr float kIsolineProb = 0.68f;
// Accuracy (metres) from which a position is too coarse for isoline boosting.
constexpr float kMaxIsolineBoostAccuracy = 15.0f;
// Largest difference between the log-sums before and after the prior step.
constexpr double kMassTolerance = 0.00001;

const char* boolText(bool value) { return value ? "true" : "false"; }

const char* typeName(Common::RssType type) {
    switch (type) {
        case Common::RSS_WIFI:
            return "WIFI";
        case Common::RSS_BLE:
            return "BLE";
        default:
            return "UNKNOWN";
    }
}

// The log label of RSS_MAX_LIKELIHOOD is longer than its enumerator, which matters when searching
// logs. A value outside the three enumerators falls past the switch to UNKNOWN.
const char* paradigmName(RssConstants::Paradigm paradigm) {
    switch (paradigm) {
        case RssConstants::RSS_MANUAL:
            return "MANUAL";
        case RssConstants::RSS_MAX_LIKELIHOOD:
            return "MAX_LIKELIHOOD_OPTIMAL";
        case RssConstants::RSS_BAYESIAN:
            return "BAYESIAN";
    }
    return "UNKNOWN";
}

// Callers must test the result for null and treat a building without cached data as having no
// clusters and no parameters.
std::shared_ptr<BuildingDataPos> cachedPos(int buildingId) {
    return MapDataManager::getInstance()->getCachedBuildingDataPos(buildingId);
}

// The score relative to the best; -1e20 for a null entry.
LogProb relativeScore(const FloorClusterIdProb* entry, const LogProb& max) {
    return entry == nullptr ? LogProb() : entry->getLogProb() - max;
}

// The entries of `r` whose value under `measure` is at least `threshold`, shared.
template <typename Measure>
std::shared_ptr<ClusterProbResults> keepAtLeast(const ClusterProbResults& r, const LogProb& threshold,
                                                const Measure& measure) {
    // The predicate may be handed a null entry, so both measures passed in here map null to the
    // default LogProb instead of dereferencing it.
    return std::make_shared<ClusterProbResults>(r.getFloorClusterIdProbs().subset(
        [&](const FloorClusterIdProb* entry) { return measure(entry) >= threshold; }));
}

// The scores sorted by descending score; the entries live as long as `r`.
std::vector<const FloorClusterIdProb*> sortedByScore(const ClusterProbResults& r) {
    std::vector<const FloorClusterIdProb*> entries;
    entries.reserve(r.getFloorClusterIdProbs().size());
    for (const auto& [clusterId, entry] : r.getFloorClusterIdProbs()) {
        if (entry != nullptr) entries.push_back(entry);
    }
    // The stable sort leaves clusters with equal scores in the order in which the map yields them,
    // so their ranks in the log follow that order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a->getLogProb().get() > b->getLogProb().get();
    });
    return entries;
}

// The detailed table of either form: rank, id, score, score − best and, when given, score − the building's
// best.
void logDetailed(int floorId, const ClusterProbResults& r, const LogProb* buildingMax,
                 const std::string& tag) {
    std::string text =
        tag + " Cluster Debug -> FloorId: " + std::to_string(floorId) +
        (buildingMax == nullptr ? " => (Rank, ClusterId, LogProb, RelLogProb)"
                                : " => (Rank, ClusterId, LogProb, RelLogProb, BuildingRelLogProb)");
    // With a score of -12, a floor best of -10 and a building best of -7, the row shows -2
    // relative to the floor and -5 relative to the building.
    const float max = r.getMaxClusterLogProb().get();
    int rank = 0;
    // One row is formatted at a time into this buffer; snprintf cuts a row that would not fit, and
    // only the string `text` grows with the number of clusters.
    char line[160];
    for (const FloorClusterIdProb* entry : sortedByScore(r)) {
        const float score = entry->getLogProb().get();
        if (buildingMax == nullptr) {
            std::snprintf(line, sizeof(line), "\n(%d, %d, %.3g, %.3g)", ++rank, entry->getClusterId(), score,
                          score - max);
        } else {
            std::snprintf(line, sizeof(line), "\n(%d, %d, %.3g, %.3g, %.3g)", ++rank, entry->getClusterId(),
                          score, score - max, score - buildingMax->get());
        }
        text += line;
    }
    debugLog.v("%s", text.c_str());
}

}  // namespace

// ---- Calculator choice and raw scores

std::unique_ptr<RssCalcParams> RssCalcHelper::getRssCalcParams(const Common::RssType& type,
                                                               std::shared_ptr<RssParams> rssParams) {
    // Null stands both for absent parameters and, at the end, for a type other than Wi-Fi or BLE;
    // the callers in this class stop processing on either.
    if (rssParams == nullptr) return nullptr;
    if (type == Common::RSS_WIFI) return std::make_unique<RssCalcParams>(rssParams->getWifiParams());
    if (type == Common::RSS_BLE) return std::make_unique<RssCalcParams>(rssParams->getBleParams());
    return nullptr;
}

// A new calculator is built for each request, so no state passes from one scan or floor to the
// next through it. A value that is neither GC nor WNN gives null, which rssCalcFromRssParams logs
// and returns as null.
std::unique_ptr<IWirelessRssCalcPerFloor> RssCalcHelper::getRssCalc(const RssConstants::Type& type) {
    switch (type) {
        case RssConstants::GC:
            return std::make_unique<WirelessRssCalcPerFloor_GC>();
        case RssConstants::WNN:
            return std::make_unique<WirelessRssCalcPerFloor_WNN>();
    }
    return nullptr;
}

// Gathers the floor's map data and the building's parameters, picks the calculator configured for
// this floor, and wraps its scores with the floor, the scan time and the calculator type. No
// threshold or prior is applied here: that is left to postProcessClusterProbResults, which needs
// the unreduced scores as its input.
std::shared_ptr<SingleFloorClusterProbResults> RssCalcHelper::rssCalcFromRssParams(
    int buildingId, int floorId, double timestamp, const Common::RssType& type,
    const std::vector<std::shared_ptr<RssData>>& activeRss, const std::string& tag) {
    // The lookups below are chained through null tests, so a missing building yields null for
    // everything derived from it and a single check can cover them all.
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(buildingId);
    const std::shared_ptr<FloorRssClusterMap> rssMap =
        pos == nullptr ? nullptr : pos->getFloorRssClusterMap(floorId);
    const std::shared_ptr<FloorClusters> clusters = pos == nullptr ? nullptr : pos->getFloorClusters(floorId);
    const std::shared_ptr<BuildingParams> buildingParams =
        pos == nullptr ? nullptr : pos->getBuildingParams();
    const std::shared_ptr<RssParams> rssParams =
        buildingParams == nullptr ? nullptr : std::make_shared<RssParams>(buildingParams->getRssParams());
    // Tested together so that one log line shows which of the four inputs was absent. An empty
    // scan is refused here too, so a calculator is not run without samples.
    if (rssMap == nullptr || clusters == nullptr || rssParams == nullptr || activeRss.empty()) {
        debugLog.v(
            "%s -> RssCalcHelper: processing skipped. rss_cluster_map: %s, clusters: %s, rss_params: %s, "
            "activeRss: %s",
            tag.c_str(), boolText(rssMap != nullptr), boolText(clusters != nullptr),
            boolText(rssParams != nullptr), boolText(!activeRss.empty()));
        return nullptr;
    }
    const std::unique_ptr<RssCalcParams> calcParams = getRssCalcParams(type, rssParams);
    if (calcParams == nullptr) {
        debugLog.v("%s -> RssCalcHelper: processing skipped, rss_calc_params not found!", tag.c_str());
        return nullptr;
    }
    // The algorithm is chosen per floor, so two floors of one building can be scored by different
    // calculators; the result records which one was used.
    const std::unique_ptr<IWirelessRssCalcPerFloor> calc =
        getRssCalc(calcParams->getRssCalcAlgoOrDefaultForFloor(floorId));
    if (calc == nullptr) {
        debugLog.v(
            "%s -> RssCalcHelper: processing skipped, WirelessCalcAlgo null... This should be GC or WNN!",
            tag.c_str());
        return nullptr;
    }
    std::shared_ptr<ClusterProbResults> scores = calc->findClusterProbs(rssMap, activeRss, clusters);
    if (scores == nullptr) {
        debugLog.v("%s -> RssCalcHelper: ClusterProbResults is null", tag.c_str());
        return nullptr;
    }
    // The calculator type must be read from `calc` while it is still alive, since the calculator
    // is destroyed when this method returns.
    return std::make_shared<SingleFloorClusterProbResults>(floorId, std::move(scores), timestamp,
                                                           calc->getRssCalcType());
}

// ---- Post-processing by paradigm

std::shared_ptr<SingleFloorClusterProbResults> RssCalcHelper::postProcessClusterProbResults(
    const Common::RssType& type, const SingleFloorClusterProbResults& raw, const std::string& tag,
    int buildingId, int floorId) {
    // Stops on a raw result without scores, before any map data is looked up.
    if (!raw.isPopulated()) {
        debugLog.v("%s -> RssCalcHelper: processing skipped, ClusterProbResults is null", tag.c_str());
        return nullptr;
    }
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(buildingId);
    const std::shared_ptr<FloorRssClusterMap> rssMap =
        pos == nullptr ? nullptr : pos->getFloorRssClusterMap(floorId);
    const std::shared_ptr<BuildingParams> buildingParams =
        pos == nullptr ? nullptr : pos->getBuildingParams();
    const std::shared_ptr<RssParams> rssParams =
        buildingParams == nullptr ? nullptr : std::make_shared<RssParams>(buildingParams->getRssParams());
    if (rssMap == nullptr || rssParams == nullptr) {
        debugLog.v("%s -> RssCalcHelper: processing skipped. rss_cluster_map: %s,  rss_params: %s",
                   tag.c_str(), boolText(rssMap != nullptr), boolText(rssParams != nullptr));
        return nullptr;
    }
    const std::unique_ptr<RssCalcParams> calcParams = getRssCalcParams(type, rssParams);
    if (calcParams == nullptr) {
        debugLog.v("%s -> RssCalcHelper: processing skipped, rss_calc_params not found!", tag.c_str());
        return nullptr;
    }

    // Only this local value is changed by the fallback below. `calcParams` keeps the configured
    // paradigm, so the threshold and both log calls further down still follow the floor's
    // configuration while the priors are skipped.
    RssConstants::Paradigm paradigm = calcParams->getParadigmOrDefaultForFloor(floorId);
    // Priors describe how the user moves between clusters: they apply only while the particle filter runs.
    if (paradigm == RssConstants::RSS_BAYESIAN && !Current::algorithm_service_init.load()) {
        paradigm = RssConstants::RSS_MAX_LIKELIHOOD;
    }

    // Fresh entries, so that boosting never changes the raw scores.
    ClusterScoreMap copies(raw.getFloorResults().size());
    // Null entries are dropped here, so the copies can be fewer than the raw entries that the log
    // reports as the size before thresholding.
    for (const auto& [clusterId, entry] : raw.getFloorResults()) {
        if (entry == nullptr) continue;
        copies.emplace(floorId, clusterId, entry->getLogProb());
    }
    std::shared_ptr<ClusterProbResults> results = std::make_shared<ClusterProbResults>(std::move(copies));

    if (paradigm == RssConstants::RSS_BAYESIAN) {
        // The copied scores are replaced, not merged: after this step a cluster can be present
        // that was only a target of a prior, and one that was scored can be gone.
        results = applyBayesianPriors(type, *rssMap, *calcParams, tag, floorId, *results);
        if (results == nullptr) {
            debugLog.v("%s -> RssCalcHelper: Bayesian processing returns null", tag.c_str());
            return nullptr;
        }
    }
    // Taken before the threshold is applied, because the log separates the effect of the priors
    // from that of the cut. Without the prior step it is simply the number of copied scores.
    const int sizeAfterPriors = static_cast<int>(results->getFloorClusterIdProbs().size());
    // The threshold of the floor's configured paradigm, whatever step 4 chose.
    results =
        getRelevantClusters_RelativeTh(*results, Prob(calcParams->getFusedProbThresholdForFloor(floorId)));

    debugLogRssParams(floorId, type, *calcParams, tag);
    displayThresholdingLogs(*calcParams, tag, floorId, raw, *results, sizeAfterPriors);
    // Time stamp and calculator type are carried over from the raw result, so the processed result
    // still refers to the scan that was scored.
    return std::make_shared<SingleFloorClusterProbResults>(floorId, std::move(results), raw.getTimestamp(),
                                                           raw.getRssCalcType());
}

// Moves each source cluster's probability to the targets of its priors, in proportion to their
// weights. Take A at -2 and B at -3, relative 1 and 0.368. If A's priors are A:3 and B:1, it gives
// 0.75 to A and 0.25 to B; if B has none, it keeps its 0.368. A ends at 0.75 and B at 0.618,
// together the 1.368 they started with. As log scores these are about -2.288 and -2.481.
std::shared_ptr<ClusterProbResults> RssCalcHelper::applyBayesianPriors(const Common::RssType& type,
                                                                       const FloorRssClusterMap& rssMap,
                                                                       const RssCalcParams& calcParams,
                                                                       const std::string& tag, int floorId,
                                                                       const ClusterProbResults& scores) {
    // Read in place: a scan copies none of the floor's priors.
    const FloorRssClusterPriorMap* const priorMap = rssMap.findRssPriorMap(type);
    const std::shared_ptr<const RssOptimizedParamsBayesian> bayesian =
        calcParams.getBayesianParamsForFloor(floorId);
    // The null returned here makes postProcessClusterProbResults give up the floor's result; it
    // does not fall back to the scores without priors.
    if (priorMap == nullptr || bayesian == nullptr) {
        debugLog.v("%s Bayesian processing skipped, no priors or prior params found!", tag.c_str());
        return nullptr;
    }

    // Only sources close enough to the best spread their probability. The mass check below
    // compares with `q` and not with `scores`, so what this cut removes does not count as lost.
    const std::shared_ptr<ClusterProbResults> q =
        getRelevantClusters_RelativeTh(scores, Prob(bayesian->getRelativeProbThreshold()));
    const float priorTh = bayesian->getPriorRelativeProbThreshold();
    // When the map's own minimum is at least as high as the wanted threshold, the held lists are
    // used whole together with their stored sums. A map minimum of 0.1 meets a wanted 0.05; a map
    // minimum of 0.01 does not, and each source's list is then filtered.
    const bool allPriors = priorMap->getMinRelativePriorProb_th() >= priorTh;
    const HashMap<int32_t, RssClusterPriors>& priors = priorMap->getHeldRssPriorMap();

    // Probabilities are carried relative to q's best score, so that neither a very low score underflows
    // nor a target that collects mass from several sources overflows a probability's range.
    const double shift = q->getMaxClusterLogProb().get();
    // Probability per target, scaled by exp(-shift). The values are not normalised and may exceed
    // 1 when several sources feed one target.
    std::unordered_map<int32_t, double> accumulated;
    accumulated.reserve(q->getFloorClusterIdProbs().size());
    for (const auto& [clusterId, entry] : q->getFloorClusterIdProbs()) {
        if (entry == nullptr) continue;
        // The best source gets exactly 1 and the others less: with a best of -500, a score of -501
        // becomes 0.368, whereas exp(-501) on its own would leave hardly any room above the
        // smallest values a double can hold.
        const double p = std::exp(static_cast<double>(entry->getLogProb().get()) - shift);
        const std::shared_ptr<RssClusterPriors> clusterPriors = priors.get(clusterId);
        // All of a source's priors are read in place; only a filtered subset is a list of its own.
        RssClusterPriors::PriorList filtered;
        // Starts on the empty local list, so it is valid even for a source without priors. When it
        // is pointed at the held list, `clusterPriors` must stay in scope until the spreading loop
        // is done.
        const RssClusterPriors::PriorList* targets = &filtered;
        double sum = 0.0;
        bool usable = clusterPriors != nullptr;
        if (usable) {
            if (allPriors) {
                targets = &clusterPriors->getHeldPriors();
            } else {
                filtered = clusterPriors->getRelevantPriorList(priorTh);
            }
            double weights = 0.0;
            // The loop runs to its end even after a bad weight. Whatever that weight does to the
            // total is harmless, because `usable` is already false and the sum is then not used
            // for sharing.
            for (const auto& [target, weight] : *targets) {
                // Map data: a missing, negative or non-finite weight makes the source's priors unusable.
                if (weight == nullptr || !std::isfinite(*weight) || *weight < 0.0f) usable = false;
                if (weight != nullptr) weights += *weight;
            }
            // The stored sum is used as the divisor without comparing it to the weights just
            // added. If the two differ, the shares no longer add up to 1: weights 0.6 and 0.2 with
            // a stored sum of 1 pass on only 0.8 of the source, which the mass check is there to
            // notice.
            sum = allPriors ? clusterPriors->getSumOfPriors() : weights;
            // An empty list or a sum of zero would leave nothing to share out or divide by zero,
            // so such a source goes to the branch that keeps its probability in place.
            usable = usable && !targets->empty() && std::isfinite(sum) && sum > 0.0;
        }
        if (!usable) {
            // A source without usable priors keeps its own probability.
            initOrAddToClusterProb(clusterId, accumulated, p, 1.0);
            continue;
        }
        // The weights are dereferenced without a test, which relies on `usable` being true only
        // when every weight in this list is present, finite and not negative.
        for (const auto& [target, weight] : *targets)
            initOrAddToClusterProb(target, accumulated, p, *weight / sum);
    }

    // The mass check, on the accumulated values themselves.
    double total = 0.0;
    // Kept for the conversion at the end, where it decides whether all scores have to be lowered.
    double largest = 0.0;
    for (const auto& [clusterId, value] : accumulated) {
        total += value;
        largest = std::max(largest, value);
    }
    // The stored log-sum is relative to the best score, so adding `shift` puts it on the same
    // absolute scale as the new one.
    const double oldLogSum = static_cast<double>(q->getLogSumExpShiftedLogProb()) + shift;
    const double newLogSum = std::log(total) + shift;
    // Written as a negated "less than" so that NaN fails as well. With no sources the total is 0,
    // its logarithm is negative infinity, and the method returns null here. A mass ratio of 0.8
    // gives a difference of about 0.223 and is rejected in the same way.
    if (!(std::abs(newLogSum - oldLogSum) < kMassTolerance)) {
        debugLog.v(
            "%s Error Returning NULLPTR => logOfSumProbs (new probs) = %.4f,  logOfSumProbs (original) = "
            "%.4f -> %s",
            tag.c_str(), newLogSum, oldLogSum, "INVALID");
        return nullptr;
    }

    // Converted once. When the largest accumulated probability exceeds 1 (which no log-probability can
    // hold), every score is lowered by the same amount so that the largest becomes ln 1: every later stage
    // reads the scores relative to the floor's best, which this keeps.
    const double offset = std::max(0.0, std::log(largest) + shift);
    // For a shift of -0.1 and a largest value of 1.5, the offset is 0.405 - 0.1 = 0.305. The
    // largest becomes 0 and a value of 0.5 becomes -1.099, so their distance of ln 3 is unchanged.
    // If the largest already lies at or below ln 1, the offset is 0 and the scores keep their
    // absolute level.
    ClusterScoreMap moved(accumulated.size());
    for (const auto& [clusterId, value] : accumulated) {
        // A target reached only with weight 0 has the value 0, whose logarithm does not exist as a
        // finite number; it gets the fixed lowest score instead.
        const float logProb =
            value > 0.0 ? static_cast<float>(std::log(value) + shift - offset) : Constants::LOG_PROB_NEG_INF;
        // Subtracting the offset can leave the top score a rounding error above 0, hence the cap.
        moved.emplace(floorId, clusterId, LogProb(std::min(logProb, 0.0f)));
    }
    return std::make_shared<ClusterProbResults>(std::move(moved));
}

void RssCalcHelper::initOrAddToClusterProb(int clusterId, std::unordered_map<int32_t, double>& accumulated,
                                           double p, double w) {
    // A target seen for the first time is created with 0.0 by operator[], so the first
    // contribution and later ones need no separate cases.
    accumulated[clusterId] += w * p;
}

// ---- Thresholds

LogProb RssCalcHelper::getRelativeClusterLogProb_wrtMaxFloorProb(int clusterId, const ClusterProbResults& r) {
    // The best cluster gives 0 and the others a negative value. An id that is not in the results
    // takes the null-entry path of relativeScore and so ranks far below every usual threshold.
    return relativeScore(r.getFloorClusterIdProbs().get(clusterId), r.getMaxClusterLogProb());
}

// The threshold is a probability ratio, which becomes a distance in log space: 0.1 is -2.303, so
// with a best score of -4 clusters down to -6.303 stay. The best itself has distance 0 and
// therefore stays for any ratio up to 1.
std::shared_ptr<ClusterProbResults> RssCalcHelper::getRelevantClusters_RelativeTh(const ClusterProbResults& r,
                                                                                  const Prob& th) {
    const LogProb max = r.getMaxClusterLogProb();
    return keepAtLeast(r, th.toLogProb(), [&max](const auto& entry) { return relativeScore(entry, max); });
}

// The floor's best plays no part here, so the result is empty when even the best lies below `th`.
std::shared_ptr<ClusterProbResults> RssCalcHelper::getRelevantClusters_AbsoluteTh(const ClusterProbResults& r,
                                                                                  const LogProb& th) {
    return keepAtLeast(r, th,
                       [](const auto& entry) { return entry == nullptr ? LogProb() : entry->getLogProb(); });
}

// ---- Positions

std::shared_ptr<IPosition> RssCalcHelper::getFloorRssPosition(
    const ClusterProbResults& scores, const std::shared_ptr<FloorClusters>& floorClusters, double timestamp) {
    // Subtracting the best before leaving log space gives it weight 1 and a cluster 2 below it
    // 0.135. Converting the plain scores could turn all weights of a poorly matching floor into 0,
    // and no position would come out.
    const LogProb max = scores.getMaxClusterLogProb();
    std::vector<std::pair<int32_t, float>> weights;
    weights.reserve(scores.getFloorClusterIdProbs().size());
    for (const auto& [clusterId, entry] : scores.getFloorClusterIdProbs()) {
        if (entry == nullptr) continue;
        weights.emplace_back(clusterId, (entry->getLogProb() - max).toProb().get());
    }
    return weightedFloorPosition(weights, floorClusters, timestamp);
}

// Treats the clusters as a weighted mixture: the mean is that of the centroids, and the spread
// combines each cluster's own with the distance of its centroid from the mean. For centroids at x
// = 0 and 10, weights 1 and 3 and a variance of 4 each, the mean is 7.5 and the variance (60.25 +
// 30.75) / 4 = 22.75. Clusters lying far apart thus give a large variance even if each is compact.
std::shared_ptr<IPosition> RssCalcHelper::weightedFloorPosition(
    const std::vector<std::pair<int32_t, float>>& weights,
    const std::shared_ptr<FloorClusters>& floorClusters, double timestamp) {
    if (floorClusters == nullptr || weights.empty()) return nullptr;
    const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();

    // The clusters that take part: present, with a finite weight, centroid and spread (map data that is
    // not finite never reaches a position).
    std::vector<std::pair<const Cluster*, float>> parts;
    parts.reserve(weights.size());
    for (const auto& [clusterId, weight] : weights) {
        const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterId);
        // Skipped clusters are left out of the total weight too, so the remaining ones are
        // averaged as if the others had not been given.
        if (cluster == nullptr || !std::isfinite(weight)) continue;
        if (!std::isfinite(cluster->getX()) || !std::isfinite(cluster->getY()) ||
            !std::isfinite(cluster->getVarX()) || !std::isfinite(cluster->getVarY()) ||
            !std::isfinite(cluster->getCovXY())) {
            continue;
        }
        parts.emplace_back(cluster.get(), weight);
    }

    float totalWeight = 0.0f;
    double sumX = 0.0;
    double sumY = 0.0;
    for (const auto& [cluster, weight] : parts) {
        totalWeight += weight;
        sumX += weight * cluster->getX();
        sumY += weight * cluster->getY();
    }
    // Stops a division by zero when no cluster took part or all weights were 0; the negated form
    // also catches a total that is NaN.
    if (!(totalWeight > 0.0f)) return nullptr;
    const double meanX = sumX / totalWeight;
    const double meanY = sumY / totalWeight;

    // A second pass is needed because the deviations are measured from the finished mean.
    float varX = 0.0f;
    float varY = 0.0f;
    float covXY = 0.0f;
    for (const auto& [cluster, weight] : parts) {
        // The difference is formed in double and only then narrowed, so large map coordinates do
        // not cost precision in the small distance to the mean.
        const float dx = static_cast<float>(cluster->getX() - meanX);
        const float dy = static_cast<float>(cluster->getY() - meanY);
        // A negative spread in the map data counts as none, so that the variances stay variances.
        varX += weight * (dx * dx + std::max(cluster->getVarX(), 0.0f));
        varY += weight * (dy * dy + std::max(cluster->getVarY(), 0.0f));
        // Unlike the variances, the covariance is not cut at 0, because a negative value is a
        // valid one: it describes clusters spread along a falling diagonal.
        covXY += weight * (dx * dy + cluster->getCovXY());
    }
    // Dividing by the total makes the scale of the weights irrelevant, so callers need not
    // normalise them.
    varX /= totalWeight;
    varY /= totalWeight;
    covXY /= totalWeight;

    const int32_t floorId = floorClusters->getFloorId();
    // Spreads that are finite one by one can still overflow together: such a position says nothing.
    if (!std::isfinite(varX) || !std::isfinite(varY) || !std::isfinite(covXY)) {
        debugLog.e("RssCalcHelper: the clusters' spread on floor %d overflows; no position", floorId);
        return nullptr;
    }
    const std::shared_ptr<FloorInfo> floorInfo = MapDataManager::getInstance()->getFloorInfo(floorId);
    // Without floor information the position is still returned, with a height of 0.
    const double z = floorInfo == nullptr ? 0.0 : floorInfo->getZ();
    return std::make_shared<Position>(floorClusters->getPropertyId(), floorClusters->getBuildingId(), floorId,
                                      meanX, meanY, z, varX, varY, covXY, timestamp);
}

// ---- Boosting

void RssCalcHelper::boostRelevantClusters(const SingleFloorClusterProbResults& raw, const std::string& tag,
                                          int buildingId, std::shared_ptr<const IPosition> position,
                                          SingleFloorClusterProbResults& relevant, bool detailLog) {
    // The raw scores serve only as a condition here: nothing is boosted when the calculator gave
    // no scores, and their values are not read beyond this test.
    if (!raw.isPopulated()) {
        debugLog.d(
            "%s -> RssCalcHelper: Boosting skipped, since original_cluster_probs (from rss calc) is null or "
            "empty",
            tag.c_str());
        return;
    }
    // Only a missing result is caught at this point; one that exists but is empty is turned away
    // by boostClusterProbs.
    if (relevant.getClusterProbResults() == nullptr) {
        debugLog.d("%s -> RssCalcHelper: Boosting skipped, since relevant_cluster_probs is null",
                   tag.c_str());
        return;
    }
    boostClusterProbs(tag, buildingId, std::move(position), relevant, detailLog);
}

// Lifts clusters near the position or near the best cluster so that they stand at most a fixed
// distance below the best. It changes entries in place and then rebuilds `relevant`; an early
// return leaves it untouched. Clusters removed by earlier thresholds are not brought back, since
// only ids already in the results can be raised.
void RssCalcHelper::boostClusterProbs(const std::string& tag, int buildingId,
                                      std::shared_ptr<const IPosition> position,
                                      SingleFloorClusterProbResults& relevant, bool detailLog) {
    if (!relevant.isPopulated()) {
        debugLog.d("%s -> RssCalcHelper: Boosting skipped, since relevant_cluster_probs is null",
                   tag.c_str());
        return;
    }
    const int32_t floorId = relevant.getFloorId();
    const std::shared_ptr<BuildingDataPos> pos = cachedPos(buildingId);
    const std::shared_ptr<FloorClusters> floorClusters =
        pos == nullptr ? nullptr : pos->getFloorClusters(floorId);
    if (floorClusters == nullptr) return;
    const HashMap<int32_t, Cluster>& clusterMap = floorClusters->getClusterMap();
    // Neighbour lists come from the best cluster's map data, so when that cluster is not in the
    // map even the isoline step, which does not use those lists, is skipped.
    const std::shared_ptr<Cluster> best = clusterMap.get(relevant.getMaxClusterId());
    if (best == nullptr) return;

    const ClusterScoreMap& scores = relevant.getFloorResults();
    // Read once before the first raise, so all targets are measured from the same best score.
    const LogProb max = relevant.getMaxClusterLogProb();
    // Raises a cluster already in the results to `level` below the best; never lowers one.
    const auto raise = [&](int32_t clusterId, const LogProb& level, const char* kind) {
        // The entry belongs to `relevant` itself, so a change is visible to whoever shares these
        // entries. postProcessClusterProbResults makes fresh ones for this reason.
        FloorClusterIdProb* const entry = scores.get(clusterId);
        if (entry == nullptr) return;
        // With a best of -3 and a level of -1 the target would be -4: a score of -6 rises to -4,
        // while one of -3.5 stays.
        const LogProb target = max + level;
        if (!(entry->getLogProb() < target)) return;
        if (detailLog) {
            debugLog.i("%s -> RssCalcHelper: Boosted (%s) ClusterId: %d => from %.2F to %.2F", tag.c_str(),
                       kind, clusterId, entry->getLogProb().get(), target.get());
        }
        entry->setLogProb(target);
    };
    // Null stands for an id unknown to the map as well as for a cluster that is not calibrated, so
    // one test in each loop excludes both.
    const auto calibrated = [&clusterMap](int32_t clusterId) {
        const std::shared_ptr<Cluster> cluster = clusterMap.get(clusterId);
        return cluster != nullptr && cluster->isCalibrated() ? cluster : nullptr;
    };

    // The position is optional, and a coarse one would cover so many clusters that nearness says
    // little. The limit itself is excluded: an accuracy of exactly 15 m skips this step, as does
    // NaN.
    if (position != nullptr && position->getAccuracy() < kMaxIsolineBoostAccuracy) {
        const Eigen::Vector2d mean(position->getX(), position->getY());
        Eigen::Matrix2f covariance;
        covariance << position->getVarX(), position->getCovXY(), position->getCovXY(), position->getVarY();
        // The lookup supplies candidates around the position; each centroid is still tested
        // against the isoline below before it is raised.
        for (const int32_t clusterId : pos->getLocalClusterIds(floorId, *position, kIsolineProb, 0.0f)) {
            const std::shared_ptr<Cluster> cluster = calibrated(clusterId);
            if (cluster == nullptr) continue;
            const Eigen::Vector2d centroid(cluster->getX(), cluster->getY());
            if (isWithinGaussianIsoline(centroid, mean, covariance, kIsolineProb)) {
                raise(clusterId, RssConstants::MIN_RSS_NBHD_SECONDARY_LOG_PROB, "isoline");
            }
        }
    }
    // Goes two links out from the best cluster. The cluster in the middle must be calibrated for
    // the path to count, but need not be among the results. The best cluster may be met again as
    // its neighbour's neighbour; `raise` does not lower it.
    for (const int32_t linkedId : best->getLinkedNbhdClusters()) {
        const std::shared_ptr<Cluster> linked = calibrated(linkedId);
        if (linked == nullptr) continue;
        for (const int32_t secondId : linked->getLinkedNbhdClusters()) {
            if (calibrated(secondId) != nullptr) {
                raise(secondId, RssConstants::MIN_RSS_NBHD_SECONDARY_LOG_PROB, "Linked Nbhd of Linked Nbhd");
            }
        }
    }
    // Direct neighbours use a level of their own. As `raise` only lifts, a cluster reached by
    // several loops ends at the highest level offered, and the order of the loops affects the log
    // lines but not the final scores.
    for (const int32_t linkedId : best->getLinkedNbhdClusters()) {
        if (calibrated(linkedId) != nullptr)
            raise(linkedId, RssConstants::MIN_RSS_NBHD_LOG_PROB, "Linked Nbhd");
    }
    // Neighbours that are not linked get the same level as the linked ones, but their own
    // neighbours are not followed.
    for (const int32_t otherId : best->getNotLinkedNbhdClusters()) {
        if (calibrated(otherId) != nullptr)
            raise(otherId, RssConstants::MIN_RSS_NBHD_LOG_PROB, "Non-Linked Nbhd");
    }

    // Rebuilt so that the maximum and the best cluster are found again.
    relevant = SingleFloorClusterProbResults(floorId, std::make_shared<ClusterProbResults>(scores),
                                             relevant.getTimestamp(), relevant.getRssCalcType());
}

// ---- Diagnostic logs

void RssCalcHelper::debugLogRssParams(int floorId, const Common::RssType& type,
                                      const RssCalcParams& calcParams, const std::string& tag) {
    // Both values are logged because a floor can override the building-wide paradigm; the line
    // names the two only when they differ. Neither shows that priors were skipped at run time.
    const RssConstants::Paradigm floorParadigm = calcParams.getParadigmOrDefaultForFloor(floorId);
    const RssConstants::Paradigm configured = calcParams.getParadigm();
    std::string text = tag + " -> RssCalcHelper: RssParams: Type: " + typeName(type) + " -> ";
    if (floorParadigm == configured) {
        text += std::string("Paradigm: ") + paradigmName(floorParadigm) + " -> ";
    } else {
        text += std::string("Paradigm: ") + paradigmName(floorParadigm) + " (selected), " +
                paradigmName(configured) + " (original) -> ";
    }
    // Only WNN is tested, so any other value is printed as GC.
    text += calcParams.getRssCalcAlgoOrDefaultForFloor(floorId) == RssConstants::WNN ? "RssCalc: WNN -> "
                                                                                     : "RssCalc: GC -> ";
    char numbers[160];
    const std::shared_ptr<const RssOptimizedParamsBayesian> bayesian =
        calcParams.getBayesianParamsForFloor(floorId);
    // Three thresholds are printed only when Bayesian parameters exist for the floor. Otherwise
    // the single number, labelled rel_prob_th, is the fused threshold that
    // postProcessClusterProbResults applies.
    if (floorParadigm == RssConstants::RSS_BAYESIAN && bayesian != nullptr) {
        std::snprintf(numbers, sizeof(numbers), "rel_prob_th: %.3g, prior_rel_th: %.3g, fused_rel_th: %.3g",
                      bayesian->getRelativeProbThreshold(), bayesian->getPriorRelativeProbThreshold(),
                      bayesian->getFusedRelativeProbThreshold());
    } else {
        std::snprintf(numbers, sizeof(numbers), "rel_prob_th: %.3g",
                      calcParams.getFusedProbThresholdForFloor(floorId));
    }
    text += numbers;
    debugLog.v("%s", text.c_str());
}

// Reports how many clusters each step left. `sizeAfterPriors` appears only in the Bayesian
// message, and the paradigm is the configured one, read again from `calcParams`.
void RssCalcHelper::displayThresholdingLogs(const RssCalcParams& calcParams, const std::string& tag,
                                            int floorId, const SingleFloorClusterProbResults& raw,
                                            const ClusterProbResults& thresholded, int sizeAfterPriors) {
    const std::shared_ptr<FloorInfo> floorInfo = MapDataManager::getInstance()->getFloorInfo(floorId);
    const std::string floorName = floorInfo == nullptr ? std::string() : floorInfo->getShortName();
    // A count of -1 in the log means that there was no result object, as opposed to 0 for an empty
    // one.
    const int before =
        raw.getClusterProbResults() == nullptr ? -1 : static_cast<int>(raw.getFloorResults().size());
    const int after = static_cast<int>(thresholded.getFloorClusterIdProbs().size());
    const RssConstants::Paradigm paradigm = calcParams.getParadigmOrDefaultForFloor(floorId);
    const double th = calcParams.getFusedProbThresholdForFloor(floorId);
    switch (paradigm) {
        case RssConstants::RSS_MANUAL:
            debugLog.v(
                "%s -> RssCalcHelper: (%s - %d) -> Paradigm: %s -> ClusterProbResults_size [before: %d, "
                "after "
                "thresholding (rel_prob = %.2f): %d]",
                tag.c_str(), floorName.c_str(), floorId, paradigmName(paradigm), before, th, after);
            return;
        case RssConstants::RSS_MAX_LIKELIHOOD:
            debugLog.v(
                "%s -> RssCalcHelper: (%s - %d) -> Paradigm: %s -> ClusterProbResults_size -> [before: %d, "
                "after thresholding (rel_prob = %.2f): %d]",
                tag.c_str(), floorName.c_str(), floorId, paradigmName(paradigm), before, th, after);
            return;
        case RssConstants::RSS_BAYESIAN:
            debugLog.v(
                "%s -> RssCalcHelper: (%s - %d) -> Paradigm: %s -> ClusterProbResults_size [before: %d, on "
                "applying priors -> %d, after thresholding (rel_prob = %.2f): %d]",
                tag.c_str(), floorName.c_str(), floorId, paradigmName(paradigm), before, sizeAfterPriors, th,
                after);
            return;
    }
    debugLog.v("%s -> RssCalcHelper: Unknown paradigm", tag.c_str());
}

void RssCalcHelper::debugLogClusterProbs_Summary(const ClusterProbResults& r, const std::string& tag) {
    debugLog.v("%s Cluster Prob Results -> \nMaxClusterLogProb: %.5g\nClusterCount: %d", tag.c_str(),
               r.getMaxClusterLogProb().get(), static_cast<int>(r.getFloorClusterIdProbs().size()));
}

void RssCalcHelper::debugLogClusterProbs_Detailed(int floorId, const ClusterProbResults& r,
                                                  const std::string& tag) {
    logDetailed(floorId, r, nullptr, tag);
}

// Adds the column relative to the building's best. The address of the by-value parameter is passed
// on, which is valid because logDetailed uses it only during the call.
void RssCalcHelper::debugLogClusterProbs_Detailed(int floorId, const ClusterProbResults& r,
                                                  LogProb buildingMax, const std::string& tag) {
    logDetailed(floorId, r, &buildingMax, tag);
}

// Sums up one floor's clusters with the largest relative probabilities and the number above 0,
// once against the floor's best and once against the building's. Both maxima start at 0, so an
// empty list prints zeros.
void RssCalcHelper::logFloorRelevantClusters(int floorId, int maxClusterId,
                                             const std::vector<RelevantEntry>& entries,
                                             const std::string& tag) {
    double maxFloor = 0.0;
    double maxBuilding = 0.0;
    int floorCount = 0;
    int buildingCount = 0;
    std::string detail;
    char line[160];
    for (const RelevantEntry& entry : entries) {
        // A negative floor value is reported and its entry left out of the maxima, counts and
        // rows. It still counts in `size`, so the totals after the slash can exceed the number of
        // rows.
        if (entry.relativeFloorProb < 0.0) {
            debugLog.i("%s -> RssCalcHelper => This should not be happening!", tag.c_str());
            continue;
        }
        maxFloor = std::max(maxFloor, entry.relativeFloorProb);
        maxBuilding = std::max(maxBuilding, entry.relativeBuildingProb);
        floorCount += entry.relativeFloorProb > 0.0 ? 1 : 0;
        buildingCount += entry.relativeBuildingProb > 0.0 ? 1 : 0;
        std::snprintf(line, sizeof(line), "\n(%d, %.3g, %.3g)", entry.clusterId, entry.relativeFloorProb,
                      entry.relativeBuildingProb);
        detail += line;
    }
    const int size = static_cast<int>(entries.size());
    debugLog.v(
        "%s Floor Relevant Clusters -> FloorId: %d, MaxClusterId: %d\nRelativeMaxProb_Floor: %.3g, Relevant "
        "Prob Count: %d/%d\nRelativeMaxProb_Building: %.3g, Relevant Prob Count: %d/%d\nFloor Relevant "
        "Clusters "
        "(Detailed) -> (cluster_id, relative_floor_prob, relative_building_prob)%s",
        tag.c_str(), floorId, maxClusterId, maxFloor, floorCount, size, maxBuilding, buildingCount, size,
        detail.c_str());
}

// Logs one cluster's score, its probability relative to the best and its rank, found by comparing
// it with the other entries instead of sorting them.
void RssCalcHelper::debugLogForCluster(int clusterId, const SingleFloorClusterProbResults& r,
                                       const std::string& tag) {
    const ClusterScoreMap& scores = r.getFloorResults();
    const FloorClusterIdProb* const entry = scores.get(clusterId);
    if (entry == nullptr) {
        debugLog.v("%s ClusterId: %d does not exist in ClusterResults", tag.c_str(), clusterId);
        return;
    }
    // Ties count against the cluster: with scores -1, -2 and -2, both clusters at -2 get rank 3
    // and none gets rank 2.
    int rank = 1;
    for (const auto& [otherId, other] : scores) {
        if (other != nullptr && otherId != clusterId && other->getLogProb() >= entry->getLogProb()) ++rank;
    }
    const float max = r.getMaxClusterLogProb().get();
    const float score = entry->getLogProb().get();
    // The relative probability is exp(score - max), so the best cluster shows 1 and one that lies
    // 2 below it shows 0.13534.
    debugLog.v(
        "%s Cluster Debug -> FloorId: %d, ClusterId: %d\nMaxLogProb: %.5g\nLogProb: %.5g\nRelativeProb: "
        "%.5g\nRank: %d/%d",
        tag.c_str(), r.getFloorId(), clusterId, max, score, std::exp(static_cast<double>(score - max)), rank,
        static_cast<int>(scores.size()));
}

}  // namespace VelnoraCpp
