/*
 * Checks the arithmetic of HeightTime, a height paired with a timestamp, and its use as the sample
 * type of CenteredMovingAverage. The average can only work on such samples because the operators
 * act on height and time together.
 */
#include "engine/data-processing/dead-reckoning/delta_height/models/HeightTime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/utils/data-types/CenteredMovingAverage.h"

namespace VelnoraCpp {
namespace {

TEST(HeightTimeTest, ArithmeticActsOnBothFields) {
    const HeightTime a(1.5F, 1000.0);
    const HeightTime b(2.5F, 3000.0);
    struct Case {
        const char* name;
        HeightTime result;
        float height;
        double timestamp;
    };
    // Every operand and result here is exact in binary floating point, so the loop can compare
    // with EXPECT_EQ; a value such as 0.1 would need a tolerance.
    const Case cases[] = {
        {"default", HeightTime(), 0.0F, 0.0},
        {"a + b", a + b, 4.0F, 4000.0},
        {"b - a", b - a, 1.0F, 2000.0},
        {"a * b", a * b, 3.75F, 3e6},
        {"a * int", a * 3, 4.5F, 3000.0},
        {"a * float", a * 0.5F, 0.75F, 500.0},
        {"(a + b) / int", (a + b) / 2, 2.0F, 2000.0},
        {"b / float", b / 4.0F, 0.625F, 750.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.getHeight(), c.height) << c.name;
        EXPECT_EQ(c.result.getTimestamp(), c.timestamp) << c.name;
    }

    HeightTime sum = a;
    HeightTime& returned = (sum += b);
    EXPECT_EQ(&returned, &sum);
    EXPECT_EQ(sum.getHeight(), 4.0F);
    EXPECT_EQ(sum.getTimestamp(), 4000.0);
    (sum -= a) /= 2;
    // (4.0 - 1.5) / 2 = 1.25 and (4000 - 1000) / 2 = 1500.
    EXPECT_EQ(sum.getHeight(), 1.25F);
    EXPECT_EQ(sum.getTimestamp(), 1500.0);

    HeightTime copy = a;
    copy.setHeight(9.0F);
    copy.setTimestamp(5.0);
    EXPECT_EQ(a.getHeight(), 1.5F);  // copies are independent
    EXPECT_EQ(copy.getTimestamp(), 5.0);

    const HeightTime byZero = a / 0;
    // The int divisor 0 takes part in a floating-point division, so the positive fields become
    // infinite.
    EXPECT_TRUE(std::isinf(byZero.getHeight()));
    EXPECT_TRUE(std::isinf(byZero.getTimestamp()));
}

// A moving average of height samples averages their heights and their times.
TEST(HeightTimeTest, CenteredMovingAverageOfHeightSamples) {
    CenteredMovingAverage<HeightTime> average(3);
    average.add(HeightTime(1.0F, 1000.0));
    average.add(HeightTime(2.0F, 2000.0));
    average.add(HeightTime(4.0F, 3000.0));
    average.add(HeightTime(6.0F, 4000.0));
    // The fourth add pushed out the oldest sample: the window holds heights 2, 4, 6 at 2000, 3000,
    // 4000 ms.
    EXPECT_FLOAT_EQ(average.getAverage().getHeight(), 4.0F);
    EXPECT_NEAR(average.getAverage().getTimestamp(), 3000.0, 1e-9);
    // Sample variance: (4 + 0 + 4) / (3 - 1) = 4, where dividing by 3 would give 2.67.
    EXPECT_FLOAT_EQ(average.getVariance().getHeight(), 4.0F);
    EXPECT_EQ(average.front().getHeight(), 2.0F);
    EXPECT_EQ(average.back().getTimestamp(), 4000.0);
    EXPECT_EQ(average.size(), 3u);
    EXPECT_EQ(average.getBuffer()[1].getHeight(), 4.0F);
}

}  // namespace
}  // namespace VelnoraCpp
