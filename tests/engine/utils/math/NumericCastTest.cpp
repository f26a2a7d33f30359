/*
 * Checks that truncateToInt32 cuts the fraction toward zero, clamps values beyond the int32_t
 * range to its nearer end, and turns NaN into 0.
 */
#include "engine/utils/math/NumericCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace VelnoraCpp {
namespace {

TEST(NumericCastTest, TruncationToInt32IsHeldToTheTypesRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // A plain cast of 8.6e11, an infinity or NaN to int32_t is undefined behaviour, so each row
    // fixes a defined result.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {0.0, 0},
        {12.9, 12},
        {-12.9, -12},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {-2147483648.0, kMin},
        {-6.774e17, kMin},
        {8.6e11, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(truncateToInt32(c.value), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace VelnoraCpp
