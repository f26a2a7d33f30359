#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/ExpBatch.h"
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
        if (!hasShare(logProb, difference)) return 0.0F;
        return difference < 0.0F ? std::exp(difference) : 1.0F;
    }

    // shareOf() of each of `logProbs` against `logSum`, into `shares` (resized to match): the same values,
    // with the exponentials taken many at a time.
    static void sharesOf(const std::vector<float>& logProbs, float logSum, std::vector<float>& shares) {
        shares.resize(logProbs.size());
        for (std::size_t i = 0; i < logProbs.size(); ++i) {
            const float difference = logProbs[i] - logSum;
            // A member without a share takes exponent 0 here and is set to 0 below; a share of 1 is e^0.
            shares[i] = hasShare(logProbs[i], difference) && difference < 0.0F ? difference : 0.0F;
        }
        ExpBatch::inPlace(shares.data(), shares.size());
        for (std::size_t i = 0; i < logProbs.size(); ++i) {
            if (!hasShare(logProbs[i], logProbs[i] - logSum)) shares[i] = 0.0F;
        }
    }

  private:
    static bool hasShare(float logProb, float difference) {
        return logProb > Constants::LOG_PROB_NEG_INF && difference > Constants::LOG_PROB_NEG_INF;
    }
};

}  // namespace VelnoraCpp
