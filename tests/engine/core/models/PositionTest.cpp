/*
 * Exercises Position, which joins zone identifiers, a map point, an accuracy and a timestamp,
 * together with PositionWeight, which adds a weight, and PositionVector, a list of shared
 * positions. Tables of constructor calls show which forms take over z and which turn an accuracy
 * into equal variances. The JSON tests show that z is left out of the text, that a failed read
 * leaves a single position untouched, and that a list skips elements it cannot read. Radii are
 * converted with the factor held in Current, so the fixture resets it before and after each test.
 */
#include "engine/core/models/Position.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Current.h"
#include "engine/core/models/AccuracyTime.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/PositionVector.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/Zone.h"
#include "engine/geometry/models/positioning-models/MapCalc.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

// The text of the position built in the first test. It carries no z and no weight, which later
// tests use both as a list element and as an input that PositionWeight must refuse.
constexpr const char* kExampleJson =
    R"({"pId":10,"bId":20,"fId":30,"x":1.0,"y":2.0,"varX":4.0,"varY":4.0,"covXY":0.0,"timestamp":1000.0})";

// Expected variances are worked out at the factor in force after a reset. One test stores 5 there,
// and without the reset that value would reach the tests that run later.
class PositionTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::reset(); }
    void TearDown() override { Current::reset(); }
};

// An aggregate, so that a table row can spell out all ten values in braces. It holds z as well,
// since z cannot be checked through the JSON text.
struct Expected {
    int32_t p, b, f;
    double x, y, z;
    float varX, varY, covXY;
    double timestamp;
};

// Takes the interface so that it serves both Position and PositionWeight. Variances get a small
// float tolerance because many of them are computed from a radius; everything else is compared
// exactly.
void expectPosition(const IPosition& position, const Expected& e) {
    EXPECT_EQ(position.getPropertyId(), e.p);
    EXPECT_EQ(position.getBuildingId(), e.b);
    EXPECT_EQ(position.getFloorId(), e.f);
    EXPECT_EQ(position.getX(), e.x);
    EXPECT_EQ(position.getY(), e.y);
    EXPECT_EQ(position.getZ(), e.z);
    EXPECT_FLOAT_EQ(position.getVarX(), e.varX);
    EXPECT_FLOAT_EQ(position.getVarY(), e.varY);
    EXPECT_EQ(position.getCovXY(), e.covXY);
    EXPECT_EQ(position.getTimestamp(), e.timestamp);
}

TEST_F(PositionTest, ExampleJsonTextReadsBackEqualAndKeepsZ) {
    const Position position(10, 20, 30, 1.0, 2.0, 5.0, 4.0f, 4.0f, 0.0f, 1000.0);
    EXPECT_EQ(position.serialize(), kExampleJson);
    Position read;
    // Set before reading, so that the 7 found afterwards shows that the reader leaves z alone
    // rather than clearing it to 0.
    read.setZ(7.0);
    ASSERT_TRUE(read.deserialize(kExampleJson));
    expectPosition(read, {10, 20, 30, 1.0, 2.0, 7.0, 4.0f, 4.0f, 0.0f, 1000.0});
    EXPECT_EQ(
        Position().serialize(),
        R"({"pId":-1,"bId":-1,"fId":-1,"x":0.0,"y":0.0,"varX":0.0,"varY":0.0,"covXY":0.0,"timestamp":0.0})");
}

TEST_F(PositionTest, ReaderRejectsMissingOrMistypedMembersAndKeepsThePosition) {
    // In order: no timestamp, no floor, a fractional floor, a string for y, a variance that fits a
    // double but is beyond the float range (about 3.4e38), and an array in place of an object.
    const char* texts[] = {
        R"({"pId":10,"bId":20,"fId":30,"x":1,"y":2,"varX":4,"varY":4,"covXY":0})",
        R"({"pId":10,"bId":20,"x":1,"y":2,"varX":4,"varY":4,"covXY":0,"timestamp":1})",
        R"({"pId":10,"bId":20,"fId":30.5,"x":1,"y":2,"varX":4,"varY":4,"covXY":0,"timestamp":1})",
        R"({"pId":10,"bId":20,"fId":30,"x":1,"y":"2","varX":4,"varY":4,"covXY":0,"timestamp":1})",
        R"({"pId":10,"bId":20,"fId":30,"x":1,"y":2,"varX":4,"varY":-1e40,"covXY":0,"timestamp":1})",
        R"([10,20,30])",
    };
    for (const char* text : texts) {
        // The ten start values all differ, so both a partial write and a mix-up of two members
        // would show.
        Position position(1, 2, 3, 4.0, 5.0, 6.0, 7.0f, 8.0f, 9.0f, 10.0);
        EXPECT_FALSE(position.deserialize(text)) << text;
        expectPosition(position, {1, 2, 3, 4.0, 5.0, 6.0, 7.0f, 8.0f, 9.0f, 10.0});
    }
}

