/*
 * Pins down how a Polygon cleans and closes its ring, and what its measures, point classification,
 * distances and crossing tests return for ordinary, degenerate and empty outlines. The small
 * builders turn coordinate pairs into shared points, and the tests compare the result with literal
 * values. The classification is also compared, over pseudo-random polygons, with a slower
 * reference written here that goes edge by edge. A last test covers the bounding box, whose
 * containment check is the first step of that reference.
 */
#include "engine/geometry/models/core-models/Polygon.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<const IPoint> pt(double x, double y) { return std::make_shared<const Point>(x, y); }

// Passes the pairs on as written, so callers list the corners once and leave closing the ring to
// the Polygon constructor.
Polygon ring(std::initializer_list<std::pair<double, double>> coordinates) {
    std::vector<std::shared_ptr<const IPoint>> points;
    for (const auto& [x, y] : coordinates) points.push_back(pt(x, y));
    return Polygon(points);
}

Polygon unitSquare() { return ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }

// Compares coordinates exactly, so it suits rings whose points are stored and not computed. The
// size check comes first because the loop indexes points by the expected list; when it fails it
// leaves this helper, and the calling test goes on.
void expectRing(const Polygon& polygon, std::initializer_list<std::pair<double, double>> expected) {
    const auto points = polygon.getPoints();
    ASSERT_EQ(points.size(), expected.size());
    size_t i = 0;
    for (const auto& [x, y] : expected) {
        EXPECT_EQ(points[i]->getX(), x) << "point " << i;
        EXPECT_EQ(points[i]->getY(), y) << "point " << i;
        ++i;
    }
}

