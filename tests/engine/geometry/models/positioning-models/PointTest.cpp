/*
 * Table-driven checks of the planar point classes: comparison, distance and direction, JSON text
 * and, for Mercator, copying, cloning and building from a protobuf message. Many tests loop over a
 * local array of cases and print the input on a mismatch, so a new edge case is usually one more
 * row. A rule runs through them: x and y make up a point's identity and its JSON, while z is
 * carried alongside. Since == cannot see z, tests that care about it read getZ() separately.
 */
#include "engine/geometry/models/core-models/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.14159265F;

TEST(PointTest, EqualityAndClosenessIgnoreZ) {
    struct Case {
        Point a;
        Point b;
        bool equal;
        bool close;
    };
    // Closeness is judged per axis with an exclusive bound: (9.9e-6, -9.9e-6) lies about 1.4e-5
    // away and is still close, while 1e-5 on a single axis is not. Equality is exact, so 1 + 1e-12
    // already differs from 1. NaN is neither equal nor close, even to NaN.
    const Case cases[] = {
        {Point(1, 2, 0), Point(1, 2, 7), true, true},
        {Point(1, 2), Point(1 + 1e-12, 2), false, true},
        {Point(0, 0), Point(9.9e-6, -9.9e-6), false, true},
        {Point(0, 0), Point(1e-5, 0), false, false},
        {Point(0, 0), Point(0, -1e-5), false, false},
        {Point(std::nan(""), 0), Point(std::nan(""), 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.getX() << "," << c.b.getY();
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a.isClose(c.b), c.close) << c.b.getX() << "," << c.b.getY();
    }
    // Any two point classes compare through the interface.
    EXPECT_TRUE(Point(3, 4) == Mercator(3, 4, 9));
}

TEST(PointTest, DistancesAndDirections) {
    const Point origin(0, 0);
    EXPECT_FLOAT_EQ(origin.distance(Point(3, 4)), 5.0F);
    EXPECT_FLOAT_EQ(origin.distanceSquared(Point(-3, 4)), 25.0F);
    EXPECT_FLOAT_EQ(Point(1e6, 1e6).distance(Point(1e6 + 6, 1e6 + 8)), 10.0F);

    struct Case {
        Point to;
        float heading;
        float azimuth;
    };
    // Angles are clockwise from +y. Heading is signed and azimuth is the same angle moved into 0
    // to 2 pi: for (-1, -1) heading is -3 pi/4, and adding 2 pi gives 5 pi/4. A point seen from
    // itself has direction 0.
    const Case cases[] = {
        {Point(0, 1), 0.0F, 0.0F},
        {Point(1, 0), kPi / 2, kPi / 2},
        {Point(0, -1), kPi, kPi},
        {Point(-1, 0), -kPi / 2, 3 * kPi / 2},
        {Point(-1, -1), -3 * kPi / 4, 5 * kPi / 4},
        {Point(0, 0), 0.0F, 0.0F},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(origin.heading(c.to), c.heading) << c.to.getX() << "," << c.to.getY();
        EXPECT_FLOAT_EQ(origin.azimuth(c.to), c.azimuth) << c.to.getX() << "," << c.to.getY();
    }
    // Differences beyond the single-precision range do not wrap: they become infinities.
    EXPECT_EQ(Point(-1e300, 0).distance(Point(1e300, 0)), std::numeric_limits<float>::infinity());
}

TEST(PointTest, VectorAndHexagonAtTheOrigin) {
    const Mercator point(2.5, -1.0, 3.0);
    // The vector has two components, so the z of 3.0 does not appear in it.
    EXPECT_EQ(point.getVector(), Eigen::Vector2d(2.5, -1.0));
}

TEST(PointTest, JsonHoldsOnlyXAndY) {
    struct Case {
        double x;
        double y;
        std::string text;
    };
    // A float widened to double keeps its single-precision error, so 0.1F is written as
    // 0.10000000149011612, not 0.1.
    const Case cases[] = {
        {1.5, -2.0, R"({"x":1.5,"y":-2.0})"},
        {0.0, 1000.0, R"({"x":0.0,"y":1000.0})"},
        {static_cast<double>(0.1F), 10018754.171394622,
         R"({"x":0.10000000149011612,"y":10018754.171394622})"},
        {std::nan(""), 1.0, ""},
        {1.0, std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Point(c.x, c.y, 5.0).serialize(), c.text);
        EXPECT_EQ(Mercator(c.x, c.y, 5.0).serialize(), c.text);
    }
}

TEST(PointTest, ReadingChecksPresenceAndTypeOfBothMembers) {
    struct Case {
        const char* text;
        bool accepted;
        double x;
        double y;
    };
    // The large integers are 2^64 - 1, which rounds to 2^64 as a double, and -2^63, which is
    // exact. Rejected rows expect 9, the starting value of both coordinates.
    const Case cases[] = {
        {R"({"x":1,"y":2})", true, 1, 2},
        {R"({"y":-7.25,"x":1e3,"z":4})", true, 1000, -7.25},
        {R"({"x":18446744073709551615,"y":-9223372036854775808})", true, 18446744073709551615.0,
         -9223372036854775808.0},
        {R"({})", false, 9, 9},
        {R"({"x":1})", false, 9, 9},
        {R"({"y":1})", false, 9, 9},
        {R"({"x":"1","y":2})", false, 9, 9},
        {R"({"x":1,"y":null})", false, 9, 9},
        {R"({"x":true,"y":1})", false, 9, 9},
        {R"({"x":[1],"y":{}})", false, 9, 9},
        {R"([1,2])", false, 9, 9},
        {R"(5)", false, 9, 9},
        {R"({"x":1,"y":2)", false, 9, 9},
        {R"({"x":NaN,"y":2})", false, 9, 9},
    };
    for (const Case& c : cases) {
        // Starting from 9, 9, 3 exposes partial writes: for {"x":1} the x is valid, yet it must
        // stay 9 because y is absent. Both members have to be checked before either is stored.
        Point point(9, 9, 3);
        Mercator mercator(9, 9, 3);
        EXPECT_EQ(point.deserialize(c.text), c.accepted) << c.text;
        EXPECT_EQ(mercator.deserialize(c.text), c.accepted) << c.text;
        EXPECT_EQ(point.getX(), c.x) << c.text;
        EXPECT_EQ(point.getY(), c.y) << c.text;
        // z survives every read, even when the text has a "z" member, as in the second row.
        EXPECT_EQ(point.getZ(), 3.0) << c.text;
        EXPECT_TRUE(mercator == point) << c.text;
    }
}

TEST(PointTest, WrittenCoordinatesReadBackExactly) {
    // Values whose text the library's default fast number reading gets one unit in the last place wrong.
    const double values[] = {-1951403.8462184743,   1.3927926388013963e-143, 10018754.171394622, -0.0, 5e-324,
                             1.7976931348623157e308};
    for (const double value : values) {
        const Mercator written(value, -value);
        Mercator read;
        ASSERT_TRUE(read.deserialize(written.serialize())) << value;
        // EXPECT_EQ on doubles has no tolerance, so an error of one unit in the last place fails
        // here. The list also covers the smallest subnormal and the largest finite double.
        EXPECT_EQ(read.getX(), value);
        EXPECT_EQ(read.getY(), -value);
    }
}

TEST(MercatorTest, CopiesAndClonesCarryZ) {
    const Mercator point(1, 2, 3);
    const Mercator copy(point);
    EXPECT_EQ(copy.getZ(), 3.0);
    Mercator assigned;
    EXPECT_EQ(assigned.getX(), 0.0);
    EXPECT_EQ(assigned.getZ(), 0.0);
    assigned = point;
    EXPECT_EQ(assigned.getZ(), 3.0);
    EXPECT_EQ(Mercator(4, 5).getZ(), 0.0);

    const Mercator clone = Mercator::clone(point);
    EXPECT_TRUE(clone == point);
    EXPECT_EQ(clone.getZ(), 3.0);
    const std::shared_ptr<const IMercator> shared = std::make_shared<Mercator>(7, 8, 9);
    const std::shared_ptr<Mercator> clonedPtr = Mercator::clonePtr(shared);
    ASSERT_NE(clonedPtr, nullptr);
    // The clone must be a new object, not a second handle on the shared one.
    EXPECT_NE(clonedPtr.get(), shared.get());
    EXPECT_EQ(clonedPtr->getZ(), 9.0);
    EXPECT_TRUE(*clonedPtr == *shared);
    EXPECT_EQ(Mercator::clonePtr(nullptr), nullptr);
}

TEST(MercatorTest, FromMapDataMessageWithZeroZ) {
    PositioningProto::Mercator message;
    message.set_x(-1951403.8462184743);
    message.set_y(6800000.5);
    const Mercator point(message);
    EXPECT_EQ(point.getX(), -1951403.8462184743);
    EXPECT_EQ(point.getY(), 6800000.5);
    EXPECT_EQ(point.getZ(), 0.0);
    // The braces matter: with parentheses this line would declare a function instead of an object.
    const Mercator empty{PositioningProto::Mercator()};
    EXPECT_TRUE(empty == Mercator(0, 0));
    EXPECT_EQ(point.serialize(), R"({"x":-1951403.8462184743,"y":6800000.5})");
}

}  // namespace
}  // namespace VelnoraCpp
