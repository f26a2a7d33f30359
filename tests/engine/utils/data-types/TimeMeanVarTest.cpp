/*
 * Checks that a default TimeMeanVar is all zero and that changing a copy leaves its source as it
 * was.
 */
#include "engine/utils/data-types/TimeMeanVar.h"

#include <gtest/gtest.h>

namespace VelnoraCpp {
namespace {

TEST(TimeMeanVarTest, DefaultIsZeroAndCopiesAreIndependent) {
    const TimeMeanVar empty;
    EXPECT_EQ(empty.getMean(), 0.0f);
    EXPECT_EQ(empty.getVariance(), 0.0f);
    EXPECT_EQ(empty.getTimestamp(), 0.0);

    // The constructor takes mean, variance and timestamp in this order; three different numbers
    // make a swapped pair show up in the checks of the source.
    TimeMeanVar source(2.5f, 0.5f, 400.0);
    TimeMeanVar copy = source;
    copy.setMean(4.0f);
    copy.setVariance(0.0f);
    copy.setTimestamp(1300.0);
    EXPECT_EQ(source.getMean(), 2.5f);
    EXPECT_EQ(source.getVariance(), 0.5f);
    EXPECT_EQ(source.getTimestamp(), 400.0);
    EXPECT_EQ(copy.getMean(), 4.0f);
    EXPECT_EQ(copy.getTimestamp(), 1300.0);
}

}  // namespace
}  // namespace VelnoraCpp