TEST(PolygonTest, ConstructionClosesTheRingOnce) {
    const Polygon open = unitSquare();
    expectRing(open, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    // The closing entry is the very object at the front, not an equal copy, hence the comparison
    // of addresses.
    EXPECT_EQ(open.getPoints().front().get(), open.getPoints().back().get());
    EXPECT_TRUE(open.isClosed());
    EXPECT_TRUE(open.isValid());
    EXPECT_EQ(open.getLines().size(), 4u);
    // Input that already ends at its first corner must not gain a second closing point.
    expectRing(ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    // A point 1e-6 from the one kept before it is dropped; null entries are skipped.
    std::vector<std::shared_ptr<const IPoint>> points = {pt(0, 0), pt(1e-6, 1e-6), nullptr, pt(1, 0),
                                                         pt(1, 1)};
    // Of the five entries, the near copy and the null go, three corners stay, and closing adds (0,
    // 0) again, giving four.
    expectRing(Polygon(points), {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
}

TEST(PolygonTest, MeasuresOfTheUnitSquare) {
    Polygon square = unitSquare();
    EXPECT_FLOAT_EQ(square.getArea(), 1.0f);
    EXPECT_FLOAT_EQ(square.getPerimeter(), 4.0f);
    EXPECT_DOUBLE_EQ(square.getCentroid().getX(), 0.5);
    EXPECT_DOUBLE_EQ(square.getCentroid().getY(), 0.5);
    EXPECT_DOUBLE_EQ(square.getMidpoint().getX(), 0.5);
    EXPECT_DOUBLE_EQ(square.getMidpoint().getY(), 0.5);
    // The box arguments run minimum x, maximum x, minimum y, maximum y.
    EXPECT_TRUE(square.getBoundingBox() == BoundingBox(0, 1, 0, 1));
    EXPECT_FALSE(square.isClockwise());
    square.enforceClockwise();
    // Turning the ring round keeps the starting corner in place: 0, 1, 2, 3, 0 becomes 0, 3, 2, 1,
    // 0. The second call below finds the ring clockwise already and must leave it alone.
    expectRing(square, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    EXPECT_TRUE(square.isClockwise());
    EXPECT_FLOAT_EQ(square.getArea(), 1.0f);
    square.enforceClockwise();
    expectRing(square, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    // The centroid is the area centroid, not the vertex mean.
    const Polygon l = ring({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // The L splits into a 2 by 1 rectangle centred at (1, 0.5) and a unit square centred at (0.5,
    // 1.5). Weighted by area, x is (2 * 1 + 1 * 0.5) / 3 = 5/6, and y comes out the same. The mean
    // of the six corners would be 1.
    EXPECT_NEAR(l.getCentroid().getX(), 5.0 / 6.0, 1e-12);
    EXPECT_NEAR(l.getCentroid().getY(), 5.0 / 6.0, 1e-12);
    EXPECT_NEAR(l.getMidpoint().getX(), 1.0, 1e-12);
}

TEST(PolygonTest, PointClassificationOfTheUnitSquare) {
    struct Case {
        double x, y;
        int32_t code;
    };
    // The edge tolerance lies between the offsets used here: 0.999995 is 5e-6 below the top edge
    // and counts as boundary, while 0.99998 is 2e-5 below and counts as inside. 1.000005 is just
    // as near as the first but is outside, since the box check rejects it before an edge is looked
    // at.
    const Case cases[] = {
        {0.5, 0.5, Polygon::kInside},       {1, 0.5, Polygon::kBoundary},
        {2, 0.5, Polygon::kOutside},        {0.5, 0.999995, Polygon::kBoundary},
        {0.5, 1.000005, Polygon::kOutside}, {0, 0, Polygon::kBoundary},
        {0, 0.5, Polygon::kBoundary},       {0.5, 0, Polygon::kBoundary},
        {0.5, 0.99998, Polygon::kInside},   {-1, 0.5, Polygon::kOutside},
    };
    Polygon clockwise = unitSquare();
    clockwise.enforceClockwise();
    // Both windings run through the same cases, because the classification must not depend on the
    // direction of the ring.
    for (const Polygon& square : {unitSquare(), clockwise}) {
        for (const Case& c : cases) {
            const Point p(c.x, c.y);
            EXPECT_EQ(square.pointRelativeToPolygon(p), c.code) << c.x << "," << c.y;
            EXPECT_EQ(square.isPointInPolygon(p), c.code == Polygon::kInside);
            EXPECT_EQ(square.isPointOnPolygonBoundary(p), c.code == Polygon::kBoundary);
        }
    }
    // A ray through a vertex is counted once: the apex of a triangle at the point's height.
    const Polygon triangle = ring({{0, 0}, {4, 0}, {2, 2}});
    // The point is level with the apex and left of it, within the box. No corner lies above y = 2,
    // so neither edge meeting at the apex counts as crossed.
    EXPECT_EQ(triangle.pointRelativeToPolygon(Point(0.5, 2)), Polygon::kOutside);
    EXPECT_EQ(triangle.pointRelativeToPolygon(Point(2, 1)), Polygon::kInside);
    const Polygon diamond = ring({{0, 1}, {1, 0}, {2, 1}, {1, 2}});
    // The ray to the right passes through the corner (2, 1). Of the two edges there, the lower has
    // no end above y = 1 and is not counted, the upper has one and is. One crossing means inside.
    EXPECT_EQ(diamond.pointRelativeToPolygon(Point(0.5, 1)), Polygon::kInside);
}

// The classification walks the ring once without making lines; it must give exactly what the plain
// procedure does: the box first, then each edge as a Line, in order.
int32_t classifyWithLines(const Polygon& polygon, const IPoint& p) {
    // The box has no tolerance, so a point slightly beyond it is outside even when it is close
    // enough to an edge to count as on it.
    if (!polygon.getBoundingBox().containsPoint(p)) return Polygon::kOutside;
    bool inside = false;
    for (const Line& edge : polygon.getLines()) {
        // This must come before the crossing count, which would give a point on an edge either
        // inside or outside depending on rounding.
        if (edge.isPointOnLineSegment(p)) return Polygon::kBoundary;
        const double xi = edge.getStartPt()->getX(), yi = edge.getStartPt()->getY();
        const double xj = edge.getEndPt()->getX(), yj = edge.getEndPt()->getY();
        // An end exactly at the point's height counts as not above it, so a corner shared by two
        // edges is not counted twice when the ring passes through that height. A horizontal edge
        // fails the first half of the condition, which keeps the division by yj - yi from being
        // reached with zero.
        if ((yi > p.getY()) != (yj > p.getY()) && p.getX() < (xj - xi) * (p.getY() - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside ? Polygon::kInside : Polygon::kOutside;
}

TEST(PolygonTest, ClassificationMatchesThePlainProcedure) {
    // The fixed seed makes the engine repeat its sequence on each run, so a reported trial can be
    // found again with the same standard library.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> nudge(-2e-5, 2e-5);
    for (int trial = 0; trial < 120; ++trial) {
        std::vector<std::shared_ptr<const IPoint>> corners;
        // Gives 3 to 8 corners in no particular order, so rings that cross themselves are covered
        // too.
        for (int i = 0; i < 3 + trial % 6; ++i) corners.push_back(pt(coordinate(random), coordinate(random)));
        const Polygon polygon(corners);
        const auto points = polygon.getPoints();
        for (int k = 0; k < 40; ++k) {
            // Free points, points on edges, and points within a few tolerances of an edge or a vertex.
            const auto& from = points[k % (points.size() - 1)];
            // The ring repeats its first point at the end, so there is one edge fewer than points
            // and the index after the remainder stays in range. For a triangle with 4 entries, k =
            // 5 gives 5 % 3 = 2, the edge from entry 2 to the closing entry 3.
            const auto& to = points[k % (points.size() - 1) + 1];
            // With t = 0 the point is the start corner itself, so every third k tests a vertex and
            // the others a place along the edge.
            const double t = k % 3 == 0 ? 0.0 : unit(random);
            const Point onEdge(from->getX() + t * (to->getX() - from->getX()),
                               from->getY() + t * (to->getY() - from->getY()));
            const Point candidates[] = {Point(coordinate(random), coordinate(random)), onEdge,
                                        Point(onEdge.getX() + nudge(random), onEdge.getY() + nudge(random))};
            for (const Point& p : candidates) {
                ASSERT_EQ(polygon.pointRelativeToPolygon(p), classifyWithLines(polygon, p))
                    << trial << " " << p.getX() << "," << p.getY();
            }
        }
    }
}

TEST(PolygonTest, DistancesAndNearestPoints) {
    const Polygon square = unitSquare();
    EXPECT_EQ(square.distanceToPolygon(Point(0.5, 0.5)), 0.0f);
    // Inside the square the distance to the polygon is 0, but the distance to its boundary is
    // still measured, here down to the edge y = 0.
    EXPECT_FLOAT_EQ(square.distanceToPolygonBoundary(Point(0.5, 0.2)), 0.2f);
    EXPECT_FLOAT_EQ(square.distanceToPolygon(Point(2, 0.5)), 1.0f);
    const Mercator nearest = square.projectPointOntoPolygonBoundary(Point(2, 0.5));
    EXPECT_DOUBLE_EQ(nearest.getX(), 1);
    EXPECT_DOUBLE_EQ(nearest.getY(), 0.5);
    // A distance equal to the maximum is not enough: 1 against 1 fails. The points inside and on
    // the edge still pass with a maximum of 0, so they are accepted for being in the polygon and
    // not through that comparison.
    EXPECT_FALSE(square.isPointAdjecent(Point(2, 0.5), 1));
    EXPECT_TRUE(square.isPointAdjecent(Point(2, 0.5), 1.5f));
    EXPECT_TRUE(square.isPointAdjecent(Point(0.5, 0.5), 0));
    EXPECT_TRUE(square.isPointAdjecent(Point(1, 0.5), 0));
}

TEST(PolygonTest, CrossingTests) {
    const Polygon square = unitSquare();
    EXPECT_TRUE(square.isIntersectsLineSegment(Line(Point(0.5, 0.5), Point(2, 0.5))));
    // Touching a corner from outside is no crossing, and neither is lying wholly inside, as in the
    // next check.
    EXPECT_FALSE(square.isIntersectsLineSegment(Line(Point(1, 1), Point(2, 2))));
    EXPECT_FALSE(square.isIntersectsLineSegment(Line(Point(0.2, 0.2), Point(0.8, 0.8))));
    EXPECT_FALSE(square.isIntersectsLine(Line(Point(2, 0), Point(2, 1))));
    // The line is taken as endless: its two points lie above the square, but x = 0.5 runs through
    // it.
    EXPECT_TRUE(square.isIntersectsLine(Line(Point(0.5, 5), Point(0.5, 6))));
}

// Fewer than three distinct points make no valid polygon; the ring is kept as it is and every operation
// gives a defined result for that degenerate outline.
TEST(PolygonTest, DegenerateRingsGiveDefinedResults) {
    const Polygon two = ring({{0, 0}, {2, 0}});
    EXPECT_FALSE(two.isValid());
    expectRing(two, {{0, 0}, {2, 0}, {0, 0}});
    EXPECT_EQ(two.getArea(), 0.0f);
    EXPECT_EQ(two.pointRelativeToPolygon(Point(1, 0)), Polygon::kBoundary);
    EXPECT_EQ(two.pointRelativeToPolygon(Point(1, 1e-3)), Polygon::kOutside);
    // The closing point is left out of the mean: (0 + 2) / 2 = 1, whereas counting it would give
    // 2/3.
    EXPECT_DOUBLE_EQ(two.getCentroid().getX(), 1);  // zero area: the vertex mean
    EXPECT_DOUBLE_EQ(two.getCentroid().getY(), 0);

    // The second point is 1e-7 from the first and is dropped. A lone point gets no closing twin,
    // so there is no edge: even the point itself is classified as outside, the boundary distance
    // is the largest float, and the projection falls back to the point.
    const Polygon one = ring({{3, 4}, {3, 4 + 1e-7}});
    EXPECT_FALSE(one.isValid());
    expectRing(one, {{3, 4}});
    EXPECT_EQ(one.getArea(), 0.0f);
    EXPECT_EQ(one.getPerimeter(), 0.0f);
    EXPECT_DOUBLE_EQ(one.getMidpoint().getX(), 3);
    EXPECT_DOUBLE_EQ(one.getCentroid().getY(), 4);
    EXPECT_EQ(one.pointRelativeToPolygon(Point(3, 4)), Polygon::kOutside);
    EXPECT_EQ(one.distanceToPolygonBoundary(Point(0, 0)), Constants::MAX_FLOAT);
    EXPECT_DOUBLE_EQ(one.projectPointOntoPolygonBoundary(Point(0, 0)).getX(), 3);

    Polygon empty(std::vector<std::shared_ptr<const IPoint>>{nullptr});
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.getPoints().empty());
    EXPECT_FALSE(empty.isClosed());
    // With no first point to repeat, closing must leave the ring empty.
    empty.enforceClosed();
    EXPECT_TRUE(empty.getPoints().empty());
    EXPECT_EQ(empty.getArea(), 0.0f);
    EXPECT_FALSE(empty.isClockwise());
    EXPECT_EQ(empty.pointRelativeToPolygon(Point(0, 0)), Polygon::kOutside);
    EXPECT_FALSE(empty.getBoundingBox().containsPoint(Point(0, 0)));
    EXPECT_TRUE(empty.getLines().empty());
}

TEST(PolygonTest, AddPointAppendsWithoutChecks) {
    Polygon square = unitSquare();
    square.addPoint(pt(0, 0));
    EXPECT_EQ(square.getPoints().size(), 6u);
    // The added (0, 0) follows the closing (0, 0), so the new edge has zero length and adds
    // nothing to the area or to the crossings.
    EXPECT_FLOAT_EQ(square.getArea(), 1.0f);
    EXPECT_EQ(square.pointRelativeToPolygon(Point(0.5, 0.5)), Polygon::kInside);
}

TEST(BoundingBoxTest, ContainsAreaAndEquality) {
    const BoundingBox box(0, 2, 0, 1);
    EXPECT_TRUE(box.containsPoint(Point(2, 1)));
    EXPECT_TRUE(box.containsPoint(Point(0, 0)));
    EXPECT_TRUE(box.containsPoint(Point(1, 0.5)));
    EXPECT_FALSE(box.containsPoint(Point(2.0001, 1)));
    EXPECT_FALSE(box.containsPoint(Point(1, -1e-9)));
    // Comparisons with NaN are false, so containment has to require that the bounds hold; asking
    // whether one is broken would let NaN in.
    EXPECT_FALSE(box.containsPoint(Point(std::numeric_limits<double>::quiet_NaN(), 0.5)));
    EXPECT_FLOAT_EQ(box.area(), 2.0f);
    EXPECT_TRUE(box == BoundingBox(0, 2, 0, 1));
    EXPECT_FALSE(box != BoundingBox(0, 2, 0, 1));
    EXPECT_TRUE(box != BoundingBox(0, 2, 0, 1.5));
    const BoundingBox& asBase = box;
    EXPECT_TRUE(asBase != BoundingBox(-1, 2, 0, 1));
    // A box whose minimum exceeds its maximum contains no point.
    EXPECT_FALSE(BoundingBox(1, 0, 0, 1).containsPoint(Point(0.5, 0.5)));
}

}  // namespace
}  // namespace VelnoraCpp
