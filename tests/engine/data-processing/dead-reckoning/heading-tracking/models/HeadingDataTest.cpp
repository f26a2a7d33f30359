/*
 * Checks the value object that pairs a heading with an optional standard deviation, both plain
 * floats, and the two convertAccuracy overloads that translate between a deviation in radians and
 * a Confidence level. The first test goes through the constructor, which derives the level from
 * the deviation or yields CONFIDENCE_UNKNOWN when there is none. The other two call the static
 * overloads directly, one per direction, and the last chains them to show that each named level
 * survives the round trip.
 */
#include "engine/data-processing/dead-reckoning/heading-tracking/models/HeadingData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace VelnoraCpp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float degrees(float value) { return value * kPi / 180.0f; }

TEST(HeadingDataTest, KeepsHeadingAndDeviationAndDerivesTheAccuracyCode) {
    const HeadingData measured(1.25f, degrees(90.0f));
    EXPECT_FLOAT_EQ(measured.getHeading(), 1.25f);
    ASSERT_TRUE(measured.getHeadingStd().has_value());
    EXPECT_FLOAT_EQ(*measured.getHeadingStd(), degrees(90.0f));
    EXPECT_EQ(measured.getAccuracy(), CONFIDENCE_MEDIUM);

    const HeadingData unknown(0.5f, std::nullopt);
    EXPECT_FALSE(unknown.getHeadingStd().has_value());
    EXPECT_EQ(unknown.getAccuracy(), CONFIDENCE_UNKNOWN);

    const HeadingData copy = measured;
    EXPECT_FLOAT_EQ(copy.getHeading(), 1.25f);
    EXPECT_EQ(copy.getAccuracy(), CONFIDENCE_MEDIUM);
}

// A level is given for an exact whole number of degrees, not for a range: 85 lies between 45 and
// 90 and still yields CONFIDENCE_UNKNOWN. NaN, the infinities and the largest float must come out
// as CONFIDENCE_UNKNOWN too, although none of them rounds to a usable integer.
TEST(HeadingDataTest, DeviationToAccuracyRoundsToWholeDegrees) {
    struct Case {
        float deviation;
        Confidence expected;
    };
    const Case cases[] = {
        {degrees(45.0f), CONFIDENCE_HIGH},
        {degrees(44.6f), CONFIDENCE_HIGH},     // rounds up to 45
        {degrees(45.4f), CONFIDENCE_HIGH},     // rounds down to 45
        {degrees(45.6f), CONFIDENCE_UNKNOWN},  // 46
        {degrees(90.0f), CONFIDENCE_MEDIUM},
        {degrees(120.0f), CONFIDENCE_LOW},
        {degrees(180.0f), CONFIDENCE_UNKNOWN},
        {degrees(85.0f), CONFIDENCE_UNKNOWN},
        {0.0f, CONFIDENCE_UNKNOWN},
        {std::numeric_limits<float>::quiet_NaN(), CONFIDENCE_UNKNOWN},
        {std::numeric_limits<float>::infinity(), CONFIDENCE_UNKNOWN},
        {-std::numeric_limits<float>::infinity(), CONFIDENCE_UNKNOWN},
        {std::numeric_limits<float>::max(), CONFIDENCE_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingData::convertAccuracy(c.deviation), c.expected) << "deviation " << c.deviation;
    }
}

TEST(HeadingDataTest, AccuracyToDeviationIsTheInverseOnTheNamedLevels) {
    EXPECT_FLOAT_EQ(HeadingData::convertAccuracy(CONFIDENCE_UNKNOWN), kPi);
    EXPECT_FLOAT_EQ(HeadingData::convertAccuracy(CONFIDENCE_LOW), 2.0f * kPi / 3.0f);
    EXPECT_FLOAT_EQ(HeadingData::convertAccuracy(CONFIDENCE_MEDIUM), kPi / 2.0f);
    EXPECT_FLOAT_EQ(HeadingData::convertAccuracy(CONFIDENCE_HIGH), kPi / 4.0f);
    // A value outside the four named levels falls back to 60 degrees, not to the 180 of
    // CONFIDENCE_UNKNOWN.
    EXPECT_FLOAT_EQ(HeadingData::convertAccuracy(static_cast<Confidence>(7)), kPi / 3.0f);
    for (const Confidence level : {CONFIDENCE_UNKNOWN, CONFIDENCE_LOW, CONFIDENCE_MEDIUM, CONFIDENCE_HIGH}) {
        // The inner call takes the Confidence overload and the outer one the float overload:
        // CONFIDENCE_LOW becomes 2.0944 rad, which rounds to 120 degrees and so back to
        // CONFIDENCE_LOW.
        EXPECT_EQ(HeadingData::convertAccuracy(HeadingData::convertAccuracy(level)), level);
    }
}

}  // namespace
}  // namespace VelnoraCpp
