#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_GC.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/data-processing/wireless-rss/RssCalcTerms.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorClusters.h"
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
        return RssCalcTerms::scoreCandidates(
            rssMap, activeRss, floorClusters,
            [this](const RssCalcTerms::ActiveRss& active, const RssCalcTerms::Recorded* recorded) {
                // Each term is a log probability in [-1e20, 0], so the running score never rises above 0
                // and, once it would fall below -1e20, ends there: the plain sum raised to -1e20 at the
                // end equals adding every term through LogProb.
                return LogProb::verify(gcTerm(active, recorded, variance_scale));
            },
            [](float sum) { return LogProb(sum); });
    } catch (const std::exception& e) {
        debugLog.e("WirelessRssCalcPerFloor_GC error: %s", e.what());
        return nullptr;
    }
}

LogProb WirelessRssCalcPerFloor_GC::getLogProb(const std::shared_ptr<FloorRssClusterMap>& rssMap,
                                               const std::shared_ptr<Cluster>& cluster,
                                               const std::shared_ptr<RssData>& rss) const {
    if (rssMap == nullptr || cluster == nullptr || !cluster->isCalibrated() || rss == nullptr)
        return LogProb();
    const RssConstantParams params = RssConstants::getRssConstantParams(rss->getRssType());
    const RssCalcTerms::ActiveRss active{rss->getRssMean(), &params, {}};
    const auto recorded = RssCalcTerms::findRecorded(*rssMap, *rss, cluster->getClusterId());
    return LogProb(gcTerm(active, recorded ? &*recorded : nullptr, variance_scale));
}

}  // namespace VelnoraCpp
