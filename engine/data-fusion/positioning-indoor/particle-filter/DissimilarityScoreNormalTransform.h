#pragma once

#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The transform of a magnetic dissimilarity score into a log-probability, as for a normal density in the
// score's square root: -score / scale^2. Stateless; safe on any thread.
class DissimilarityScoreNormalTransform {
  public:
    static constexpr char kLogTag[] = "DissimilarityScoreNormalTransform:";

    DissimilarityScoreNormalTransform() = delete;

    // LogProb(-score / scale^2); probability 0 (-1e20) when the scale is not above 0 (or NaN) or the score
    // is NaN or negative. With scale 5 a score of 40 gives -1.6.
    static LogProb transformToLogProb(float score, float scale);
};

}  // namespace VelnoraCpp
