/*
 * Rates clusters by how far the observed signal strengths lie from the cluster's recorded means,
 * ignoring the recorded variances. Both entry points take a transmitter's term from nnTerm: one
 * passes it to RssCalcTerms::scoreCandidates for a whole active list and turns the summed
 * distances into log scores, the other returns the raw term of one reading in one cluster. Neither
 * writes to a member.
 */
#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_WNN.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>

#include "engine/data-processing/wireless-rss/RssCalcTerms.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// (x − μ)² with μ the mean that `recorded` holds, or the type's missing mean when the cluster never saw
// the transmitter (`recorded` null).
float nnTerm(const RssCalcTerms::ActiveRss& active, const RssCalcTerms::Recorded* recorded) {
    const float mean = recorded != nullptr ? recorded->rssMean : active.params->missing_ap_rss_mean;
    const float difference = active.rssMean - mean;
    // In dB²: a reading of -60 dBm against a mean of -70 gives 100, and against a missing mean of
    // -100 gives 1600.
    return difference * difference;
}

}  // namespace

std::shared_ptr<ClusterProbResults> WirelessRssCalcPerFloor_WNN::findClusterProbs(
    const std::shared_ptr<FloorRssClusterMap>& rssMap, const std::vector<std::shared_ptr<RssData>>& activeRss,
    const std::shared_ptr<FloorClusters>& floorClusters) {
    try {
        // The distances of a fingerprint's run, one by one; the calculator keeps nothing per pair.
        const auto terms = [](const RssCalcTerms::ActiveRss& active,
                              const FloorRssClusterIndex::ScoredCluster*, float* out) {
            for (size_t k = 0; k < active.recorded.size(); ++k) {
                const RssCalcTerms::Recorded recorded = active.recorded[k];
                out[k] = nnTerm(active, &recorded);
            }
        };
        // The per-pair callback is empty because a recorded transmitter that was not heard costs
        // nothing here.
        return RssCalcTerms::scoreCandidates(
            rssMap, activeRss, floorClusters, nnTerm, terms,
            [](const RssCalcTerms::ActiveRss&, size_t, uint32_t) {},
            [](std::span<const float> distances, std::span<const uint32_t>, std::span<LogProb> scores) {
                for (size_t r = 0; r < distances.size(); ++r) {
                    // The added 1 keeps the logarithm at 0 or above, so an exact match scores 0
                    // and larger distances score lower: 100 gives about -4.62.
                    const float score = -std::log(1.0f + distances[r]);
                    // A distance that is not a number scores as probability 0.
                    scores[r] = LogProb(std::isnan(score) ? Constants::LOG_PROB_NEG_INF : score);
                }
            });
    } catch (const std::exception& e) {
        // A failure ends as a null result, which callers must expect.
        debugLog.e("WirelessRssCalcPerFloor_WNN error: %s", e.what());
        return nullptr;
    }
}

float WirelessRssCalcPerFloor_WNN::calcNNDistance(const std::shared_ptr<FloorRssClusterMap>& rssMap,
                                                  int32_t clusterId, const std::shared_ptr<RssData>& rss) {
    // 0 is also the distance of an exact match.
    if (rssMap == nullptr || rss == nullptr) return 0.0f;
    const RssConstantParams params = RssConstants::getRssConstantParams(rss->getRssType());
    // The entry points to the local params, which must outlive it.
    const RssCalcTerms::ActiveRss active{rss->getRssMean(), &params, {}, true};
    const auto recorded = RssCalcTerms::findRecorded(*rssMap, *rss, clusterId);
    return nnTerm(active, recorded ? &*recorded : nullptr);
}

}  // namespace VelnoraCpp
