#include "engine/geometry/models/core-models/Line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {
namespace {

Line line(double x1, double y1, double x2, double y2) { return Line(Mercator(x1, y1), Mercator(x2, y2)); }

void expectPoint(const IPoint& actual, double x, double y, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.getX(), x, tolerance);
    EXPECT_NEAR(actual.getY(), y, tolerance);
}

TEST(LineTest, ConstructionCopiesTheEndPointsAndCopiesShareThem) {
    Mercator start(1, 2, 7);
    const Line original(start, Mercator(3, 4));
    start.setX(100);
    EXPECT_EQ(original.getStartPt()->getX(), 1);
    EXPECT_EQ(original.getStartPt()->getZ(), 0);
    const Line copy = original;
    EXPECT_EQ(copy.getStartPt().get(), original.getStartPt().get());
    EXPECT_EQ(copy.getEndPt().get(), original.getEndPt().get());
    const Polyline polyline = original.toPolyline();
    ASSERT_EQ(polyline.getPoints().size(), 2u);
    EXPECT_EQ(polyline.getPoints()[0].get(), original.getStartPt().get());
    EXPECT_EQ(polyline.getPoints()[1].get(), original.getEndPt().get());
}

TEST(LineTest, EqualityAndClosenessIgnoreDirection) {
    const Line ab = line(0, 0, 5, 5);
    EXPECT_TRUE(ab == line(5, 5, 0, 0));
    EXPECT_TRUE(ab.isClose(line(5, 5, 0, 0)));
    const Line nearly = line(5 + 5e-6, 5, 0, 0);
    EXPECT_TRUE(ab != nearly);
    EXPECT_TRUE(ab.isClose(nearly));
    EXPECT_FALSE(ab.isClose(line(5 + 1e-5, 5, 0, 0)));
}

TEST(LineTest, LengthAzimuthAndMidpoint) {
    const Line east = line(1, 1, 4, 5);
    EXPECT_FLOAT_EQ(east.segmentLength(), 5.0f);
    EXPECT_FLOAT_EQ(line(0, 0, 0, 1).azimuth(), 0.0f);
    EXPECT_FLOAT_EQ(line(0, 0, 1, 0).azimuth(), 1.5707964f);
    EXPECT_FLOAT_EQ(line(0, 0, -1, 0).azimuth(), 4.712389f);
    expectPoint(east.midpoint(), 2.5, 3);
}

// The side tolerance is 1e-5 m from the line whatever its length; a zero-length line puts every point
// on its right.
TEST(LineTest, RelativeToLineUsesADistanceToleranceForAnyLength) {
    struct Case {
        double length;
        double offset;
        int32_t side;
    };
    const Case cases[] = {{1, 1e-6, 0}, {1, -1e-6, 0},  {1000, 1e-6, 0}, {1e5, 1e-6, 0},
                          {1, 2e-5, 1}, {1, -2e-5, -1}, {1000, 2e-5, 1}, {1e5, -2e-5, -1}};
    for (const Case& c : cases) {
        // A line heading east: left of it is north.
        const Line l = line(0, 0, c.length, 0);
        const Mercator p(c.length / 2, c.offset);
        EXPECT_EQ(p.relativeToLine(l), c.side) << c.length << " " << c.offset;
        EXPECT_EQ(p.isOnLine(l), c.side == 0);
        EXPECT_EQ(l.isPointOnLine(p), c.side == 0);
    }
    const Line zero = line(3, 3, 3, 3);
    EXPECT_EQ(Mercator(3, 3).relativeToLine(zero), -1);
    EXPECT_EQ(Mercator(-8, 2).relativeToLine(zero), -1);
}

