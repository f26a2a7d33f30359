#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

ClusterProbResults::ClusterProbResults(const ClusterScoreMap& floorClusterIdProbs)
    : floorClusterIdProbs(floorClusterIdProbs),
      logSumExpShiftedLogProb(-std::numeric_limits<float>::infinity()),
      maxClusterLogProb(Constants::LOG_PROB_NEG_INF) {
    initDerived();
}

ClusterProbResults::ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs)
    : floorClusterIdProbs(std::move(floorClusterIdProbs)),
      logSumExpShiftedLogProb(-std::numeric_limits<float>::infinity()),
      maxClusterLogProb(Constants::LOG_PROB_NEG_INF) {
    initDerived();
}

void ClusterProbResults::initDerived() {
    float maxValue = Constants::LOG_PROB_NEG_INF;
    for (const auto& [clusterId, entry] : floorClusterIdProbs) {
        if (entry != nullptr && entry->getLogProb().get() > maxValue) maxValue = entry->getLogProb().get();
    }
    maxClusterLogProb = LogProb(maxValue);

    float shiftedSum = 0.0f;
    bool any = false;
    for (const auto& [clusterId, entry] : floorClusterIdProbs) {
        if (entry == nullptr) continue;
        shiftedSum += std::exp(entry->getLogProb().get() - maxValue);
        any = true;
    }
    if (any) logSumExpShiftedLogProb = std::log(shiftedSum);
}

}  // namespace VelnoraCpp
