#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

namespace {

// A shifted score whose exponential is 0 in single precision: e^-110 is about 1.7e-48, far below half the
// smallest subnormal float (about 7e-46), so it rounds to 0.
constexpr float kNoShare = -110.0f;

}  // namespace

ClusterProbResults::ClusterProbResults(const ClusterScoreMap& floorClusterIdProbs)
    : floorClusterIdProbs(floorClusterIdProbs), maxClusterLogProb(Constants::LOG_PROB_NEG_INF) {
    initMax();
}

ClusterProbResults::ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs)
    : floorClusterIdProbs(std::move(floorClusterIdProbs)), maxClusterLogProb(Constants::LOG_PROB_NEG_INF) {
    initMax();
}

ClusterProbResults::ClusterProbResults(ClusterScoreMap&& floorClusterIdProbs, LogProb maxClusterLogProb)
    : floorClusterIdProbs(std::move(floorClusterIdProbs)), maxClusterLogProb(maxClusterLogProb) {}

void ClusterProbResults::initMax() {
    float maxValue = Constants::LOG_PROB_NEG_INF;
    for (const auto& [clusterId, entry] : floorClusterIdProbs) {
        if (entry != nullptr && entry->getLogProb().get() > maxValue) maxValue = entry->getLogProb().get();
    }
    maxClusterLogProb = LogProb(maxValue);
}

float ClusterProbResults::getLogSumExpShiftedLogProb() const {
    const float maxValue = maxClusterLogProb.get();
    float shiftedSum = 0.0f;
    bool any = false;
    for (const auto& [clusterId, entry] : floorClusterIdProbs) {
        if (entry == nullptr) continue;
        any = true;
        const float shifted = entry->getLogProb().get() - maxValue;
        // exp of anything below kNoShare is 0 in single precision, and adding 0 leaves the sum (at least
        // +0, never -0) as it is.
        if (shifted < kNoShare) continue;
        shiftedSum += std::exp(shifted);
    }
    return any ? std::log(shiftedSum) : -std::numeric_limits<float>::infinity();
}

}  // namespace VelnoraCpp
