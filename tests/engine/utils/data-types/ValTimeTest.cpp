/*
 * Checks the arithmetic of ValTime, whose operators act on the value and the timestamp alike, the
 * value in float and the timestamp in double. Expected results are compared exactly through one
 * helper, so a change of precision in either component shows.
 */
#include "engine/utils/data-types/ValTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VelnoraCpp {
namespace {

void expectValTime(const ValTime& actual, float value, double timestamp) {
    EXPECT_EQ(actual.getValue(), value);
    EXPECT_EQ(actual.getTimestamp(), timestamp);
}

TEST(ValTimeTest, ArithmeticActsOnBothComponents) {
    struct Case {
        const char* what;
        ValTime result;
        float value;
        double timestamp;
    };
    const ValTime a(1.5f, 1000.0);
    const ValTime b(2.5f, 3000.0);
    const ValTime c(3.0f, 100.0);
    const ValTime d(1.0f, 40.0);
    // Products also multiply the timestamps, so c * c has time 100 * 100 = 10000. In the 2^24 case
    // the float sum 16777217 is not representable and rounds back to 16777216, while the double
    // timestamp keeps the added 1.
    const Case cases[] = {
        {"a + b", a + b, 4.0f, 4000.0},
        {"(a + b) / 2", (a + b) / 2, 2.0f, 2000.0},
        {"c - d", c - d, 2.0f, 60.0},
        {"c * c", c * c, 9.0f, 10000.0},
        {"c * 0.5f", c * 0.5f, 1.5f, 50.0},
        {"c / 1.5f", c / 1.5f, 2.0f, 100.0 / 1.5},
        {"c / -4", c / -4, -0.75f, -25.0},
        // The value stays in single precision, the timestamp in double.
        {"2^24 + 1", ValTime(16777216.0f, 16777216.0) + ValTime(1.0f, 1.0), 16777216.0f, 16777217.0},
        {"0.1f * 3", ValTime(0.1f, 0.1) * 3.0f, 0.1f * 3.0f, 0.1 * 3.0},
    };
    for (const Case& testCase : cases) {
        // The helper's failures carry its own line, so the trace is what tells which case failed.
        SCOPED_TRACE(testCase.what);
        expectValTime(testCase.result, testCase.value, testCase.timestamp);
    }
    expectValTime(ValTime(), 0.0f, 0.0);
}

TEST(ValTimeTest, CompoundOperatorsChangeTheLeftOperand) {
    ValTime value(3.0f, 100.0);
    // The compound operator must return the object itself and not a copy, which the address
    // comparison proves.
    ValTime& same = (value -= ValTime(1.0f, 40.0));
    EXPECT_EQ(&same, &value);
    expectValTime(value, 2.0f, 60.0);

    value += ValTime(7.0f, 30.0);
    expectValTime(value, 9.0f, 90.0);
    value /= 3;
    expectValTime(value, 3.0f, 30.0);

    ValTime copy = value;
    copy.setValue(5.0f);
    copy.setTimestamp(8.0);
    expectValTime(value, 3.0f, 30.0);
    expectValTime(copy, 5.0f, 8.0);
}

TEST(ValTimeTest, DivisionByZeroFollowsIeee) {
    // The divisor is an integer zero, yet the results are infinities with the sign of each
    // component, so the division is done in floating point and does not trap. Zero over zero gives
    // NaN.
    const ValTime result = ValTime(1.0f, -1.0) / 0;
    EXPECT_TRUE(std::isinf(result.getValue()) && result.getValue() > 0);
    EXPECT_TRUE(std::isinf(result.getTimestamp()) && result.getTimestamp() < 0);
    EXPECT_TRUE(std::isnan((ValTime(0.0f, 0.0) / 0.0f).getValue()));
}

}  // namespace
}  // namespace VelnoraCpp
