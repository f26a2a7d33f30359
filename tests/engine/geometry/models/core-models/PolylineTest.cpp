/*
 * Checks what a Polyline reports about its length, segments and box, how it finds points along or
 * nearest to itself, and how it makes denser or smoother copies. Literal cases fix the exact
 * rules, while seeded pseudo-random chains check properties that rounding could break, such as
 * ending at the original last point. Empty and one-point chains, null entries, NaN and infinite
 * values have expected results as well. Rounding corners starts from the densified chain, so its
 * expected values build on those of densifying.
 */
#include "engine/geometry/models/core-models/Polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/geometry/models/core-models/Point.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {
namespace {

std::shared_ptr<const IPoint> pt(double x, double y) { return std::make_shared<const Point>(x, y); }

// Repeated neighbours stay in the chain, unlike in a polygon ring, so tests can use this to make
// zero-length segments.
Polyline chain(std::initializer_list<std::pair<double, double>> coordinates) {
    std::vector<std::shared_ptr<const IPoint>> points;
    for (const auto& [x, y] : coordinates) points.push_back(pt(x, y));
    return Polyline(points);
}

// Takes a tolerance because many of the expected points are interpolated. A wrong size ends this
// helper before the loop can index past the points, but does not stop the calling test.
void expectPoints(const Polyline& polyline, std::initializer_list<std::pair<double, double>> expected,
                  double tolerance = 1e-9) {
    const auto points = polyline.getPoints();
    ASSERT_EQ(points.size(), expected.size());
    size_t i = 0;
    for (const auto& [x, y] : expected) {
        EXPECT_NEAR(points[i]->getX(), x, tolerance) << "point " << i;
        EXPECT_NEAR(points[i]->getY(), y, tolerance) << "point " << i;
        ++i;
    }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PolylineTest, LengthLinesAndBox) {
    const Polyline l = chain({{0, 0}, {3, 0}, {3, 4}});
    EXPECT_FLOAT_EQ(l.getLength(), 7.0f);
    ASSERT_EQ(l.getLines().size(), 2u);
    EXPECT_TRUE(l.getLines()[1] == Line(Point(3, 0), Point(3, 4)));
    EXPECT_TRUE(l.getBoundingBox() == BoundingBox(0, 3, 0, 4));
}

TEST(PolylineTest, EmptyAndOnePointPolylines) {
    // One point makes no segment, so it behaves like an empty chain: nothing is on it, not even
    // (2, 5) itself, and the distance is the largest float instead of the distance to that point.
    for (const Polyline& l : {Polyline(), chain({{2, 5}})}) {
        EXPECT_EQ(l.getLength(), 0.0f);
        EXPECT_TRUE(l.getLines().empty());
        EXPECT_EQ(l.distanceToPoint(Point(1, 1)), Constants::MAX_FLOAT);
        EXPECT_FALSE(l.isPointOnPolyline(Point(2, 5)));
        EXPECT_FALSE(l.isIntersectsLine(Line(Point(0, 0), Point(5, 5))));
        EXPECT_FALSE(l.isIntersectsLineSegment(Line(Point(0, 0), Point(5, 5)), false));
    }
    EXPECT_FALSE(Polyline().getBoundingBox().containsPoint(Point(0, 0)));
    EXPECT_TRUE(Polyline().densify(1).getPoints().empty());
    EXPECT_TRUE(Polyline().roundCorners(1, 2).getPoints().empty());
    // With no segment to walk along, the only point is the answer even for a distance above the
    // length of 0.
    const Mercator start = chain({{2, 5}}).interpolatePointAlongPolyline(3);
    EXPECT_EQ(start.getX(), 2);
    EXPECT_EQ(start.getY(), 5);
    expectPoints(chain({{2, 5}}).densify(1), {{2, 5}});
}

TEST(PolylineTest, NullPointsAreLeftOut) {
    const Polyline line({pt(0, 0), nullptr, pt(3, 0), nullptr});
    expectPoints(line, {{0, 0}, {3, 0}});
    // The neighbours of a skipped null are joined directly, so the length is that of one segment
    // from (0, 0) to (3, 0).
    EXPECT_EQ(line.getLength(), 3.0f);
    EXPECT_FLOAT_EQ(line.distanceToPoint(Point(1, 2)), 2.0f);
}

TEST(PolylineTest, InterpolateAlongTheChain) {
    const Polyline l = chain({{0, 0}, {3, 0}, {3, 4}});
    struct Case {
        float distance;
        double x, y;
    };
    // The chain is 7 long. A distance of 5 uses up the first segment's 3 and goes 2 up the second,
    // to (3, 2). Negative distances stop at the start and distances beyond 7 at the end. NaN, for
    // which every ordered comparison is false, is expected at the end too.
    const Case cases[] = {
        {5, 3, 2}, {-1, 0, 0}, {0, 0, 0},      {8, 3, 4},
        {3, 3, 0}, {7, 3, 4},  {1.5f, 1.5, 0}, {std::numeric_limits<float>::quiet_NaN(), 3, 4}};
    for (const Case& c : cases) {
        const Mercator p = l.interpolatePointAlongPolyline(c.distance);
        EXPECT_NEAR(p.getX(), c.x, 1e-6) << c.distance;
        EXPECT_NEAR(p.getY(), c.y, 1e-6) << c.distance;
    }
    // Zero-length segments never match; the walk goes on to the next one.
    const Mercator q = chain({{0, 0}, {0, 0}, {0, 2}}).interpolatePointAlongPolyline(1);
    // The first segment has no length, so the full distance of 1 is left for the second, which is
    // 2 long, and the result is its middle.
    EXPECT_NEAR(q.getY(), 1, 1e-12);
}

// The length is summed in single precision while the walk adds in double: at the chain's own length the
// result must still be its last point, never its first.
TEST(PolylineTest, InterpolateAtTheLengthGivesTheLastPoint) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-1000, 1000);
    std::uniform_int_distribution<int> count(2, 12);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::shared_ptr<const IPoint>> points;
        const int n = count(random);
        for (int i = 0; i < n; ++i) points.push_back(pt(coordinate(random), coordinate(random)));
        const Polyline l(points);
        // The float length can round to slightly more or less than the double sum. The coordinates
        // are compared exactly below, so a result interpolated to just short of the end would
        // fail.
        const Mercator end = l.interpolatePointAlongPolyline(l.getLength());
        ASSERT_EQ(end.getX(), points.back()->getX()) << trial;
        ASSERT_EQ(end.getY(), points.back()->getY()) << trial;
    }
}

