#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_GC.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <vector>

#include "engine/data-processing/wireless-rss/RssCalcTerms.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterIndex.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// One transmitter's term in a cluster that recorded it with `recorded` (null: never saw it): the Gaussian
// scaled to peak 1 at the cluster's mean, with the variance raised to the type's minimum and scaled;
// -1e20 when the result is not a number.
float gcTerm(const RssCalcTerms::ActiveRss& active, const RssCalcTerms::Recorded* recorded,
             float varianceScale) {
    const float mean = recorded != nullptr ? recorded->rssMean : active.params->missing_ap_rss_mean;
    float variance = recorded != nullptr ? recorded->rssVar : active.params->missing_ap_rss_var;
    // std::max keeps a NaN variance (first argument), so that it reaches the NaN check below.
    variance = std::max(variance, active.params->min_rss_var);
    const float term =
        MathCalc::log_GaussianFcnNormalizedToOne(active.rssMean, mean, varianceScale * variance);
    return std::isnan(term) ? Constants::LOG_PROB_NEG_INF : term;
}

}  // namespace

std::shared_ptr<ClusterProbResults> WirelessRssCalcPerFloor_GC::findClusterProbs(
    const std::shared_ptr<FloorRssClusterMap>& rssMap, const std::vector<std::shared_ptr<RssData>>& activeRss,
    const std::shared_ptr<FloorClusters>& floorClusters) {
    try {
        if (rssMap == nullptr) return nullptr;
        const auto first = std::find_if(activeRss.begin(), activeRss.end(),
                                        [](const std::shared_ptr<RssData>& rss) { return rss != nullptr; });
        if (first == activeRss.end()) return nullptr;
        const Common::RssType type = (*first)->getRssType();
        const RssConstantParams params = RssConstants::getRssConstantParams(type);
        const FloorRssClusterIndex& index = rssMap->getClusterIndex();
        const std::shared_ptr<const FloorRssClusterIndex::StrongTransmitters> strong =
            index.getStrongTransmitters(type, kStrongAboveRss, params.missing_ap_rss_mean,
                                        params.min_rss_var);
        // The strong transmitters of each cluster that the list holds (each once, however often it is
        // listed), counted so that a cluster whose strong transmitters were all heard is charged exactly 0.
        // Kept per thread from list to list, as plain pointers so that the compiler keeps them in registers.
        thread_local std::vector<uint32_t> heardCountsOf;
        thread_local std::vector<float> heardSquaresOf;
        heardCountsOf.assign(index.getClusterCount(), 0);
        heardSquaresOf.assign(index.getClusterCount(), 0.0f);
        uint32_t* const heardCounts = heardCountsOf.data();
        float* const heardSquares = heardSquaresOf.data();
        const float varianceScale = variance_scale;
        const auto heard = static_cast<size_t>(std::count_if(activeRss.begin(), activeRss.end(),
                                                             [](const auto& rss) { return rss != nullptr; }));
        return RssCalcTerms::scoreCandidates(
            rssMap, activeRss, floorClusters,
            [heardCounts, heardSquares, varianceScale](const RssCalcTerms::ActiveRss& active,
                                                       const RssCalcTerms::Recorded* recorded) {
                if (recorded != nullptr && active.firstReading && recorded->rssMean > kStrongAboveRss) {
                    ++heardCounts[recorded->cluster];
                    heardSquares[recorded->cluster] += FloorRssClusterIndex::strongSquare(
                        *recorded, active.params->missing_ap_rss_mean, active.params->min_rss_var);
                }
                // Each term is a log probability in [-1e20, 0], so the running score never rises above 0
                // and, once it would fall below -1e20, ends there: the plain sum raised to -1e20 at the
                // end equals adding every term through LogProb.
                return LogProb::verify(gcTerm(active, recorded, varianceScale));
            },
            [&](float sum, uint32_t cluster) {
                const float unheard = heardCounts[cluster] == strong->counts[cluster]
                                          ? 0.0f
                                          : std::max(0.0f, strong->squares[cluster] - heardSquares[cluster]);
                const float score = sum - 0.5f * kUnheardWeight * unheard / variance_scale;
                return LogProb(std::isnan(score) ? Constants::LOG_PROB_NEG_INF : score);
            },
            [&](std::span<LogProb> finished) { temper(finished, heard); });
    } catch (const std::exception& e) {
        debugLog.e("WirelessRssCalcPerFloor_GC error: %s", e.what());
        return nullptr;
    }
}

void WirelessRssCalcPerFloor_GC::temper(std::span<LogProb> scores, size_t heard) {
    if (scores.empty() || heard == 0) return;
    const float n = static_cast<float>(heard);
    float best = Constants::LOG_PROB_NEG_INF;
    for (const LogProb& score : scores) best = std::max(best, score.get());
    const float misfit = std::max(0.0f, -best / n - kFairTermPerTransmitter);
    const float temperature = 1.0f + kTemperaturePerMisfit * misfit * n;
    if (!(temperature > 1.0f) || !std::isfinite(temperature)) return;
    // The best score is unchanged.
    for (LogProb& score : scores) score = LogProb(std::min(best + (score.get() - best) / temperature, 0.0f));
}

LogProb WirelessRssCalcPerFloor_GC::getLogProb(const std::shared_ptr<FloorRssClusterMap>& rssMap,
                                               const std::shared_ptr<Cluster>& cluster,
                                               const std::shared_ptr<RssData>& rss) const {
    if (rssMap == nullptr || cluster == nullptr || !cluster->isCalibrated() || rss == nullptr)
        return LogProb();
    const RssConstantParams params = RssConstants::getRssConstantParams(rss->getRssType());
    const RssCalcTerms::ActiveRss active{rss->getRssMean(), &params, {}, true};
    const auto recorded = RssCalcTerms::findRecorded(*rssMap, *rss, cluster->getClusterId());
    return LogProb(gcTerm(active, recorded ? &*recorded : nullptr, variance_scale));
}

}  // namespace VelnoraCpp
