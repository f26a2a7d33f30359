/*
 * Maps a score and a scale to a log-probability: 0 for a score of 0, falling linearly as the score
 * grows.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/DissimilarityScoreNormalTransform.h"

#include <cmath>

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

LogProb DissimilarityScoreNormalTransform::transformToLogProb(float score, float scale) {
    // The negated comparison also catches a NaN scale, which `scale <= 0` would let through.
    if (!(scale > 0.0F) || std::isnan(score) || score < 0.0F) return LogProb(Constants::LOG_PROB_NEG_INF);
    return LogProb(-score / (scale * scale));
}

}  // namespace VelnoraCpp
