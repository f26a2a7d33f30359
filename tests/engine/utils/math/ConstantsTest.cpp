/*
 * Compares the shared constants with exact float literals and no tolerance, so a change of one
 * unit in the last place already fails.
 */
#include "engine/utils/math/Constants.h"

#include <gtest/gtest.h>

#include <limits>

namespace VelnoraCpp {
namespace {

TEST(ConstantsTest, Values) {
    EXPECT_EQ(Constants::LOG_PROB_NEG_INF, -1e20F);
    EXPECT_EQ(Constants::MAX_FLOAT, 3.4028235e38F);
    EXPECT_EQ(Constants::MAX_FLOAT, std::numeric_limits<float>::max());
    EXPECT_EQ(Constants::SECONDS_TO_MINUTES(), 0.016666668F);
    EXPECT_TRUE(Constants::EMPTY_STRING.empty());
}

}  // namespace
}  // namespace VelnoraCpp