TEST(PolylineTest, DensifyInsertsEvenStepsAndKeepsTheLastPoint) {
    struct Case {
        Polyline input;
        float spacing;
        std::vector<std::pair<double, double>> expected;
    };
    // When a segment is split, an inner corner appears twice: at spacing 1 the first segment ends
    // with a computed (3, 0), followed by the corner itself. The chain's last point is not
    // doubled. At spacing 2 a segment of length 3 holds one whole step, so nothing is inserted.
    const Case cases[] = {
        {chain({{0, 0}, {3, 0}}), 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {chain({{0, 0}, {3, 0}, {3, 4}}),
         1,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {chain({{0, 0}, {3, 0}, {3, 4}}), 5, {{0, 0}, {3, 0}, {3, 4}}},
        {chain({{0, 0}, {3, 0}}), 2, {{0, 0}, {3, 0}}},
        // A spacing that is not above 0 inserts nothing.
        {chain({{0, 0}, {3, 0}, {3, 4}}), 0, {{0, 0}, {3, 0}, {3, 4}}},
        {chain({{0, 0}, {3, 0}, {3, 4}}), -1, {{0, 0}, {3, 0}, {3, 4}}},
        {chain({{0, 0}, {3, 0}, {3, 4}}), std::numeric_limits<float>::quiet_NaN(), {{0, 0}, {3, 0}, {3, 4}}},
        {chain({{0, 0}, {3, 0}, {3, 4}}), std::numeric_limits<float>::infinity(), {{0, 0}, {3, 0}, {3, 4}}},
    };
    for (const Case& c : cases) {
        const auto points = c.input.densify(c.spacing).getPoints();
        // Must stop the test on a mismatch, since the loop below indexes the expected points by
        // the actual count.
        ASSERT_EQ(points.size(), c.expected.size()) << c.spacing;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i]->getX(), c.expected[i].first, 1e-9) << c.spacing << " point " << i;
            EXPECT_NEAR(points[i]->getY(), c.expected[i].second, 1e-9) << c.spacing << " point " << i;
        }
    }
}

