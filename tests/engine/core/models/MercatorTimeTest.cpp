/*
 * Exercises MercatorTime, a map point with a height, an accuracy (two variances and a covariance)
 * and a timestamp. A radius in real metres is scaled by a real-to-map factor, squared and halved
 * into two equal variances, and it is read back as the root of their sum. Construction from a
 * radius or from another accuracy goes through that relation, while clones and the JSON form carry
 * the three accuracy values as they are. The factor lives in Current, which the whole process
 * shares, so the fixture resets it around each test.
 */
#include "engine/core/models/MercatorTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/AccuracyTime.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

// Some tests store another factor in Current. Resetting on both sides keeps a test from depending
// on what ran before it and from handing its own factor to the next one.
class MercatorTimeTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::reset(); }
    void TearDown() override { Current::reset(); }
};

void expectValues(const IMercatorTime& value, double x, double y, double z, float varX, float varY,
                  float covXY, double timestamp) {
    EXPECT_EQ(value.getX(), x);
    EXPECT_EQ(value.getY(), y);
    EXPECT_EQ(value.getZ(), z);
    // Variances may have gone through a square root, as with sqrt(10) squared and halved to 5, so
    // they are compared within a few float steps. The other values must match exactly.
    EXPECT_FLOAT_EQ(value.getVarX(), varX);
    EXPECT_FLOAT_EQ(value.getVarY(), varY);
    EXPECT_EQ(value.getCovXY(), covXY);
    EXPECT_EQ(value.getTimestamp(), timestamp);
}

TEST_F(MercatorTimeTest, ConstructorsAndWhereZAndTheAccuracyComeFrom) {
    const Mercator point(1.0, 2.0, 2.0);
    // A radius of 4 real metres at factor 1 gives variances of 8.
    expectValues(MercatorTime(1.0, 2.0), 1.0, 2.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0);
    expectValues(MercatorTime(point, 4.0f), 1.0, 2.0, 0.0, 8.0f, 8.0f, 0.0f, 0.0);
    expectValues(MercatorTime(1.0, 2.0, 4.0f), 1.0, 2.0, 0.0, 8.0f, 8.0f, 0.0f, 0.0);
    expectValues(MercatorTime(point, 4.0f, 50.0), 1.0, 2.0, 0.0, 8.0f, 8.0f, 0.0f, 50.0);
    expectValues(MercatorTime(1.0, 2.0, 4.0f, 50.0), 1.0, 2.0, 0.0, 8.0f, 8.0f, 0.0f, 50.0);
    // Taken from another accuracy through its radius (sqrt(10)): equal variances, no covariance.
    expectValues(MercatorTime(point, AccuracyTime(8.0f, 2.0f, 1.0f, 60.0)), 1.0, 2.0, 0.0, 5.0f, 5.0f, 0.0f,
                 60.0);

    const MercatorTime full(1.0, 2.0, 3.0, 8.0f, 2.0f, 1.0f, 70.0);
    expectValues(full, 1.0, 2.0, 3.0, 8.0f, 2.0f, 1.0f, 70.0);
    expectValues(MercatorTime::clone(full), 1.0, 2.0, 3.0, 8.0f, 2.0f, 1.0f, 70.0);

    // Radii follow the current property's factor.
    Current::real_to_map_scf.store(2.0f);
    // The factor enters squared: 4 * 2 = 8 map units, and 8 * 8 / 2 = 32, four times the value at
    // factor 1.
    expectValues(MercatorTime(1.0, 2.0, 4.0f), 1.0, 2.0, 0.0, 32.0f, 32.0f, 0.0f, 0.0);
}

TEST_F(MercatorTimeTest, SharedClonesAreInitMercatorTime) {
    const MercatorTime value(1.0, 2.0, 3.0, 8.0f, 2.0f, 1.0f, 70.0);
    EXPECT_EQ(MercatorTime::clone(std::shared_ptr<const IMercatorTime>()), nullptr);
    const std::shared_ptr<MercatorTime> clones[] = {
        MercatorTime::clone(std::make_shared<MercatorTime>(value)), MercatorTime::clonePtr(value)};
    for (const auto& clone : clones) {
        ASSERT_NE(clone, nullptr);
        // The static type is only MercatorTime, so the cast is what shows that both ways of
        // cloning create the derived type.
        EXPECT_NE(dynamic_cast<InitMercatorTime*>(clone.get()), nullptr);
        expectValues(*clone, 1.0, 2.0, 3.0, 8.0f, 2.0f, 1.0f, 70.0);
    }
}

