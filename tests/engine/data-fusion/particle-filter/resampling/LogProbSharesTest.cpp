#include "engine/data-fusion/positioning-indoor/particle-filter/LogProbShares.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {
namespace {

TEST(LogProbSharesTest, SharesOfASetAreEachMembersShare) {
    constexpr float kFloor = Constants::LOG_PROB_NEG_INF;
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Members at the floor, NaN, infinite, above the sum (a share of 1), at it, just below it, far below
    // it, and the ordinary spread of a particle set; odd in length so that a tail follows the blocks.
    std::vector<float> logProbs = {kFloor, kNan, kInf, -kInf, 0.5F, 0.0F, -1e-7F, -90.0F, -1e19F, -3.0F, -0.25F};
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> spread(-18.0F, 0.0F);
    for (int i = 0; i < 997; ++i) logProbs.push_back(spread(generator));
    for (const float logSum : {0.0F, -2.5F, 3.0F, kFloor}) {
        std::vector<float> shares = {42.0F};
        LogProbShares::sharesOf(logProbs, logSum, shares);
        ASSERT_EQ(shares.size(), logProbs.size());
        for (std::size_t i = 0; i < logProbs.size(); ++i) {
            const float expected = LogProbShares::shareOf(logProbs[i], logSum);
            EXPECT_EQ(std::bit_cast<uint32_t>(shares[i]), std::bit_cast<uint32_t>(expected))
                << "log-probability " << logProbs[i] << " against " << logSum;
        }
    }
    std::vector<float> none = {1.0F};
    LogProbShares::sharesOf({}, 0.0F, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace VelnoraCpp