TEST_F(PositionTest, ConstructorsTable) {
    const Zone zone(1, 2, 3);
    const Mercator point(4.0, 5.0, 3.0);
    const MercatorZone mercatorZone(1, 2, 3, 4.0, 5.0, 3.0);
    const AccuracyTime skewed(8.0f, 2.0f, 1.0f, 60.0);  // radius sqrt(10): variances 5 each
    const MercatorTime timed(4.0, 5.0, 3.0, 8.0f, 2.0f, 1.0f, 60.0);
    // A radius of 2 real metres at factor 1 gives variances of 2.
    const struct {
        Position position;
        Expected expected;
    } cases[] = {
        {Position(), {-1, -1, -1, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0}},
        {Position(1, 2, 3, 4.0, 5.0, 2.0f, 9.0), {1, 2, 3, 4.0, 5.0, 0.0, 2.0f, 2.0f, 0.0f, 9.0}},
        {Position(1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 9.0), {1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 2.0f, 0.0f, 9.0}},
        {Position(zone, 4.0, 5.0, 2.0f, 9.0), {1, 2, 3, 4.0, 5.0, 0.0, 2.0f, 2.0f, 0.0f, 9.0}},
        {Position(zone, 4.0, 5.0, 3.0, 2.0f, 9.0), {1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 2.0f, 0.0f, 9.0}},
        {Position(zone, point, 2.0f, 9.0), {1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 2.0f, 0.0f, 9.0}},
        {Position(zone, point, skewed), {1, 2, 3, 4.0, 5.0, 3.0, 5.0f, 5.0f, 0.0f, 60.0}},
        {Position(mercatorZone, skewed), {1, 2, 3, 4.0, 5.0, 3.0, 5.0f, 5.0f, 0.0f, 60.0}},
        {Position(mercatorZone, 2.0f, 9.0), {1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 2.0f, 0.0f, 9.0}},
        {Position(zone, timed), {1, 2, 3, 4.0, 5.0, 3.0, 5.0f, 5.0f, 0.0f, 60.0}},
        {Position(1, 2, 3, timed), {1, 2, 3, 4.0, 5.0, 3.0, 5.0f, 5.0f, 0.0f, 60.0}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Adds the row index to a failure message; the checks sit in a shared helper, whose own
        // line would not tell the rows apart.
        SCOPED_TRACE(i);
        expectPosition(cases[i].position, cases[i].expected);
    }
}

// Cloning differs from the constructors that take an accuracy: 8, 2 and 1 come through as they are
// instead of becoming 5, 5 and 0. This holds for the copy by value, the shared copy of a reference
// and the shared copy of a pointer; a null pointer gives null.
TEST_F(PositionTest, CloneKeepsTheAccuracyUnconverted) {
    const Position position(1, 2, 3, 4.0, 5.0, 6.0, 8.0f, 2.0f, 1.0f, 7.0);
    const Expected same{1, 2, 3, 4.0, 5.0, 6.0, 8.0f, 2.0f, 1.0f, 7.0};
    expectPosition(Position::clone(position), same);
    expectPosition(*Position::clonePtr(position), same);
    expectPosition(*Position::clone(std::make_shared<const Position>(position)), same);
    EXPECT_EQ(Position::clone(std::shared_ptr<const IPosition>()), nullptr);
}

TEST_F(PositionTest, BuilderAndTheConversionOfAFix) {
    Position::Builder builder;
    builder.setPropertyId(1).setBuildingId(2).setFloorId(3).setMercator(Mercator(4.0, 5.0, 6.0));
    // Unlike the constructors, this setter keeps the unequal variances and the covariance.
    builder.setAccuracy(AccuracyTime(8.0f, 2.0f, 1.0f, 0.0)).setTimestamp(9.0);
    const std::shared_ptr<Position> built = builder.buildPtr();
    // The builder hands out the object it is working on, not a copy. Later setter calls therefore
    // change a position that was already handed out.
    EXPECT_EQ(built, builder.buildPtr());
    expectPosition(*built, {1, 2, 3, 4.0, 5.0, 6.0, 8.0f, 2.0f, 1.0f, 9.0});
    // Seen through the pointer obtained earlier: a radius of 2 becomes variances of 2 * 2 / 2 = 2
    // and clears the covariance, while the timestamp stays 9.
    builder.setAccuracy(2.0f);
    expectPosition(*built, {1, 2, 3, 4.0, 5.0, 6.0, 2.0f, 2.0f, 0.0f, 9.0});

    // A fix at 60 degrees of latitude: real-to-map factor 2 whatever the current property, so a radius of
    // 3 gives variances of 18.
    Current::real_to_map_scf.store(5.0f);
    const LatLng fix(60.0, 10.0);
    const std::shared_ptr<Position> position = MapCalc::toPosition(5, 6, 7, fix, 3.0f, 1234.5);
    ASSERT_NE(position, nullptr);
    const Mercator expected = MapCalc::toMercator(fix);
    // The conversion gives z 0. The variances are (3 * 2) squared and halved; the stored factor of
    // 5 would have led to 112.5.
    expectPosition(*position, {5, 6, 7, expected.getX(), expected.getY(), 0.0, 18.0f, 18.0f, 0.0f, 1234.5});
}

TEST_F(PositionTest, SharedFromThisOfASharedPositionAndUnsharedCopies) {
    const auto shared = std::make_shared<Position>(1, 2, 3, 4.0, 5.0, 1.0f, 6.0);
    EXPECT_EQ(shared->shared_from_this(), shared);
    const std::shared_ptr<const Position> constShared = shared;
    EXPECT_EQ(constShared->shared_from_this(), shared);
    // Copying a position does not copy its link to the owning shared pointer. The copy lives on
    // the stack with no owner, so asking it for one throws.
    Position copy(*shared);
    EXPECT_THROW(copy.shared_from_this(), std::bad_weak_ptr);
    const auto weighted = std::make_shared<PositionWeight>();
    // The qualified call goes through the IMercatorZone base, so the addresses are compared as
    // that base; a pointer to the whole object need not have the same address.
    EXPECT_EQ(weighted->IMercatorZone::shared_from_this().get(), static_cast<IMercatorZone*>(weighted.get()));
}

// The binary operator returns a MercatorTime, so the identifiers are gone and z is 0. The compound
// operator works in place and keeps both. In either case the larger radius wins: 5 against 3 gives
// 25 / 2 = 12.5.
TEST_F(PositionTest, PositionArithmeticGivesTimedPoints) {
    const Position a(1, 2, 3, 6.0, 8.0, 2.0, 3.0f, 100.0);
    const Position b(1, 2, 3, 2.0, 4.0, 5.0f, 40.0);
    const MercatorTime sum = a + b;
    EXPECT_EQ(sum.getX(), 8.0);
    EXPECT_EQ(sum.getY(), 12.0);
    EXPECT_EQ(sum.getZ(), 0.0);
    EXPECT_FLOAT_EQ(sum.getAccuracy(), 5.0f);
    EXPECT_EQ(sum.getTimestamp(), 140.0);
    Position moved = a;
    moved -= b;
    expectPosition(moved, {1, 2, 3, 4.0, 4.0, 2.0, 12.5f, 12.5f, 0.0f, 60.0});
}

TEST_F(PositionTest, PositionWeightConstructorsSetZOnlyWhereGiven) {
    const Zone zone(1, 2, 3);
    const Mercator point(4.0, 5.0, 3.0);
    const MercatorZone mercatorZone(1, 2, 3, 4.0, 5.0, 3.0);
    const AccuracyTime skewed(8.0f, 2.0f, 1.0f, 60.0);
    const MercatorTime timed(4.0, 5.0, 3.0, 8.0f, 2.0f, 1.0f, 60.0);
    const Position position(1, 2, 3, 4.0, 5.0, 3.0, 8.0f, 2.0f, 1.0f, 60.0);
    // Here z survives only where it is passed as a number of its own. Rows built from a point, a
    // timed point, a MercatorZone or a Position end with z 0 although each source holds 3. The
    // accuracy follows the same rule as for Position, so 8 and 2 become 5 and 5 even when the
    // source is a whole Position.
    const struct {
        PositionWeight value;
        Expected expected;
        float weight;
    } cases[] = {
        {PositionWeight(), {-1, -1, -1, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0}, 0.0f},
        {PositionWeight(1, 2, 3, 4.0, 5.0, 2.0f, 9.0, 0.5f),
         {1, 2, 3, 4.0, 5.0, 0.0, 2.0f, 2.0f, 0.0f, 9.0},
         0.5f},
        {PositionWeight(1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 9.0, 0.5f),
         {1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 2.0f, 0.0f, 9.0},
         0.5f},
        {PositionWeight(1, 2, 3, timed, 0.5f), {1, 2, 3, 4.0, 5.0, 0.0, 5.0f, 5.0f, 0.0f, 60.0}, 0.5f},
        {PositionWeight(position, 0.5f), {1, 2, 3, 4.0, 5.0, 0.0, 5.0f, 5.0f, 0.0f, 60.0}, 0.5f},
        {PositionWeight(zone, 4.0, 5.0, 2.0f, 9.0, 0.5f),
         {1, 2, 3, 4.0, 5.0, 0.0, 2.0f, 2.0f, 0.0f, 9.0},
         0.5f},
        {PositionWeight(zone, 4.0, 5.0, 3.0, 2.0f, 9.0, 0.5f),
         {1, 2, 3, 4.0, 5.0, 3.0, 2.0f, 2.0f, 0.0f, 9.0},
         0.5f},
        {PositionWeight(zone, point, 2.0f, 9.0, 0.5f), {1, 2, 3, 4.0, 5.0, 0.0, 2.0f, 2.0f, 0.0f, 9.0}, 0.5f},
        {PositionWeight(zone, point, skewed, 0.5f), {1, 2, 3, 4.0, 5.0, 0.0, 5.0f, 5.0f, 0.0f, 60.0}, 0.5f},
        {PositionWeight(mercatorZone, skewed, 0.5f), {1, 2, 3, 4.0, 5.0, 0.0, 5.0f, 5.0f, 0.0f, 60.0}, 0.5f},
        {PositionWeight(zone, timed, 0.5f), {1, 2, 3, 4.0, 5.0, 0.0, 5.0f, 5.0f, 0.0f, 60.0}, 0.5f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        expectPosition(cases[i].value, cases[i].expected);
        EXPECT_EQ(cases[i].value.getWeight(), cases[i].weight);
    }
    // By contrast a Position keeps the point's z.
    EXPECT_EQ(Position(zone, point, 5.0f, 9.0).getZ(), 3.0);
}

TEST_F(PositionTest, PositionWeightJsonAndBuilder) {
    PositionWeight::Builder builder;
    builder.setPropertyId(10).setBuildingId(20).setFloorId(30).setX(1.0).setY(2.0);
    // Variances and covariance can also be set one by one, which involves no radius and no factor.
    // The chain can end in setWeight only because the setters before it return a builder that has
    // it.
    builder.setVarX(4.0f).setVarY(4.0f).setCovXY(0.0f).setTimestamp(1000.0).setWeight(0.1f);
    const std::shared_ptr<PositionWeight> weighted = builder.buildPtr();
    EXPECT_EQ(weighted, builder.buildPtr());
    const std::string json = weighted->serialize();
    // The weight is the last member: position size() - 1 is just in front of the closing brace of
    // the example text. The float 0.1 is written with the digits of its double value.
    EXPECT_EQ(json, std::string(kExampleJson)
                        .insert(std::string(kExampleJson).size() - 1, R"(,"weight":0.10000000149011612)"));

    PositionWeight read;
    read.setZ(7.0);
    // Whole numbers are accepted for the floating-point members, whereas the identifiers accept
    // nothing but integers.
    ASSERT_TRUE(read.deserialize(
        R"({"pId":10,"bId":20,"fId":30,"x":1,"y":2,"varX":4,"varY":4,"covXY":0,"timestamp":1000,"weight":0.1})"));
    expectPosition(read, {10, 20, 30, 1.0, 2.0, 7.0, 4.0f, 4.0f, 0.0f, 1000.0});
    EXPECT_EQ(read.getWeight(), 0.1f);

    // A weighted position needs its weight; without it nothing changes.
    PositionWeight unchanged;
    EXPECT_FALSE(unchanged.deserialize(kExampleJson));
    expectPosition(unchanged, {-1, -1, -1, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0});
}

TEST_F(PositionTest, PositionVectorReading) {
    const std::string element = kExampleJson;
    // One readable element is enough for success, and the others are dropped without a log line.
    // When nothing can be read the call fails and logs what it was given. The size in that line is
    // the length of the JSON array, so [1,2] reports 2 although no position was stored.
    const struct {
        std::string json;
        bool ok;
        size_t count;
        const char* log;  // the error line's fields, or null for no line
    } cases[] = {
        {"[]", false, 0, "IsObj: No, IsArray: Yes (size: 0)"},
        {"{}", false, 0, "IsObj: Yes, IsArray: No (size: 0)"},
        {"5", false, 0, "IsObj: No, IsArray: No (size: 0)"},
        {"[1," + element + "]", true, 1, nullptr},
        {"[" + element + "," + element + "]", true, 2, nullptr},
        // No element could be read: a failure, not an empty path.
        {"[1,2]", false, 0, "IsObj: No, IsArray: Yes (size: 2)"},
        {R"([{"pId":1}])", false, 0, "IsObj: No, IsArray: Yes (size: 1)"},
        {"[" + element + R"(,{"pId":"x"}])", true, 1, nullptr},
    };
    for (const auto& c : cases) {
        PositionVector vector;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(vector.deserialize(c.json), c.ok) << c.json;
        const std::string output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(vector.getPositions().size(), c.count) << c.json;
        if (c.log == nullptr) {
            EXPECT_EQ(output, "") << c.json;
        } else {
            EXPECT_EQ(output,
                      std::string("VELNORALib ERROR:    PositionVector: deserialize failed due to non-array "
                                  "or size zero json.\n") +
                          c.log + "\n")
                << c.json;
        }
    }
}

TEST_F(PositionTest, PositionVectorAppendsAndWritesEachPosition) {
    PositionVector vector;
    ASSERT_TRUE(vector.deserialize(std::string("[") + kExampleJson + "]"));
    // A second read adds to the list instead of replacing it, so the same text read twice gives
    // two positions.
    ASSERT_TRUE(vector.deserialize(std::string("[") + kExampleJson + "]"));
    ASSERT_EQ(vector.getPositions().size(), 2u);
    ::testing::internal::CaptureStdout();
    // The output is captured and dropped because an empty array logs an error. The failure must
    // leave the two stored positions in place.
    EXPECT_FALSE(vector.deserialize("[]"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(vector.getPositions().size(), 2u);

    // The accessor gives access to the live list and its shared objects, so this edit reaches the
    // written text. Floor 31 also tells the second position from the first after the round trip.
    vector.getPositions()[1]->setFloorId(31);
    vector.getPositions().push_back(nullptr);  // null entries are skipped when writing
    const std::string json = vector.serialize();
    EXPECT_EQ(json, std::string("[") + kExampleJson + "," + vector.getPositions()[1]->serialize() + "]");
    PositionVector read;
    ASSERT_TRUE(read.deserialize(json));
    // Two, not three: the null entry left no trace in the text, not even a JSON null.
    ASSERT_EQ(read.getPositions().size(), 2u);
    EXPECT_EQ(read.getPositions()[1]->getFloorId(), 31);
    EXPECT_EQ(PositionVector().serialize(), "[]");
}

}  // namespace
}  // namespace VelnoraCpp