TEST(LineTest, PointOnSegment) {
    const Line l = line(0, 0, 10, 0);
    struct Case {
        double x, y;
        bool onLine, onSegment;
    };
    const Case cases[] = {
        {5, 3e-6, true, true},    // beside the line, between the ends
        {11, 0, true, false},     // on the line, 1 m beyond the end
        {-1e-6, 0, true, true},   // just before the start, inside the widened box
        {-2e-5, 0, true, false},  // before the start, outside the widened box
        {5, 1, false, false},
    };
    for (const Case& c : cases) {
        const Mercator p(c.x, c.y);
        EXPECT_EQ(l.isPointOnLine(p), c.onLine) << c.x << "," << c.y;
        EXPECT_EQ(l.isPointOnLineSegment(p), c.onSegment) << c.x << "," << c.y;
        EXPECT_EQ(p.isOnLineSegment(l), c.onSegment);
    }
    // Close to an end point in x and in y while more than 1e-5 from the line: on the segment.
    const Line diagonal = line(0, 0, 10, 10);
    const Mercator nearEnd(10 + 9e-6, 10 - 9e-6);
    EXPECT_FALSE(diagonal.isPointOnLine(nearEnd));
    EXPECT_TRUE(diagonal.isPointOnLineSegment(nearEnd));
}

TEST(LineTest, ProjectionsAndDistances) {
    const Line l = line(0, 0, 10, 0);
    struct Case {
        double px, py;
        double lineX, lineY;
        double segmentX, segmentY;
    };
    const Case cases[] = {
        {4, 3, 4, 0, 4, 0},     // foot inside the segment
        {13, 2, 13, 0, 10, 0},  // foot beyond the end: the end
        {-2, -7, -2, 0, 0, 0},  // foot before the start: the start
    };
    for (const Case& c : cases) {
        const Mercator p(c.px, c.py);
        expectPoint(l.projectPointOntoLine(p), c.lineX, c.lineY);
        expectPoint(p.projectOntoLine(l), c.lineX, c.lineY);
        expectPoint(l.projectPointOntoLineSegmentOrEndPoints(p), c.segmentX, c.segmentY);
        expectPoint(p.projectOntoLineSegmentOrEndPoints(l), c.segmentX, c.segmentY);
        EXPECT_FLOAT_EQ(p.distanceToLine(l), std::fabs(static_cast<float>(c.py)));
        EXPECT_FLOAT_EQ(l.lineDistanceToPoint(p), std::fabs(static_cast<float>(c.py)));
        EXPECT_FLOAT_EQ(p.distanceToLineSegment(l), p.distance(Mercator(c.segmentX, c.segmentY)));
    }
    // A point on the line projects onto itself.
    const Mercator onLine(3, 4e-6);
    expectPoint(l.projectPointOntoLine(onLine), 3, 4e-6, 0);
}

// A line of zero length has no direction: the projections and the line distance refer to its start.
TEST(LineTest, ZeroLengthLineReturnsItsStart) {
    const Line zero = line(2, 3, 2, 3);
    const Mercator p(5, 7);
    expectPoint(zero.projectPointOntoLine(p), 2, 3, 0);
    expectPoint(zero.projectPointOntoLineSegmentOrEndPoints(p), 2, 3, 0);
    EXPECT_FLOAT_EQ(zero.lineDistanceToPoint(p), 5.0f);
    EXPECT_FLOAT_EQ(p.distanceToLineSegment(zero), 5.0f);
    EXPECT_FALSE(zero.isParallel(zero));
}

TEST(LineTest, SidewaysOffsetsFollowTheDirection) {
    const Line north = line(0, 0, 0, 10);
    expectPoint(north.getPointToLeft(Mercator(0, 5), 2), -2, 5, 1e-6);
    expectPoint(north.getPointToRight(Mercator(0, 5), 2), 2, 5, 1e-6);
    const Line east = line(0, 0, 10, 0);
    expectPoint(east.getPointToLeft(Mercator(5, 0), 1), 5, 1, 1e-6);
    expectPoint(east.getPointToRight(Mercator(5, 0), 1), 5, -1, 1e-6);
}

Line rotated(double length, double degrees, double x0 = 0, double y0 = 0) {
    const double radians = degrees * M_PI / 180.0;
    return line(x0, y0, x0 + length * std::cos(radians), y0 + length * std::sin(radians));
}

TEST(LineTest, ParallelTests) {
    const Line base = line(0, 0, 10, 0);
    EXPECT_TRUE(base.isParallel(rotated(10, 0.001)));
    EXPECT_FALSE(base.isParallel(rotated(10, 0.01)));
    EXPECT_TRUE(base.isParallel(line(10, 3, 0, 3)));  // opposite direction
    EXPECT_TRUE(base.isParallel(rotated(10, 0.5), 1.0f));
    EXPECT_FALSE(base.isParallel(rotated(10, 2.0), 1.0f));
    EXPECT_TRUE(base.isParallel(rotated(10, 179.5), 1.0f));
    EXPECT_FALSE(base.isParallel(line(4, 4, 4, 4)));
}