TEST(PolylineTest, DensifySharesTheGivenPointsAndIsBounded) {
    const Polyline l = chain({{0, 0}, {3, 0}, {3, 4}});
    const auto original = l.getPoints();
    const auto dense = l.densify(1).getPoints();
    EXPECT_EQ(dense.front().get(), original[0].get());
    // Index 4 and not 3: entries 0 to 3 are the start, (1, 0), (2, 0) and the computed copy of the
    // corner. The original objects are shared with the new chain, so addresses are compared.
    EXPECT_EQ(dense[4].get(), original[1].get());
    EXPECT_EQ(dense.back().get(), original[2].get());
    // A spacing tiny against the length splits each segment into at most the cap of steps.
    const auto capped = chain({{0, 0}, {10, 0}}).densify(1e-30f).getPoints();
    // 10 / 1e-30 would ask for about 1e31 steps, more than an integer or memory could hold. A
    // segment cut into n steps has n + 1 points, hence the cap plus one.
    EXPECT_EQ(capped.size(), static_cast<size_t>(Polyline::kMaxDensifyStepsPerSegment) + 1);
    EXPECT_EQ(capped.back()->getX(), 10);
    // A segment of infinite length is left whole.
    const double inf = std::numeric_limits<double>::infinity();
    // No finite step divides an infinite or NaN length, so just the two given points come back.
    EXPECT_EQ(chain({{0, 0}, {inf, 0}}).densify(1).getPoints().size(), 2u);
    EXPECT_EQ(chain({{0, 0}, {kNaN, 0}}).densify(1).getPoints().size(), 2u);
}

// Over random chains and spacings the densified path ends at the original last point object, given
// once, and keeps every original point in order.
TEST(PolylineTest, DensifiedPathEndsAtTheLastPoint) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    // Spacings run from far below to above many segment lengths, so the chains mix segments that
    // are split with others that stay whole.
    std::uniform_real_distribution<float> spacing(0.05f, 30.0f);
    std::uniform_int_distribution<int> count(1, 8);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<std::shared_ptr<const IPoint>> points;
        const int n = count(random);
        for (int i = 0; i < n; ++i) points.push_back(pt(coordinate(random), coordinate(random)));
        const float s = spacing(random);
        const auto dense = Polyline(points).densify(s).getPoints();
        ASSERT_FALSE(dense.empty());
        ASSERT_EQ(dense.back().get(), points.back().get()) << trial;
        // The last point is not preceded by a computed copy of itself.
        if (n >= 2 && !points[n - 2]->isClose(*points.back())) {
            // Skipped when the last two original points are close themselves, because then a close
            // neighbour is correct.
            ASSERT_FALSE(dense[dense.size() - 2]->isClose(*dense.back())) << trial;
        }
        size_t found = 0;
        for (const auto& p : dense) {
            // Moves on to the next original when its address turns up, so reaching the full count
            // proves that all of them are present in order, with computed points allowed between.
            // The bound is tested first because found may already equal the size.
            if (found < points.size() && p.get() == points[found].get()) ++found;
        }
        ASSERT_EQ(found, points.size()) << trial;
    }
}

