/*
 * Picks the score scale per update instead of using a fixed one. processData gives each occupied
 * hex a score, then tries whole scales upward from 1, asking calculateCumulativeWeight how much
 * probability the worse-than-median hexes hold at each. A small scale concentrates the probability
 * on the lowest scores; a larger one evens it out, so that weight rises towards the plain fraction
 * of such hexes. The search ends where the weight reaches the configured share, and the base class
 * then assigns the particles with that scale.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreProcAlgoVariableMagScale.h"

#include <limits>
#include <vector>

#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreNormalTransform.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/LogProbShares.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/EngineClock.h"

namespace VelnoraCpp {

DissimilarityScoreProcAlgoVariableMagScale::DissimilarityScoreProcAlgoVariableMagScale(
    float largeScoreWeightPercentage)
    : large_score_weight_percentage_(std::numeric_limits<float>::lowest()) {
    // NaN fails both comparisons, so it leaves the lowest float in place as well.
    if (largeScoreWeightPercentage > 0.0F && largeScoreWeightPercentage < 1.0F) {
        large_score_weight_percentage_ = largeScoreWeightPercentage;
    }
    debugLog.v("%s Parameters: (large_score_weight_percentage = %.4f)", kLogTag,
               large_score_weight_percentage_);
}

std::string DissimilarityScoreProcAlgoVariableMagScale::DissimilarityScoreProcAlgoTypeName() const {
    return "Variable magnetic scale:";
}

std::optional<float> DissimilarityScoreProcAlgoVariableMagScale::calculateCumulativeWeight(
    float scale, const std::shared_ptr<const DissimilarityScoreProcData::HexScoreMap>& hexScores,
    float medianScore) const {
    if (!(scale > 0.0F) || !hexScores || hexScores->empty()) return std::nullopt;
    std::vector<float> logProbs;
    logProbs.reserve(hexScores->size());
    for (const auto& [hex, score] : *hexScores) {
        logProbs.push_back(DissimilarityScoreNormalTransform::transformToLogProb(score, scale).get());
    }
    const float logSum = *LogProbShares::logSumOf(logProbs);
    float weight = 0.0F;
    std::size_t i = 0;
    // The map is unchanged since the first loop and so iterates in the same order, which keeps
    // logProbs[i] matched to its hex. Scores equal to the median do not count. For scores 10, 40
    // and 90 with median 40, only 90 counts: about 0.030 at scale 5 and 0.070 at scale 6.
    for (const auto& [hex, score] : *hexScores) {
        if (score > medianScore) weight += LogProbShares::shareOf(logProbs[i], logSum);
        ++i;
    }
    return weight;
}

bool DissimilarityScoreProcAlgoVariableMagScale::processData(const DissimilarityScoreProcData& data) {
    const EngineClock::time_point started = EngineClock::now();
    const float pct = large_score_weight_percentage_;
    if (!(pct > 0.0F && pct < 1.0F)) return false;
    const auto particleToHex = data.getParticleToHexMapping();
    const auto hexScores = data.getDissimilarityScoreHexDistribution();
    if (!particleToHex || particleToHex->empty() || !hexScores || hexScores->empty()) return false;
    const std::optional<float> missing = data.calculateMissingScore();
    if (!missing) return false;

    // Every occupied hex once, with its score or the missing one.
    auto occupied = std::make_shared<DissimilarityScoreProcData::HexScoreMap>();
    // try_emplace enters a hex once however many particles share it, so the search weighs hexes,
    // not particles. A hex without a score takes the median and therefore never counts as larger.
    for (const auto& [id, hex] : *particleToHex) {
        const auto score = hexScores->find(hex);
        occupied->try_emplace(hex, score == hexScores->end() ? *missing : score->second);
    }
    int equalCount = 0;
    int largerCount = 0;
    for (const auto& [hex, score] : *occupied) {
        if (score == *missing) ++equalCount;
        if (score > *missing) ++largerCount;
    }
    const int total = static_cast<int>(occupied->size());
    debugLog.v(
        "%s num hexes with particle = %d num hexes with smaller than median score = %d num hexes with median "
        "score = %d num hexes with larger than median score = %d",
        kLogTag, total, total - equalCount - largerCount, equalCount, largerCount);

    std::vector<float> scales;
    std::vector<float> weights;
    float scale = static_cast<float>(kMaxScale);
    for (int candidate = 1;; ++candidate) {
        const auto c = static_cast<float>(candidate);
        if (const std::optional<float> weight = calculateCumulativeWeight(c, occupied, *missing)) {
            scales.push_back(c);
            weights.push_back(*weight);
            debugLog.v("%s magnetic_scale = %.4f cumulative_weight = %.4f threshold = 0.05", kLogTag, c,
                       *weight);
        }
        // Scale 1 already exceeds the share and there is no smaller scale to bracket with, so it
        // is taken as it is.
        if (scales.size() == 1 && weights[0] > pct) {
            scale = scales[0];
            break;
        }
        if (scales.size() >= 2) {
            const std::size_t last = scales.size() - 1;
            const float previousWeight = weights[last - 1];
            const float lastWeight = weights[last];
            if (previousWeight <= pct && pct <= lastWeight) {
                // Two equal weights can only get here when both equal the share; the midpoint then
                // avoids dividing by zero. Otherwise the scale is interpolated linearly: with a
                // share of 0.05 and weights 0.030 at 5 and 0.070 at 6, it comes to about 5.49.
                scale = lastWeight == previousWeight
                            ? 0.5F * (scales[last - 1] + scales[last])
                            : scales[last - 1] + (pct - previousWeight) * (scales[last] - scales[last - 1]) /
                                                     (lastWeight - previousWeight);
                break;
            }
        }
        // This bound ends the loop when the share is out of reach, for instance when no hex scores
        // above the median and every weight is 0, or when a share of 0.4 is asked for and only one
        // hex in three does.
        if (candidate >= kMaxScale) {
            scale = static_cast<float>(kMaxScale);
            break;
        }
    }
    debugLog.v("%s Selecting scale = %.4f", kLogTag, scale);
    assignLogProbs(data, scale, started);
    return true;
}

}  // namespace VelnoraCpp
