/*
 * Checks the planar helpers of MathCalc against small shapes whose results can be worked out by
 * hand: distances, headings, polygon tests, segment tests and the collection of distinct segments.
 * Inputs are double coordinates, while many results are compared in float precision. Most polygons
 * are passed as rings that repeat their first vertex, since the area sum adds no closing edge of
 * its own. The tests are independent and share only a constant and the unit square.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {
namespace {

constexpr float kPi = 3.1415927f;

// Counter-clockwise, with the first vertex repeated so that five points give four edges. The
// winding test relies on this order.
std::vector<Mercator> closedUnitSquare() {
    return {Mercator(0, 0), Mercator(1, 0), Mercator(1, 1), Mercator(0, 1), Mercator(0, 0)};
}

TEST(MathCalcGeometryTest, DistancesInDoublePrecision) {
    // The differences 3 and 4 give 9 + 16 = 25 and a root of 5, which a float holds exactly, so
    // plain equality works.
    EXPECT_EQ(MathCalc::distance(Point(1, 1), Point(4, 5)), 5.0f);
    EXPECT_EQ(MathCalc::distanceSquared(Point(1, 1), Point(4, 5)), 25.0f);
    // Far from the origin the differences keep their double precision.
    EXPECT_FLOAT_EQ(MathCalc::distance(Point(1e7, 2e7), Point(1e7 + 0.125, 2e7)), 0.125f);
    EXPECT_TRUE(MathCalc::areClose(Point(0, 0), Point(0.05, 0), 0.1f));
    // The bound is exclusive. As a double 0.1 is slightly below 0.1f, so this result depends on
    // the distance being compared in float precision.
    EXPECT_FALSE(MathCalc::areClose(Point(0, 0), Point(0.1, 0), 0.1f));
}

TEST(MathCalcGeometryTest, HeadingsAndTurns) {
    struct Case {
        double x, y;
        float heading;
    };
    // Headings start at north, the positive y axis, and grow clockwise: east is kPi / 2, west -kPi
    // / 2. South is kPi, not -kPi, and coinciding points give 0.
    const Case cases[] = {{0, 0, 0}, {5, 0, kPi / 2}, {0, -5, kPi}, {0, 5, 0}, {-5, 0, -kPi / 2}};
    for (const Case& c : cases) {
        EXPECT_NEAR(MathCalc::heading(Point(0, 0), Point(c.x, c.y)), c.heading, 1e-6) << c.x << "," << c.y;
    }
    // A direction almost exactly along an axis is taken just on its positive side.
    EXPECT_EQ(MathCalc::heading(Point(0, 0), Point(5, 1e-7)), MathCalc::heading(Point(0, 0), Point(5, 1e-6)));
    // Just west of south the heading would be close to -kPi. Taking it on the positive side keeps
    // it close to kPi, so noise in x does not flip the sign.
    EXPECT_EQ(MathCalc::heading(Point(0, 0), Point(-1e-7, -5)),
              MathCalc::heading(Point(0, 0), Point(1e-6, -5)));

    const Point a(0, 0), b(0, 10), straight(0, 20), right(10, 10), left(-10, 10);
    EXPECT_FLOAT_EQ(MathCalc::headingChange(a, b, straight, true), 0.0f);
    // The last argument asks for a signed turn: right is positive, left negative. From a to b the
    // heading is 0 and from b to right it is kPi / 2, so the change is kPi / 2. With false only
    // the size remains.
    EXPECT_FLOAT_EQ(MathCalc::headingChange(a, b, right, true), kPi / 2);
    EXPECT_FLOAT_EQ(MathCalc::headingChange(a, b, right, false), kPi / 2);
    EXPECT_FLOAT_EQ(MathCalc::headingChange(a, b, left, true), -kPi / 2);
    EXPECT_FLOAT_EQ(MathCalc::headingChange(a, b, left, false), kPi / 2);
}

// Only crossings strictly left of the point count: of the unit square the right and top edges are
// inside, the left and bottom edges outside.
TEST(MathCalcGeometryTest, PointInPolygonOfTheUnitSquare) {
    struct Case {
        double x, y;
        bool inside;
    };
    // For (1, 0.5) only the left edge lies strictly left: one crossing, so inside. For (0, 0.5)
    // there is none, so outside. The left edge counts at its upper end but not at its lower one,
    // which separates (0.5, 1) from (0.5, 0).
    const Case cases[] = {{0.5, 0.5, true}, {1.5, 0.5, false}, {1, 0.5, true},     {0.5, 1, true},
                          {0, 0.5, false},  {0.5, 0, false},   {-0.5, 0.5, false}, {0.5, 1.5, false}};
    const std::vector<Mercator> square = closedUnitSquare();
    for (const Case& c : cases) {
        EXPECT_EQ(MathCalc::pointInPolygon(Point(c.x, c.y), square), c.inside) << c.x << "," << c.y;
    }
    // Without an edge there is nothing to cross, so zero or one vertex must give false.
    EXPECT_FALSE(MathCalc::pointInPolygon(Point(0, 0), {}));
    EXPECT_FALSE(MathCalc::pointInPolygon(Point(0, 0), {Mercator(0, 0)}));
}

TEST(MathCalcGeometryTest, AreaAndWinding) {
    std::vector<Mercator> square = closedUnitSquare();
    // Half the sum of x1 * y2 - x2 * y1 over neighbouring vertices: 0 + 1 + 1 + 0 = 2 gives 1. The
    // open ring below gives -1 + 2 + 2 = 3, hence 1.5.
    EXPECT_FLOAT_EQ(MathCalc::polygonArea(square), 1.0f);
    EXPECT_FALSE(MathCalc::isPolygonClockwise(square));
    // Reversing the ring flips the sign of that sum and so the winding, while the area stays
    // positive.
    std::reverse(square.begin(), square.end());
    EXPECT_TRUE(MathCalc::isPolygonClockwise(square));
    EXPECT_FLOAT_EQ(MathCalc::polygonArea(square), 1.0f);
    // The closing edge is never added.
    EXPECT_FLOAT_EQ(MathCalc::polygonArea({Mercator(1, 1), Mercator(2, 1), Mercator(2, 2), Mercator(1, 2)}),
                    1.5f);
    EXPECT_EQ(MathCalc::polygonArea({}), 0.0f);
    EXPECT_FALSE(MathCalc::isPolygonClockwise({}));
}

TEST(MathCalcGeometryTest, SegmentTests) {
    EXPECT_EQ(MathCalc::orientation(Point(0, 0), Point(1, 1), Point(2, 2)), 0);
    EXPECT_EQ(MathCalc::orientation(Point(0, 0), Point(0, 1), Point(1, 1)), 1);  // clockwise
    EXPECT_EQ(MathCalc::orientation(Point(0, 0), Point(1, 0), Point(1, 1)), 2);  // counter-clockwise
    // The tested point is the middle argument. (1, 3) fails because its y is outside the range 0
    // to 2 of the ends.
    EXPECT_TRUE(MathCalc::onSegment(Point(0, 0), Point(1, 1), Point(2, 2)));
    EXPECT_FALSE(MathCalc::onSegment(Point(0, 0), Point(1, 3), Point(2, 2)));
    struct Case {
        Point p1, q1, p2, q2;
        bool meet;
    };
    // In the colinear rows each orientation is 0, so only the positions along the line decide: 2
    // lies beyond 0 to 1, but 1 lies within 0 to 2.
    const Case cases[] = {
        {Point(0, 0), Point(2, 2), Point(0, 2), Point(2, 0), true},   // crossing
        {Point(0, 0), Point(1, 1), Point(1, 1), Point(2, 0), true},   // touching at an end point
        {Point(0, 0), Point(1, 0), Point(2, 0), Point(3, 0), false},  // colinear, apart
        {Point(0, 0), Point(2, 0), Point(1, 0), Point(3, 0), true},   // colinear, overlapping
        {Point(0, 0), Point(2, 0), Point(1, 1), Point(1, 3), false},  // apart
        {Point(0, 0), Point(2, 0), Point(1, 0), Point(1, 3), true},   // T
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathCalc::doIntersect(c.p1, c.q1, c.p2, c.q2), c.meet);
        // Swapping the segments must not change the answer; in the T row the touching end then
        // belongs to the first segment.
        EXPECT_EQ(MathCalc::doIntersect(c.p2, c.q2, c.p1, c.q1), c.meet);
    }
}

TEST(MathCalcGeometryTest, PointAgainstLineAndSegment) {
    // Left of the direction from the second to the third argument is 1, right is -1.
    EXPECT_EQ(MathCalc::pointRelatively2Line(Point(0, 1), Point(0, 0), Point(1, 0)), 1);
    EXPECT_EQ(MathCalc::pointRelatively2Line(Point(0, -1), Point(0, 0), Point(1, 0)), -1);
    // The tolerance is fixed: 1e-6 off a 100 m line is 1e-4 in the cross product, not on the line.
    EXPECT_EQ(MathCalc::pointRelatively2Line(Point(50, 1e-6), Point(0, 0), Point(100, 0)), 1);
    // The same offset over a length of 1 gives a cross product of only 1e-6, which counts as on
    // the line.
    EXPECT_EQ(MathCalc::pointRelatively2Line(Point(0.5, 1e-6), Point(0, 0), Point(1, 0)), 0);
    struct Case {
        Point p, a, b;
        float tolerance;
        bool on;
    };
    // The tolerance is not a plain distance: (0.05, 0) is accepted at 0 for being near an end,
    // while (1, 1.00002) is rejected at 1 on a slanted segment.
    const Case cases[] = {
        {Point(0.05, 0), Point(0, 0), Point(10, 10), 0.0f, true},  // near an end point
        {Point(0, 5), Point(0, 0), Point(0, 10), 1e-9f, true},     // vertical segment
        {Point(0.01, 5), Point(0, 0), Point(0, 10), 1e-3f, false},
        {Point(0, 11), Point(0, 0), Point(0, 10), 1.0f, false},
        {Point(1, 1), Point(0, 0), Point(2, 2), 0.0f, true},
        {Point(1, 1.00002), Point(0, 0), Point(2, 2), 1.0f, false},
        {Point(3, 3), Point(0, 0), Point(2, 2), 1.0f, false},
        {Point(5, 5), Point(1, 1), Point(1, 1), 1.0f, false},  // zero-length segment
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathCalc::isPointOnLineSegment(c.p, c.a, c.b, c.tolerance), c.on)
            << c.p.getX() << "," << c.p.getY();
    }
}

TEST(MathCalcGeometryTest, DistancesToOutlines) {
    EXPECT_FLOAT_EQ(MathCalc::distFromPointToLineSegment(Point(5, 3), Point(0, 0), Point(10, 0)), 3.0f);
    // The perpendicular foot at x = 13 is past the end, so the distance runs to (10, 0): sides 3
    // and 4 give 5.
    EXPECT_FLOAT_EQ(MathCalc::distFromPointToLineSegment(Point(13, 4), Point(0, 0), Point(10, 0)), 5.0f);
    EXPECT_FLOAT_EQ(MathCalc::distFromPointToPolygon(Point(0.5, 0.2), closedUnitSquare()), 0.2f);
    // A lone vertex has no edge, and the result is MAX_FLOAT rather than the distance to that
    // vertex.
    EXPECT_EQ(MathCalc::distFromPointToPolygon(Point(0.5, 0.2), {Mercator(0, 0)}), Constants::MAX_FLOAT);
    // A closed ring includes its closing edge.
    EXPECT_FLOAT_EQ(MathCalc::distFromPointToPolygon(Point(0.1, 0.5), closedUnitSquare()), 0.1f);
}

TEST(MathCalcGeometryTest, DistinctSegments) {
    std::vector<LineSegment> segments;
    // The way back is the same segment reversed, and direction does not make it distinct.
    MathCalc::addDistinctLineSegmentsToList(segments, {Mercator(0, 0), Mercator(1, 0), Mercator(0, 0)});
    ASSERT_EQ(segments.size(), 1u);
    // The list is added to, not replaced. Two edges are new; the last one, (0, 0) to (1, 0), is
    // already there.
    MathCalc::addDistinctLineSegmentsToList(segments,
                                            {Mercator(1, 0), Mercator(1, 1), Mercator(0, 0), Mercator(1, 0)});
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].getA().getX(), 1);
    EXPECT_EQ(segments[1].getB().getY(), 1);
    MathCalc::addDistinctLineSegmentsToList(segments, {Mercator(0, 0)});
    EXPECT_EQ(segments.size(), 3u);
}

}  // namespace
}  // namespace VelnoraCpp