TEST(PolylineTest, RoundCorners) {
    const Polyline l = chain({{0, 0}, {3, 0}, {3, 4}});
    // A window of 1 (or anything below it) reproduces the densified chain.
    for (int32_t window : {1, 0, -4}) {
        // A window of 1 aims at the very next point, which leaves the chain unchanged, the doubled
        // corner included. Zero and negative windows must act like 1.
        expectPoints(l.roundCorners(1, window),
                     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, 1e-9);
    }
    // A window beyond the point count aims every new point at the last point.
    for (int32_t window : {3, 100, std::numeric_limits<int32_t>::max()}) {
        const auto points = chain({{0, 0}, {4, 0}, {4, 4}}).roundCorners(10, window).getPoints();
        // Spacing 10 exceeds both segments, so densifying adds nothing and three points remain.
        // The last is two steps from the first, so the first new point goes halfway, to (2, 2),
        // and the next one reaches (4, 4). At the largest window, a 32-bit sum of index and window
        // would overflow.
        ASSERT_EQ(points.size(), 3u) << window;
        EXPECT_NEAR(points[1]->getX(), 2, 1e-12);
        EXPECT_NEAR(points[1]->getY(), 2, 1e-12);
        EXPECT_NEAR(points[2]->getX(), 4, 1e-12);
        EXPECT_NEAR(points[2]->getY(), 4, 1e-12);
    }
    // A window of 2 cuts the corner.
    const auto cut = chain({{0, 0}, {4, 0}, {4, 4}}).roundCorners(10, 2).getPoints();
    ASSERT_EQ(cut.size(), 3u);
    // Two points ahead of the start is already the last point, so the result equals that of the
    // wide windows and the corner (4, 0) disappears.
    EXPECT_NEAR(cut[1]->getX(), 2, 1e-12);
    EXPECT_NEAR(cut[1]->getY(), 2, 1e-12);
    expectPoints(chain({{1, 1}}).roundCorners(1, 3), {{1, 1}});
}

TEST(PolylineTest, PointTests) {
    const Polyline l = chain({{0, 0}, {3, 0}, {3, 4}});
    struct Case {
        double x, y;
        bool on;
        float distance;
        double nearestX, nearestY;
    };
    // The point (-3, -4) lies beyond the start, so its nearest point is the end (0, 0), at
    // distance 5. The last case is 5e-6 off the chain, within the tolerance: it counts as on it,
    // its distance is 0, and the projection returns the point itself and not (3, 1).
    const Case cases[] = {
        {1, 0, true, 0, 1, 0},  {3, 2, true, 0, 3, 2},    {1, 1, false, 1, 1, 0},
        {5, 2, false, 2, 3, 2}, {-3, -4, false, 5, 0, 0}, {3 + 5e-6, 1, true, 0, 3 + 5e-6, 1},
    };
    for (const Case& c : cases) {
        const Point p(c.x, c.y);
        EXPECT_EQ(l.isPointOnPolyline(p), c.on) << c.x << "," << c.y;
        EXPECT_NEAR(l.distanceToPoint(p), c.distance, 1e-6);
        const Mercator nearest = l.projectPointOntoPolyline(p);
        EXPECT_NEAR(nearest.getX(), c.nearestX, 1e-9);
        EXPECT_NEAR(nearest.getY(), c.nearestY, 1e-9);
    }
    // Adjacency accepts a distance equal to the maximum.
    EXPECT_TRUE(l.isPointAdjacent(Point(5, 2), 2));
    // The point is exactly 2 from the upright segment, so a maximum slightly below that must
    // refuse it.
    EXPECT_FALSE(l.isPointAdjacent(Point(5, 2), 1.99f));
    // On a tie the earlier segment's point wins.
    const Mercator tie = chain({{0, 0}, {2, 0}, {2, 2}}).projectPointOntoPolyline(Point(1, 1));
    // (1, 1) is 1 away from both (1, 0) and (2, 1), so a later segment must be strictly nearer to
    // replace the result found so far.
    EXPECT_EQ(tie.getX(), 1);
    EXPECT_EQ(tie.getY(), 0);
}

TEST(PolylineTest, CrossingTests) {
    const Polyline l = chain({{0, 0}, {3, 0}, {3, 4}});
    // The two points only set the direction: the endless line x = 1 meets the bottom segment at
    // (1, 0). The same coordinates taken as a segment, further down, do not reach the chain.
    EXPECT_TRUE(l.isIntersectsLine(Line(Point(1, 5), Point(1, 6))));
    EXPECT_FALSE(l.isIntersectsLine(Line(Point(-1, 5), Point(-1, 6))));
    EXPECT_TRUE(l.isIntersectsLineSegment(Line(Point(1, -1), Point(1, 1)), true));
    EXPECT_FALSE(l.isIntersectsLineSegment(Line(Point(1, 5), Point(1, 6)), false));
    // An end point resting on the chain crosses only when not strict.
    EXPECT_TRUE(l.isIntersectsLineSegment(Line(Point(1, 0), Point(1, 1)), false));
    EXPECT_FALSE(l.isIntersectsLineSegment(Line(Point(1, 0), Point(1, 1)), true));
}

}  // namespace
}  // namespace VelnoraCpp