// Exactly parallel lines of any orientation are parallel (translated copies and reversed copies), and
// lines 0.001° apart too, whatever their common orientation.
TEST(LineTest, ParallelHoldsForEveryOrientation) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-5000, 5000);
    std::uniform_real_distribution<double> angle(0, 360);
    for (int trial = 0; trial < 2000; ++trial) {
        const double x1 = coordinate(random), y1 = coordinate(random);
        const double x2 = coordinate(random), y2 = coordinate(random);
        const double dx = coordinate(random), dy = coordinate(random);
        const Line a = line(x1, y1, x2, y2);
        const Line shifted = line(x1 + dx, y1 + dy, x2 + dx, y2 + dy);
        const Line reversed = line(x2 + dx, y2 + dy, x1 + dx, y1 + dy);
        const Line d = line(x1 - x2 + x1, y1 - y2 + y1, x1, y1);
        ASSERT_TRUE(a.isParallel(a));
        ASSERT_TRUE(a.isParallel(shifted)) << trial;
        ASSERT_TRUE(a.isParallel(reversed)) << trial;
        ASSERT_TRUE(a.isParallel(d)) << trial;
        ASSERT_TRUE(a.isParallel(shifted, 0.1f)) << trial;
        const double theta = angle(random);
        ASSERT_TRUE(rotated(10, theta).isParallel(rotated(10, theta + 0.001, 3, 4))) << theta;
    }
}

TEST(LineTest, LineIntersections) {
    // Crossing outside both segments.
    const auto far = line(0, 0, 1, 0).getIntersectionPoint(line(5, 1, 5, 2));
    ASSERT_NE(far, nullptr);
    expectPoint(*far, 5, 0);
    EXPECT_EQ(line(0, 0, 1, 0).getIntersectionPoint(line(0, 1, 1, 1)), nullptr);
    // Snapping: the first line's end, exactly.
    const auto corner = line(0, 0, 10, 0).getLineIntersection(line(10, 0, 10, 10));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getX(), 10);
    EXPECT_EQ(corner->getY(), 0);
    const auto snapped = line(0, 0, 10, 0).getLineIntersection(line(3 + 5e-6, 0, 3, 10));
    ASSERT_NE(snapped, nullptr);
    EXPECT_EQ(snapped->getX(), 3 + 5e-6);
    EXPECT_EQ(line(0, 0, 10, 0).getLineIntersection(line(0, 1, 10, 1)), nullptr);
    const auto crossing = line(0, 0, 1, 1).getLineIntersection(line(10, 0, 9, 1));
    ASSERT_NE(crossing, nullptr);
    expectPoint(*crossing, 5, 5);
    // The infinite line against a segment.
    EXPECT_NE(line(0, 0, 1, 0).getIntersectionLineWithSegment(line(5, -1, 5, 1)), nullptr);
    EXPECT_EQ(line(0, 0, 1, 0).getIntersectionLineWithSegment(line(5, 1, 5, 2)), nullptr);
}

TEST(LineTest, SegmentCrossingStrictAndNotStrict) {
    struct Case {
        Line a, b;
        bool notStrict, strict;
    };
    const Case cases[] = {
        {line(0, 0, 10, 0), line(5, 0, 5, 5), true, false},     // T: an end on the other segment
        {line(5, 0, 5, 5), line(0, 0, 10, 0), true, false},     // the same, roles swapped
        {line(0, 0, 10, 0), line(5, -5, 5, 5), true, true},     // proper crossing
        {line(0, 0, 1, 1), line(1, 1, 2, 0), true, false},      // shared end point
        {line(0, 0, 10, 0), line(5, 0, 15, 0), false, false},   // overlapping colinear
        {line(0, 0, 1, 0), line(2, 0, 3, 0), false, false},     // colinear, apart
        {line(0, 0, 10, 0), line(0, 1, 10, 1), false, false},   // parallel
        {line(0, 0, 10, 0), line(12, 0, 12, 5), false, false},  // end on the line, beyond the segment
        {line(0, 0, 1, 0), line(2, 1, 3, 5), false, false},     // apart
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isLineSegmentsIntersect(c.b, false), c.notStrict)
            << c.a.getStartPt()->getX() << " " << c.b.getStartPt()->getX();
        EXPECT_EQ(c.a.isLineSegmentsIntersect(c.b, true), c.strict);
        EXPECT_EQ(c.a.getSegmentIntersection(c.b) != nullptr, c.strict);
    }
    const auto point = line(0, 0, 10, 0).getSegmentIntersection(line(5, -5, 5, 5));
    ASSERT_NE(point, nullptr);
    expectPoint(*point, 5, 0);
}

