/*
 * Wraps one floor's shared scores and finds the best cluster once, in the constructor; the readers
 * fall back to fixed values when there is no score object.
 */
#include "engine/data-processing/wireless-rss/models/SingleFloorClusterProbResults.h"

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

const ClusterScoreMap SingleFloorClusterProbResults::emptyHashmap;

SingleFloorClusterProbResults::SingleFloorClusterProbResults(
    int32_t floorId, std::shared_ptr<ClusterProbResults> clusterProbResults, double timestamp,
    RssConstants::Type rssCalcType)
    : floorId(floorId),
      timestamp(timestamp),
      clusterProbResults(std::move(clusterProbResults)),
      rssCalcType(rssCalcType),
      maxClusterLogProb(Constants::LOG_PROB_NEG_INF) {
    initMaxClusterId();
}

void SingleFloorClusterProbResults::initMaxClusterId() {
    if (clusterProbResults == nullptr) return;
    for (const auto& [clusterId, entry] : clusterProbResults->getFloorClusterIdProbs()) {
        if (entry == nullptr) continue;
        // The comparison is strict and starts at -1e20: scores -5, -3, -3 pick the first -3, while
        // a floor with only -1e20 scores keeps id -1.
        if (entry->getLogProb() > maxClusterLogProb) {
            maxClusterLogProb = entry->getLogProb();
            maxClusterId = clusterId;
        }
    }
}

float SingleFloorClusterProbResults::getLogSumExpShiftedLogProb() const {
    return clusterProbResults == nullptr ? 0.0f : clusterProbResults->getLogSumExpShiftedLogProb();
}

const ClusterScoreMap& SingleFloorClusterProbResults::getFloorResults() const {
    // A reference is returned, so the empty case needs a map that outlives the call, which a local
    // one would not.
    return clusterProbResults == nullptr ? emptyHashmap : clusterProbResults->getFloorClusterIdProbs();
}

bool SingleFloorClusterProbResults::isPopulated() const {
    return clusterProbResults != nullptr && !clusterProbResults->getFloorClusterIdProbs().empty();
}

}  // namespace VelnoraCpp
