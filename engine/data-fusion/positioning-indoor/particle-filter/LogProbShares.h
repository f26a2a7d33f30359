#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

// Turns a set of log-probabilities into each member's share of their summed probability, in the log
// domain so that nothing underflows: the log-sum-exp of the set, then exp(logProb - logSum). Stateless.
class LogProbShares {
  public:
    LogProbShares() = delete;

    // ln(sum of exp(v)) over `logProbs`, after subtracting the largest value (starting from -1e20); none
    // for an empty set.
    static std::optional<float> logSumOf(const std::vector<float>& logProbs) {
        if (logProbs.empty()) return std::nullopt;
        return MathCalc::getLogProbSumFromLogProbs(logProbs, Constants::LOG_PROB_NEG_INF);
    }

    // logSumOf() of each of `sets`, the same values, with the sets' sums worked out side by side.
    static std::vector<std::optional<float>> logSumsOf(const std::vector<std::vector<float>>& sets) {
        const std::vector<float> sums = MathCalc::getLogProbSumsFromLogProbs(sets);
        std::vector<std::optional<float>> logSums(sets.size());
        for (std::size_t k = 0; k < sets.size(); ++k) {
            if (!sets[k].empty()) logSums[k] = sums[k];
        }
        return logSums;
    }

    // exp(min(0, logProb - logSum)): the member's share of the sum. 0 for a member at the log-probability
    // floor (probability 0), for a share at or below the floor, and for NaN, so that a set whose members
    // all have probability 0 sums to 0 and a NaN never becomes a share.
    static float shareOf(float logProb, float logSum) {
        const float difference = logProb - logSum;
        if (!(logProb > Constants::LOG_PROB_NEG_INF) || !(difference > Constants::LOG_PROB_NEG_INF))
            return 0.0F;
        return difference < 0.0F ? std::exp(difference) : 1.0F;
    }
};

}  // namespace VelnoraCpp