TEST(LineTest, CrossingsWithARing) {
    const std::vector<Mercator> triangle = {Mercator(0, 0), Mercator(4, 0), Mercator(0, 4), Mercator(0, 0)};
    const Line through = line(-1, 1, 5, 1);
    const std::vector<Mercator> points = through.getIntersectionPointsWithPolygon(triangle);
    ASSERT_EQ(points.size(), 2u);
    expectPoint(points[0], 3, 1);
    expectPoint(points[1], 0, 1);
    const auto indexed = through.getIntersectionPointsAndSegmentIndicesWithPolygon(triangle);
    ASSERT_EQ(indexed.size(), 2u);
    EXPECT_EQ(indexed[0].first, 1);
    EXPECT_EQ(indexed[1].first, 2);
    // The infinite line of a short segment inside the triangle gives the same edges.
    const auto infinite =
        line(1, 1, 2, 1).getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine(triangle);
    ASSERT_EQ(infinite.size(), 2u);
    EXPECT_EQ(infinite[0].first, 1);
    expectPoint(infinite[0].second, 3, 1);
    EXPECT_EQ(infinite[1].first, 2);
    // Through a vertex: the segment forms skip it, the infinite-line form reports it for both edges.
    const Line diagonal = line(-1, -1, 3, 3);
    const auto segmentHits = diagonal.getIntersectionPointsAndSegmentIndicesWithPolygon(triangle);
    ASSERT_EQ(segmentHits.size(), 1u);
    EXPECT_EQ(segmentHits[0].first, 1);
    expectPoint(segmentHits[0].second, 2, 2);
    const auto lineHits = diagonal.getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine(triangle);
    ASSERT_EQ(lineHits.size(), 3u);
    EXPECT_EQ(lineHits[0].first, 0);
    expectPoint(lineHits[0].second, 0, 0);
    EXPECT_EQ(lineHits[1].first, 1);
    EXPECT_EQ(lineHits[2].first, 2);
    expectPoint(lineHits[2].second, 0, 0);
    // Rings of fewer than two points have no edges.
    EXPECT_TRUE(through.getIntersectionPointsWithPolygon({}).empty());
    EXPECT_TRUE(
        through.getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine({Mercator(0, 1)}).empty());
}

TEST(LineTest, UniformPoints) {
    const Line l = line(0, 0, 0, 4);
    const std::vector<Mercator> five = l.populateUniformPointsOnLineSegment(5);
    ASSERT_EQ(five.size(), 5u);
    for (int i = 0; i < 5; ++i) expectPoint(five[i], 0, i, 1e-6);
    for (int32_t count : {2, 1, 0, -3}) {
        const std::vector<Mercator> ends = line(1, 2, 3, 4).populateUniformPointsOnLineSegment(count);
        ASSERT_EQ(ends.size(), 2u);
        expectPoint(ends[0], 1, 2, 0);
        expectPoint(ends[1], 3, 4, 0);
    }
}

