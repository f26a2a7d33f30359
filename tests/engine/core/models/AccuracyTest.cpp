/*
 * Checks how position uncertainty is stored, converted between real and map units, and carried
 * through JSON. A radius becomes two equal variances after scaling by a real-to-map factor, and
 * reading the radius back goes through the inverse factor. Calls without a factor take it from the
 * shared Current values, so the result depends on what those hold at the moment of the call. The
 * JSON tests pair serialize with deserialize and require a failed read to leave the object as it
 * was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/Accuracy.h"
#include "engine/core/models/AccuracyTime.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Timestamp.h"

namespace VelnoraCpp {
namespace {

// Every test starts and ends at the scale factors of no property (1.0 and 1.0).
class AccuracyTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::reset(); }
    void TearDown() override { Current::reset(); }

    // Both factors are stored together because setting uses one and reading uses the other. If
    // only real_to_map_scf became 2, a radius of 3 would be written as 6 on the map and read back
    // as 6.
    static void setScaleFactors(float realToMap) {
        Current::real_to_map_scf.store(realToMap);
        Current::map_to_real_scf.store(1.0f / realToMap);
    }
};

TEST_F(AccuracyTest, RadiusAndVariancesConvertWithTheGivenFactor) {
    AccuracyTime accuracy;
    // A non-zero start shows that setAccuracy clears the covariance as well as replacing the
    // variances.
    accuracy.setCovXY(7.0f);
    accuracy.setAccuracy(3.0f, 2.0f);
    // The scaled radius is 3 * 2 = 6, and each axis gets half its square: 36 / 2 = 18. The map
    // radius is then sqrt(18 + 18) = 6, and a factor of 0.5 turns it back into 3.
    EXPECT_EQ(accuracy.getVarX(), 18.0f);
    EXPECT_EQ(accuracy.getVarY(), 18.0f);
    EXPECT_EQ(accuracy.getCovXY(), 0.0f);
    EXPECT_EQ(accuracy.getMercatorAccuracy(), 6.0f);
    EXPECT_EQ(accuracy.getAccuracy(0.5f), 3.0f);

    const Accuracy five(5.0f, 1.0f);
    EXPECT_EQ(five.getVarX(), 12.5f);
    EXPECT_EQ(five.getVarY(), 12.5f);
    EXPECT_EQ(five.getCovXY(), 0.0f);

    // The covariance takes no part in the radius.
    AccuracyTime skewed(9.0f, 16.0f, 0.0f, 0.0);
    const float radius = skewed.getMercatorAccuracy();
    skewed.setCovXY(4.0f);
    EXPECT_EQ(skewed.getMercatorAccuracy(), radius);
    EXPECT_EQ(radius, 5.0f);
}

TEST_F(AccuracyTest, OneArgumentFormsFollowTheCurrentProperty) {
    // Before any property both factors are 1.0: a radius of 3 gives variances of 4.5.
    AccuracyTime accuracy;
    accuracy.setAccuracy(3.0f);
    EXPECT_EQ(accuracy.getVarX(), 4.5f);
    EXPECT_EQ(accuracy.getVarY(), 4.5f);
    EXPECT_FLOAT_EQ(accuracy.getAccuracy(), 3.0f);

    setScaleFactors(2.0f);
    accuracy.setAccuracy(3.0f);
    EXPECT_EQ(accuracy.getVarX(), 18.0f);
    EXPECT_EQ(accuracy.getAccuracy(), 3.0f);
    // The two-argument constructor with a double second argument takes a timestamp, not a factor:
    // 1000.0 comes back from getTimestamp, while the variances use the current factor 2.
    const AccuracyTime fromRadius(3.0f, 1000.0);
    EXPECT_EQ(fromRadius.getVarY(), 18.0f);
    EXPECT_EQ(fromRadius.getCovXY(), 0.0f);
    EXPECT_EQ(fromRadius.getTimestamp(), 1000.0);

    Current::reset();
    EXPECT_EQ(Current::real_to_map_scf.load(), 1.0f);
    EXPECT_EQ(Current::map_to_real_scf.load(), 1.0f);
    EXPECT_EQ(accuracy.getAccuracy(), 6.0f);  // same variances, now read at factor 1
}

TEST_F(AccuracyTest, CovarianceMatrices) {
    const AccuracyTime accuracy(18.0f, 8.0f, 2.0f, 0.0);
    Eigen::Matrix2f expectedF;
    // Unequal variances reveal swapped axes, and the covariance must fill both off-diagonal cells.
    expectedF << 18.0f, 2.0f, 2.0f, 8.0f;
    EXPECT_EQ(accuracy.getCovar_f(), expectedF);
    Eigen::Matrix2d expectedD;
    expectedD << 18.0, 2.0, 2.0, 8.0;
    EXPECT_EQ(accuracy.getCovar_d(), expectedD);
}

TEST_F(AccuracyTest, TimestampValue) {
    Timestamp timestamp(12.5);
    EXPECT_EQ(timestamp.getTimestamp(), 12.5);
    Timestamp copy = timestamp;
    timestamp.setTimestamp(3.0);
    EXPECT_EQ(copy.getTimestamp(), 12.5);
    EXPECT_EQ(timestamp.getTimestamp(), 3.0);
}

TEST_F(AccuracyTest, AccuracyTimeJsonTexts) {
    const struct {
        AccuracyTime value;
        std::string json;
    } cases[] = {
        {AccuracyTime(), R"({"varX":0.0,"varY":0.0,"covXY":0.0,"timestamp":0.0})"},
        {AccuracyTime(0.1f, 4.0f, -1.5f, 1000.25),
         R"({"varX":0.10000000149011612,"varY":4.0,"covXY":-1.5,"timestamp":1000.25})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.serialize(), c.json);
        // Starting from nines makes a member that the reader skipped differ from the expected
        // value.
        AccuracyTime read(9.0f, 9.0f, 9.0f, 9.0);
        ASSERT_TRUE(read.deserialize(c.json)) << c.json;
        EXPECT_EQ(read.getVarX(), c.value.getVarX());
        EXPECT_EQ(read.getVarY(), c.value.getVarY());
        EXPECT_EQ(read.getCovXY(), c.value.getCovXY());
        EXPECT_EQ(read.getTimestamp(), c.value.getTimestamp());
    }
}

TEST_F(AccuracyTest, AccuracyTimeReaderRejectsMissingOrMistypedMembersAndKeepsTheValue) {
    // Several texts have readable members before the bad one. With the timestamp absent, varX
    // could be read as 1, yet the object must still hold 2, so nothing may be stored until all
    // four members have passed.
    const char* texts[] = {
        R"({"varY":1,"covXY":1,"timestamp":1})",
        R"({"varX":"1","varY":1,"covXY":1,"timestamp":1})",
        R"({"varX":1,"varY":null,"covXY":1,"timestamp":1})",
        R"({"varX":1,"varY":1,"covXY":true,"timestamp":1})",
        R"({"varX":1,"varY":1,"covXY":1})",
        R"({"varX":1,"varY":1,"covXY":1,"timestamp":[1]})",
        R"({"varX":1e39,"varY":1,"covXY":1,"timestamp":1})",  // beyond single precision
        R"([1,1,1,1])",
        R"(5)",
        R"()",
        R"({"varX":1,)",
    };
    for (const char* text : texts) {
        AccuracyTime value(2.0f, 3.0f, 4.0f, 5.0);
        EXPECT_FALSE(value.deserialize(text)) << text;
        EXPECT_EQ(value.getVarX(), 2.0f) << text;
        EXPECT_EQ(value.getVarY(), 3.0f) << text;
        EXPECT_EQ(value.getCovXY(), 4.0f) << text;
        EXPECT_EQ(value.getTimestamp(), 5.0) << text;
    }
}

TEST_F(AccuracyTest, NonFiniteValuesAreNotWrittenAsJson) {
    // JSON has no notation for NaN or infinity, so one such member empties the whole text, in a
    // float as well as in the double timestamp.
    EXPECT_EQ(AccuracyTime(std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.0).serialize(), "");
    EXPECT_EQ(AccuracyTime(1.0f, 1.0f, 0.0f, std::numeric_limits<double>::infinity()).serialize(), "");
}

TEST_F(AccuracyTest, PointAccuracyJsonLeavesZAlone) {
    // The five-argument form has no z and leaves it at 0.0; the six-argument form below takes z
    // third.
    const PointAccuracy value(1.0, 2.0, 3.0f, 4.0f, 5.0f);
    EXPECT_EQ(value.getZ(), 0.0);
    const std::string json = value.serialize();
    EXPECT_EQ(json, R"({"x":1.0,"y":2.0,"varX":3.0,"varY":4.0,"covXY":5.0})");
    PointAccuracy read(0.0, 0.0, 7.0, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(read.deserialize(json));
    EXPECT_EQ(read.getZ(), 7.0);
    EXPECT_EQ(read.serialize(), json);

    const PointAccuracy withZ(1.0, 2.0, 3.0, 4.0f, 5.0f, 6.0f);
    for (const PointAccuracy& copy : {PointAccuracy::clone(withZ), *PointAccuracy::clonePtr(withZ)}) {
        // z is compared on its own because the JSON text does not contain it, so equal texts would
        // not show that a clone lost it.
        EXPECT_EQ(copy.getZ(), 3.0);
        EXPECT_EQ(copy.getCovXY(), 6.0f);
        EXPECT_EQ(copy.serialize(), withZ.serialize());
    }

    for (const char* text :
         {R"({"x":1,"varX":3,"varY":4,"covXY":5})", R"({"x":1,"y":2,"varX":3,"varY":4,"covXY":"5"})"}) {
        PointAccuracy unchanged(9.0, 9.0, 9.0f, 9.0f, 9.0f);
        EXPECT_FALSE(unchanged.deserialize(text)) << text;
        EXPECT_EQ(unchanged.serialize(), PointAccuracy(9.0, 9.0, 9.0f, 9.0f, 9.0f).serialize()) << text;
    }
}

}  // namespace
}  // namespace VelnoraCpp