TEST_F(MercatorTimeTest, Arithmetic) {
    const MercatorTime a(6.0, 8.0, 3.0f, 100.0);  // radius 3: variances 4.5
    const MercatorTime b(2.0, 4.0, 5.0f, 40.0);   // radius 5: variances 12.5
    // Coordinates and timestamps are combined value by value, but accuracies are not added: the
    // larger radius wins, so 3 and 5 give 5 in either order. A plain number as operand leaves the
    // radius at 3.
    const struct {
        MercatorTime result;
        double x, y;
        float radius;
        double timestamp;
    } cases[] = {
        {a + b, 8.0, 12.0, 5.0f, 140.0},    {a - b, 4.0, 4.0, 5.0f, 60.0},
        {b - a, -4.0, -4.0, 5.0f, -60.0},   {a * b, 12.0, 32.0, 5.0f, 4000.0},
        {a * 2.0, 12.0, 16.0, 3.0f, 200.0}, {a / 2.0, 3.0, 4.0, 3.0f, 50.0},
        {a / 4, 1.5, 2.0, 3.0f, 25.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.getX(), c.x);
        EXPECT_EQ(c.result.getY(), c.y);
        EXPECT_FLOAT_EQ(c.result.getAccuracy(), c.radius);
        EXPECT_EQ(c.result.getVarX(), c.result.getVarY());
        EXPECT_EQ(c.result.getCovXY(), 0.0f);
        EXPECT_EQ(c.result.getZ(), 0.0);
        EXPECT_EQ(c.result.getTimestamp(), c.timestamp);
    }

    // The compound operators keep the left side's z, here 7, where the binary ones return z 0. The
    // radius of sum is sqrt(1 + 3) = 2, so b's 5 replaces it: 25 / 2 = 12.5, with the covariance
    // cleared.
    MercatorTime sum(1.0, 1.0, 7.0, 1.0f, 3.0f, 0.5f, 10.0);
    sum += b;
    expectValues(sum, 3.0, 5.0, 7.0, 12.5f, 12.5f, 0.0f, 50.0);
    sum -= MercatorTime(1.0, 1.0, 9.0f, 10.0);
    expectValues(sum, 2.0, 4.0, 7.0, 40.5f, 40.5f, 0.0f, 40.0);
    // Dividing by a number leaves the accuracy alone, so the unequal variances and the covariance
    // survive.
    MercatorTime divided(8.0, 4.0, 5.0, 8.0f, 2.0f, 1.0f, 100.0);
    divided /= 4;
    expectValues(divided, 2.0, 1.0, 5.0, 8.0f, 2.0f, 1.0f, 25.0);

    // Division by zero follows double arithmetic.
    const MercatorTime byZero = a / 0;
    EXPECT_TRUE(std::isinf(byZero.getX()));
    EXPECT_TRUE(std::isinf(byZero.getTimestamp()));
}

TEST_F(MercatorTimeTest, JsonTextNeverShowsZAndReadingKeepsIt) {
    const MercatorTime value(1.5, -2.0, 3.0, 0.1f, 2.0f, -1.0f, 1000.0);
    const std::string json = value.serialize();
    EXPECT_EQ(json,
              R"({"x":1.5,"y":-2.0,"varX":0.10000000149011612,"varY":2.0,"covXY":-1.0,"timestamp":1000.0})");
    MercatorTime read(0.0, 0.0, 9.0, 0.0f, 0.0f, 0.0f, 0.0);
    ASSERT_TRUE(read.deserialize(json));
    expectValues(read, 1.5, -2.0, 9.0, 0.1f, 2.0f, -1.0f, 1000.0);
    // Exact on purpose: the text holds the float 0.1 widened to double, and narrowing it again
    // must give the same float.
    EXPECT_EQ(read.getVarX(), 0.1f);

    for (const char* text : {R"({"x":1,"y":2,"varX":1,"varY":1,"covXY":1})",
                             R"({"x":1,"y":2,"varX":1,"varY":1,"covXY":1,"timestamp":"1"})",
                             R"({"y":2,"varX":1,"varY":1,"covXY":1,"timestamp":1})"}) {
        // A reader that stored members as it went would leave a 1 or a 2 among the sevens.
        MercatorTime unchanged(7.0, 7.0, 7.0, 7.0f, 7.0f, 7.0f, 7.0);
        EXPECT_FALSE(unchanged.deserialize(text)) << text;
        expectValues(unchanged, 7.0, 7.0, 7.0, 7.0f, 7.0f, 7.0f, 7.0);
    }
    // NaN has no JSON form, so writing fails with an empty text.
    EXPECT_EQ(MercatorTime(std::numeric_limits<double>::quiet_NaN(), 0.0).serialize(), "");
}

TEST_F(MercatorTimeTest, BuilderAndTheConversionOfAFix) {
    MercatorTime::Builder onlyPoint;
    // The builder takes over the point's z, unlike the constructor from a Mercator and a radius,
    // which leaves it at 0. What is not set stays 0.
    onlyPoint.setMercator(Mercator(1.0, 2.0, 3.0));
    expectValues(onlyPoint.build(), 1.0, 2.0, 3.0, 0.0f, 0.0f, 0.0f, 0.0);

    // A fix at 60 degrees of latitude: real-to-map factor 2, so a radius of 3 gives variances of 18,
    // whatever the current property's factor.
    Current::real_to_map_scf.store(5.0f);
    const LatLng fix(60.0, 10.0);
    // The factor comes from the latitude, 1 / cos(60) = 2, so 3 * 2 = 6 and 36 / 2 = 18. The
    // stored factor of 5 would have given 112.5.
    const MercatorTime timed = MapCalc::toMercatorTime(fix, 3.0f, 1234.5);
    const Mercator expected = MapCalc::toMercator(fix);
    EXPECT_EQ(timed.getX(), expected.getX());
    EXPECT_EQ(timed.getY(), expected.getY());
    EXPECT_EQ(timed.getZ(), 0.0);
    EXPECT_FLOAT_EQ(timed.getVarX(), 18.0f);
    EXPECT_FLOAT_EQ(timed.getVarY(), 18.0f);
    EXPECT_EQ(timed.getCovXY(), 0.0f);
    EXPECT_EQ(timed.getTimestamp(), 1234.5);
}

}  // namespace
}  // namespace VelnoraCpp