// Coordinates that are not finite, or so large that the arithmetic overflows, give plain results: no
// crossing, no side, never a crash or undefined behaviour.
TEST(LineTest, NonFiniteCoordinatesGivePlainResults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Line good = line(0, 0, 1, 1);
    const Line bad[] = {line(nan, 0, 1, -1), line(0, 0, inf, 1), line(-1e300, 1e300, 1e300, -1e300)};
    for (const Line& b : bad) {
        for (const auto& [x, y] : {std::pair{b, good}, std::pair{good, b}}) {
            EXPECT_EQ(x.getIntersectionPoint(y), nullptr);
            EXPECT_EQ(x.getLineIntersection(y), nullptr);
            EXPECT_EQ(x.getSegmentIntersection(y), nullptr);
            EXPECT_FALSE(x.isLineSegmentsIntersect(y, true));
        }
        EXPECT_FALSE(b.isPointOnLineSegment(Mercator(0.5, 0.5)));
        EXPECT_EQ(b.populateUniformPointsOnLineSegment(4).size(), 4u);
        b.projectPointOntoLineSegmentOrEndPoints(Mercator(0.5, 0.5));
    }
    // Closeness to an end point holds even when the other end is not a number.
    EXPECT_TRUE(line(nan, 0, 1, 1).isPointOnLineSegment(Mercator(1, 1 + 5e-6)));
    EXPECT_TRUE(line(1, 1, 0, nan).isPointOnLineSegment(Mercator(1, 1 + 5e-6)));
    const Mercator nowhere(nan, nan);
    EXPECT_FALSE(nowhere.isOnLine(good));
    EXPECT_FALSE(good.isPointOnLineSegment(nowhere));
    EXPECT_FALSE(good.isPointOnLineSegment(Mercator(inf, inf)));
    EXPECT_TRUE(std::isnan(good.lineDistanceToPoint(nowhere)));
}

// On-segment in its literal order: close to the start, close to the end, or on the line and inside the
// box widened by the tolerance.
bool onSegmentLiterally(const Line& l, const IPoint& p) {
    const IPoint& s = *l.getStartPt();
    const IPoint& e = *l.getEndPt();
    if (p.isClose(s) || p.isClose(e)) return true;
    const double tolerance = 1e-5f;
    return p.isOnLine(l) && p.getY() - std::min(s.getY(), e.getY()) >= -tolerance &&
           std::max(s.getY(), e.getY()) - p.getY() >= -tolerance &&
           p.getX() - std::min(s.getX(), e.getX()) >= -tolerance &&
           std::max(s.getX(), e.getX()) - p.getX() >= -tolerance;
}

TEST(LineTest, OnSegmentTestMatchesItsLiteralOrder) {
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    std::uniform_real_distribution<double> nudge(-3e-5, 3e-5);
    std::uniform_int_distribution<int> pick(0, 9);
    const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 0.0};
    const auto value = [&]() { return pick(random) == 0 ? special[pick(random) % 4] : coordinate(random); };
    for (int trial = 0; trial < 20000; ++trial) {
        const Line l = line(value(), value(), value(), value());
        const IPoint& anchor = pick(random) < 5 ? *l.getStartPt() : *l.getEndPt();
        const Mercator candidates[] = {Mercator(value(), value()),
                                       Mercator(anchor.getX() + nudge(random), anchor.getY() + nudge(random)),
                                       l.midpoint()};
        for (const Mercator& p : candidates) {
            ASSERT_EQ(l.isPointOnLineSegment(p), onSegmentLiterally(l, p)) << trial;
        }
    }
}

// The allocation-free segment arithmetic agrees bit for bit with the point operations it stands in for.
TEST(LineTest, PlaneSegmentAgreesWithThePointOperations) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
    for (int trial = 0; trial < 2000; ++trial) {
        const Mercator a(coordinate(random), coordinate(random));
        const Mercator b(coordinate(random), coordinate(random));
        ASSERT_EQ(PlaneSegment::distance(a.getX(), a.getY(), b.getX(), b.getY()), a.distance(b));
        ASSERT_EQ(PlaneSegment::distanceSquared(a.getX(), a.getY(), b.getX(), b.getY()),
                  a.distanceSquared(b));
        ASSERT_EQ(PlaneSegment::areClose(a.getX(), a.getY(), b.getX(), b.getY()), a.isClose(b));
        const Line l(a, b);
        ASSERT_EQ(l.toPlaneSegment().length(), a.distance(b));
        ASSERT_EQ(l.toPlaneSegment().azimuth(), a.azimuth(b));
    }
}

}  // namespace
}  // namespace VelnoraCpp
