/*
 * Checks PredictedPath first as plain geometry and then as queries against an installed test
 * venue. The geometry tests pass rings and lines to its static functions: cutting a path to a
 * length, growing and shrinking rings, finding crossings, and walking a ring between two of them.
 * The hall tests add obstacles to a venue, install it, and then ask for the furthest visible point
 * or for a path traced around whatever is in the way. Those queries look the map up by property,
 * building and floor id, so obstacles are added before install(). The expected coordinates come
 * from the same margins in both layers, so a changed margin shows up in both.
 */
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PredictedPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/Zone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataTestDoubles.h"
#include "tests/support/PredictedPathVenue.h"

namespace VelnoraCpp {
namespace {

using TestSupport::countOf;
using TestSupport::PredictedPathHall;
using TestSupport::rect;
using Ring = std::vector<Mercator>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Headings are radians measured clockwise from the +y axis: 0 moves a point along +y, pi / 2 along
// +x, and a small positive heading leans towards +x.
constexpr float kNorth = 0.0f;
// Pi / 2 rounded to float is not exact, so a ray with this heading drifts slightly in y and its
// results need a tolerance.
constexpr float kEast = static_cast<float>(M_PI / 2);

// A closed ring of the rectangle, anticlockwise.
Ring square(double x1, double y1, double x2, double y2) {
    // The first vertex is repeated to close the ring. Edge i runs from vertex i to vertex i + 1,
    // so edge 0 is the bottom, 1 the right, 2 the top and 3 the left; the crossing and walking
    // tests rely on these indices.
    return {Mercator(x1, y1), Mercator(x2, y1), Mercator(x2, y2), Mercator(x1, y2), Mercator(x1, y1)};
}

// The absolute value makes the result independent of the ring's winding, which buffering can
// reverse.
double ringArea(const Ring& ring) { return std::fabs(MathCalc::polygonArea(ring)); }

double pathLength(const Ring& path) {
    double length = 0.0;
    // Starting at 1 makes an empty path or a single point give 0 without size() - 1 wrapping
    // around.
    for (size_t i = 1; i < path.size(); ++i) length += path[i - 1].distance(path[i]);
    return length;
}

// EXPECT_NEAR also fails when a coordinate is NaN, and it does not end the test, so a loop over
// vertices reports each one that is off.
void expectPoint(const IPoint& actual, double x, double y, double tolerance = 1e-4) {
    EXPECT_NEAR(actual.getX(), x, tolerance);
    EXPECT_NEAR(actual.getY(), y, tolerance);
}

// ---- Geometry without map data.

TEST(PredictedPathTruncateTest, CutsAtTheMaximumLengthAndFlagsIt) {
    // Two legs of 10 each, 20 in total. A maximum of 15 uses up the first leg and 5 of the second,
    // which ends the path at (5, 10).
    const Ring bend{Mercator(0, 0), Mercator(0, 10), Mercator(10, 10)};
    struct Case {
        const char* name;
        Ring path;
        float maximum;
        Ring points;
        float length;
        bool truncated;
    };
    // Reaching the maximum exactly counts as truncated, even when no point is dropped. A cut that
    // falls on a vertex ends there without a duplicate point. A negative or non-finite maximum
    // returns the points untouched with length 0, so a length of 0 does not mean that the path is
    // short.
    const Case cases[] = {
        {"total length equal to the maximum",
         {Mercator(0, 0), Mercator(0, 10)},
         10.0f,
         {Mercator(0, 0), Mercator(0, 10)},
         10.0f,
         true},
        {"cut inside the second segment",
         bend,
         15.0f,
         {Mercator(0, 0), Mercator(0, 10), Mercator(5, 10)},
         15.0f,
         true},
        {"cut at the first vertex", bend, 10.0f, {Mercator(0, 0), Mercator(0, 10)}, 10.0f, true},
        {"a path that fits", bend, 25.0f, bend, 20.0f, false},
        {"a negative maximum", bend, -1.0f, bend, 0.0f, false},
        {"a NaN maximum", bend, kNaN, bend, 0.0f, false},
        {"an infinite maximum", bend, kInf, bend, 0.0f, false},
        {"one point", {Mercator(3, 4)}, 5.0f, {Mercator(3, 4)}, 0.0f, false},
        {"no point", {}, 5.0f, {}, 0.0f, false},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure message, since every row fails at the same source
        // position.
        SCOPED_TRACE(c.name);
        const PredictedPath::PolyPath cut = PredictedPath::truncatePath(c.path, c.maximum);
        EXPECT_FLOAT_EQ(cut.length, c.length);
        EXPECT_EQ(cut.truncated, c.truncated);
        // Must be fatal: the loop below indexes cut.points by the expected size.
        ASSERT_EQ(cut.points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
            expectPoint(cut.points[i], c.points[i].getX(), c.points[i].getY());
    }
}

TEST(PredictedPathBufferTest, GrowsAndShrinksOneRing) {
    const Ring box = square(0, 0, 10, 10);
    const auto grown = PredictedPath::getBufferedPolygon(box, 1.0f);
    ASSERT_NE(grown, nullptr);
    // 100 + 4 sides of 10 x 1 + the four round corners (a 16-point circle of radius 1 lies within pi).
    EXPECT_GT(ringArea(*grown), 142.9);
    // A 16-sided polygon inscribed in the unit circle has the area 8 * sin(22.5 degrees) = 3.06,
    // so the expected total is about 143.06, between the lower bound of 142.9 and this upper bound
    // of about 143.14.
    EXPECT_LT(ringArea(*grown), 100.0 + 40.0 + M_PI);
    // The input is anticlockwise but the result is clockwise. Walking a buffered ring in index
    // order therefore goes round the opposite way from walking the box.
    EXPECT_TRUE(MathCalc::isPolygonClockwise(*grown));
    // The centre is 5 from each side of the box, plus 1 of growth. The distance is measured to the
    // outline and stays positive for a point inside.
    EXPECT_NEAR(MathCalc::distFromPointToPolygon(Mercator(5, 5), *grown), 6.0, 1e-4);

    const auto shrunk = PredictedPath::getBufferedPolygon(box, -1.0f);
    ASSERT_NE(shrunk, nullptr);
    // Each side loses 1 at both ends: 8 x 8 = 64. Shrinking keeps the corners square, so the
    // tolerance can be tight here.
    EXPECT_NEAR(ringArea(*shrunk), 64.0, 1e-3);

    // Either orientation of the input gives the same result.
    Ring clockwise(box.rbegin(), box.rend());
    const auto fromClockwise = PredictedPath::getBufferedPolygon(clockwise, -1.0f);
    ASSERT_NE(fromClockwise, nullptr);
    EXPECT_NEAR(ringArea(*fromClockwise), 64.0, 1e-3);
}

TEST(PredictedPathBufferTest, ARingThatShrinksIntoTwoPiecesOrToNothingGivesNull) {
    // Two 4 m squares joined by a corridor 0.6 m wide: shrinking by 0.5 m cuts the corridor.
    const Ring dumbbell{Mercator(0, 0),   Mercator(4, 0),   Mercator(4, 1.7), Mercator(8, 1.7),
                        Mercator(8, 0),   Mercator(12, 0),  Mercator(12, 4),  Mercator(8, 4),
                        Mercator(8, 2.3), Mercator(4, 2.3), Mercator(4, 4),   Mercator(0, 4),
                        Mercator(0, 0)};
    // 0.2 m off both sides of the corridor leaves 0.6 - 0.4 = 0.2 m, so the ring is still one
    // piece. At 0.5 m the corridor would need to be 1 m wide.
    ASSERT_NE(PredictedPath::getBufferedPolygon(dumbbell, -0.2f), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(PredictedPath::getBufferedPolygon(dumbbell, -0.5f), nullptr);
    // A wall 0.2 m thick shrunk by half a metre leaves nothing.
    EXPECT_EQ(PredictedPath::getBufferedPolygon(square(0, 0, 5, 0.2), -0.5f), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // The call that leaves nothing logs the same text as the one that leaves two pieces, hence a
    // count of two for the two captured calls.
    EXPECT_EQ(countOf(log, "getBufferedPolygon: multiple polygons detected, this should not happen"), 2u)
        << log;
}

TEST(PredictedPathBufferTest, DegenerateRingsAreNotBuffered) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Ring ring;
        float distance;
    };
    // Growing is used for the bad rings because it could not make a ring vanish: a null result
    // must come from rejecting the input. The unclosed ring shows that a missing closing vertex is
    // not added for the caller.
    const Case cases[] = {
        {"no vertex", {}, 1.0f},
        {"two vertices", {Mercator(0, 0), Mercator(1, 1)}, 1.0f},
        {"a closed segment", {Mercator(0, 0), Mercator(1, 1), Mercator(0, 0)}, 1.0f},
        {"an unclosed ring", {Mercator(0, 0), Mercator(4, 0), Mercator(4, 4), Mercator(0, 4)}, 1.0f},
        {"a self-crossing bow tie",
         {Mercator(0, 0), Mercator(4, 4), Mercator(4, 0), Mercator(0, 4), Mercator(0, 0)},
         1.0f},
        {"a NaN vertex",
         {Mercator(0, 0), Mercator(4, 0), Mercator(nan, 4), Mercator(0, 4), Mercator(0, 0)},
         1.0f},
        {"a huge vertex", {Mercator(0, 0), Mercator(1e300, 0), Mercator(4, 4), Mercator(0, 0)}, 1.0f},
        {"a NaN distance", square(0, 0, 4, 4), kNaN},
        {"an infinite distance", square(0, 0, 4, 4), kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PredictedPath::getBufferedPolygon(c.ring, c.distance), nullptr);
        // A valid square comes first in the list. One bad ring makes the whole result null instead
        // of being left out, so a caller cannot mistake a partial result for a full one.
        EXPECT_EQ(PredictedPath::getBufferedPolygonsFromMultiplePolygons({square(20, 20, 24, 24), c.ring},
                                                                         c.distance),
                  nullptr);
    }
}

TEST(PredictedPathBufferTest, SeveralRingsGrowTogether) {
    // The gap between x = 4 and x = 5 is 1 m and both squares grow by 1 m, so they overlap and
    // merge into one ring that covers the gap at x = 4.5.
    const auto merged = PredictedPath::getBufferedPolygonsFromMultiplePolygons(
        {square(0, 0, 4, 4), square(5, 0, 9, 4)}, 1.0f);
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->size(), 1u);
    EXPECT_TRUE(MathCalc::pointInPolygon(Mercator(4.5, 2), merged->front()));

    // Here the gap is 16 m and 14 m of it remain after growing, so two rings come back.
    const auto apart = PredictedPath::getBufferedPolygonsFromMultiplePolygons(
        {square(0, 0, 4, 4), square(20, 0, 24, 4)}, 1.0f);
    ASSERT_NE(apart, nullptr);
    EXPECT_EQ(apart->size(), 2u);

    // No input gives null, not an empty vector, the same answer as when nothing is left after
    // shrinking.
    EXPECT_EQ(PredictedPath::getBufferedPolygonsFromMultiplePolygons({}, 1.0f), nullptr);
    // Shrinking them all away leaves no polygon.
    EXPECT_EQ(PredictedPath::getBufferedPolygonsFromMultiplePolygons({square(0, 0, 0.5, 0.5)}, -1.0f),
              nullptr);
}

TEST(PredictedPathBufferTest, NewStartPointsLieOnTheBufferedRings) {
    const Ring box = square(0, 0, 10, 10);
    const auto inside =
        PredictedPath::getNewStartPointInsidePolygon(box, Line(Mercator(0.2, 5), Mercator(5, 5)), 1.0f);
    ASSERT_NE(inside, nullptr);
    // The start is 0.2 m from the left side and is moved to 0.7 m from it, which is the ring
    // shrunk by 0.7 m.
    expectPoint(*inside, 0.7, 5.0);
    // At twice the scale the 0.7 real metres are 1.4 map metres.
    const auto scaled =
        PredictedPath::getNewStartPointInsidePolygon(box, Line(Mercator(0.2, 5), Mercator(5, 5)), 2.0f);
    ASSERT_NE(scaled, nullptr);
    expectPoint(*scaled, 1.4, 5.0);

    const auto outside =
        PredictedPath::getNewStartPointOutsidePolygon({box}, Line(Mercator(10.5, 5), Mercator(20, 5)), 1.0f);
    ASSERT_NE(outside, nullptr);
    // The outside margin is 1.2 m: 10 + 1.2 = 11.2. Both start margins are 0.2 m larger than the
    // 0.5 m and 1 m at which the traces below follow a wall or an obstacle, so a moved start does
    // not lie on the ring to be followed.
    expectPoint(*outside, 11.2, 5.0);

    // Taking 0.7 m off each side of a 1 m square leaves no ring to move the start onto.
    EXPECT_EQ(PredictedPath::getNewStartPointInsidePolygon(square(0, 0, 1, 1),
                                                           Line(Mercator(0.5, 0.5), Mercator(5, 5)), 1.0f),
              nullptr);
    EXPECT_EQ(
        PredictedPath::getNewStartPointOutsidePolygon({}, Line(Mercator(0.5, 0.5), Mercator(5, 5)), 1.0f),
        nullptr);
}

TEST(PredictedPathCrossingsTest, CrossingsOfOnePolygonAreSortedFromTheLineStart) {
    // The line enters through the top edge (index 2) and leaves through the bottom edge (index 0).
    const auto crossings = PredictedPath::findAllPointsIntersectPolygon(
        square(0, 0, 10, 10), Line(Mercator(5, 15), Mercator(5, -5)));
    ASSERT_EQ(crossings.size(), 2u);
    // Each crossing pairs an edge index with a point. In ring order edge 0 would come first; the
    // order here comes from the distance to the line's start, 5 for the top edge and 15 for the
    // bottom.
    EXPECT_EQ(crossings[0].first, 2);
    expectPoint(crossings[0].second, 5, 10);
    EXPECT_EQ(crossings[1].first, 0);
    expectPoint(crossings[1].second, 5, 0);
    EXPECT_TRUE(
        PredictedPath::findAllPointsIntersectPolygon({}, Line(Mercator(5, 15), Mercator(5, -5))).empty());
}

TEST(PredictedPathBoundaryWalkTest, WalksTheRingBetweenTwoCrossings) {
    const Ring box = square(0, 0, 10, 10);
    // The index must name the edge that holds the point, since the walk picks its first vertex
    // from the index and not from the coordinates.
    const PredictedPath::EdgeCrossing bottom{0, Mercator(5, 0)};
    const PredictedPath::EdgeCrossing top{2, Mercator(5, 10)};
    struct Case {
        const char* name;
        Ring polygon;
        PredictedPath::EdgeCrossing start;
        PredictedPath::EdgeCrossing end;
        bool forward;
        Ring expected;
    };
    // Walking forward from edge 0 first visits vertex 1 and goes on to vertex 2, the start of edge
    // 2. Walking backward first visits vertex 0 and then vertex 3; the repeated closing vertex
    // must not appear a second time. Indices the ring does not have give an empty path instead of
    // reading past the vertices.
    const Case cases[] = {
        {"forward",
         box,
         bottom,
         top,
         true,
         {Mercator(5, 0), Mercator(10, 0), Mercator(10, 10), Mercator(5, 10)}},
        {"backward",
         box,
         bottom,
         top,
         false,
         {Mercator(5, 0), Mercator(0, 0), Mercator(0, 10), Mercator(5, 10)}},
        {"backward across the closing vertex",
         box,
         top,
         bottom,
         false,
         {Mercator(5, 10), Mercator(10, 10), Mercator(10, 0), Mercator(5, 0)}},
        {"both on one edge", box, bottom, {0, Mercator(8, 0)}, true, {Mercator(5, 0), Mercator(8, 0)}},
        {"a closed triangle or less",
         {Mercator(0, 0), Mercator(1, 0), Mercator(0, 0)},
         {0, Mercator(0.5, 0)},
         {1, Mercator(0.5, 0)},
         true,
         {}},
        {"an edge index outside the ring", box, bottom, {7, Mercator(5, 10)}, true, {}},
        {"a negative edge index", box, {-1, Mercator(5, 0)}, top, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ring path =
            PredictedPath::getBoundaryPathBetweenTwoPointsOnPolygon(c.polygon, c.start, c.end, c.forward);
        ASSERT_EQ(path.size(), c.expected.size());
        for (size_t i = 0; i < path.size(); ++i)
            expectPoint(path[i], c.expected[i].getX(), c.expected[i].getY());
    }
}

// The projection functions take the crossings through a shared pointer that may be null. The
// points keep their order from the line's start.
std::shared_ptr<PredictedPath::EdgeCrossings> crossingsOf(const Ring& polygon, const Line& line) {
    return std::make_shared<PredictedPath::EdgeCrossings>(
        PredictedPath::findAllPointsIntersectPolygon(polygon, line));
}

TEST(PredictedPathProjectionTest, SlidesAlongTheRingWithinTheLineLength) {
    const Ring box = square(0, 0, 10, 10);
    const Line through(Mercator(5, -5), Mercator(5, 15));
    // The last two arguments say whether the line starts inside the ring and whether to walk in
    // index order. The walk is (5, -5) to (5, 0), 5 m, on to (10, 0), 5 m, then up to (10, 10), 10
    // m. That uses up the line's 20 m, so the exit crossing at (5, 10) is not reached.
    const auto forward =
        PredictedPath::projectLineOnPolygon(crossingsOf(box, through), box, through, false, true);
    ASSERT_NE(forward, nullptr);
    ASSERT_EQ(forward->size(), 4u);
    expectPoint((*forward)[1], 5, 0);
    expectPoint((*forward)[2], 10, 0);
    expectPoint((*forward)[3], 10, 10);
    EXPECT_NEAR(pathLength(*forward), through.segmentLength(), 1e-4);

    // One crossing from outside: the infinite line's crossing ahead of the segment closes the stretch.
    const Line entering(Mercator(5, -5), Mercator(5, 5));
    const auto closed =
        PredictedPath::projectLineOnPolygon(crossingsOf(box, entering), box, entering, false, true);
    ASSERT_NE(closed, nullptr);
    // The line is 10 m long: 5 m to the ring and 5 m along the bottom end the path at (10, 0),
    // well before the closing crossing at (5, 10).
    ASSERT_EQ(closed->size(), 3u);
    expectPoint(closed->back(), 10, 0);

    // One crossing from inside: an open end at the next vertex in the walking direction.
    const Line leaving(Mercator(5, 5), Mercator(5, 15));
    const auto open =
        PredictedPath::projectLineOnPolygon(crossingsOf(box, leaving), box, leaving, true, true);
    ASSERT_NE(open, nullptr);
    // 5 m to the top edge and 5 m to the corner make up the 10 m of the line, so the open end and
    // the length limit coincide. Walking backward gives the mirrored corner (10, 10).
    ASSERT_EQ(open->size(), 3u);
    expectPoint((*open)[1], 5, 10);
    expectPoint((*open)[2], 0, 10);
    const auto openBack =
        PredictedPath::projectLineOnPolygon(crossingsOf(box, leaving), box, leaving, true, false);
    ASSERT_NE(openBack, nullptr);
    expectPoint(openBack->back(), 10, 10);
}

TEST(PredictedPathProjectionTest, DegenerateCrossingsGiveNull) {
    const Ring box = square(0, 0, 10, 10);
    // Seen from outside, the line leaving the box has its other crossing only behind its start.
    const Line leaving(Mercator(5, 5), Mercator(5, 15));
    testing::internal::CaptureStdout();
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(crossingsOf(box, leaving), box, leaving, false, true),
              nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "projectLineOnPolygon: end_point = nullptr"), 1u) << log;

    // Crossings that all lie on vertices are not usable.
    const Line diagonal(Mercator(-5, -5), Mercator(15, 15));
    // The diagonal meets the box at (0, 0) and (10, 10). A corner belongs to two edges, so a
    // single edge index does not say where to start walking.
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(crossingsOf(box, diagonal), box, diagonal, false, true),
              nullptr);

    const Line through(Mercator(5, -5), Mercator(5, 15));
    // A null pointer, an empty list and an empty ring are each paired with otherwise good
    // arguments, so that each is rejected on its own account.
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(nullptr, box, through, false, true), nullptr);
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(std::make_shared<PredictedPath::EdgeCrossings>(), box,
                                                  through, false, true),
              nullptr);
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(crossingsOf(box, through), {}, through, false, true),
              nullptr);
    // Crossings whose edges the ring does not have.
    auto foreign = std::make_shared<PredictedPath::EdgeCrossings>(
        PredictedPath::EdgeCrossings{{9, Mercator(5, 0)}, {-3, Mercator(5, 10)}});
    // The box has edges 0 to 3. Using 9 or -3 as an index would read outside its vertices.
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(foreign, box, through, false, true), nullptr);
    EXPECT_EQ(PredictedPath::traverseByShortestEndPointDistance(foreign, box, through, false), nullptr);
    // A line that is not finite.
    const Line nanLine(Mercator(std::nan(""), -5), Mercator(5, 15));
    // The crossings come from the good line, so the NaN in the line itself is the one thing that
    // can cause the null.
    EXPECT_EQ(PredictedPath::projectLineOnPolygon(crossingsOf(box, through), box, nanLine, false, true),
              nullptr);
    EXPECT_EQ(
        PredictedPath::traverseByShortestEndPointDistance(crossingsOf(box, through), box, nanLine, true),
        nullptr);
}

TEST(PredictedPathProjectionTest, TakesTheSideThatEndsNearerTheLineEndAndBackwardOnTies) {
    const Ring box = square(0, 0, 10, 10);
    struct Case {
        const char* name;
        double x;
        double expectedEndX;
    };
    // Forward runs anticlockwise here (the ring is anticlockwise): out along x = 10.
    const Case cases[] = {
        {"right of the centre: forward", 6.0, 9.0},
        {"left of the centre: backward", 4.0, 1.0},
        {"through the centre: backward on the tie", 5.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Line line(Mercator(c.x, -5), Mercator(c.x, 15));
        const auto path =
            PredictedPath::traverseByShortestEndPointDistance(crossingsOf(box, line), box, line, false);
        ASSERT_NE(path, nullptr);
        // The two directions end on opposite halves of the box, so x alone tells which one was
        // taken.
        EXPECT_NEAR(path->back().getX(), c.expectedEndX, 1e-4);
        EXPECT_LE(pathLength(*path), line.segmentLength() + 1e-4);
    }
}

// ---- Queries on the hall's map data.

class PredictedPathHallTest : public TestSupport::MapDataFixture {
  protected:
    PredictedPathHallTest() : venue_(TestSupport::predictedPathHall()) {}

    // Gives tests the floor's builder, so that they can add furniture, rooms or openings before
    // they call install().
    TestSupport::FloorBuilder& floor() { return venue_->building(PredictedPathHall::kBuilding).floor(0); }
    // A failed ASSERT leaves this helper but not the test that called it; it also requires the
    // helper to return void. The extra rings let a test add raw shapes that the builder calls do
    // not describe.
    void install(const std::vector<TestSupport::Ring>& extra = {}) {
        ASSERT_NE(TestSupport::installPredictedPathHall(*venue_, extra), nullptr);
    }

    // Built before any map data is installed, which works because the ids are resolved when a
    // query runs.
    const PredictedPath hall_{PredictedPathHall::kPropertyId, PredictedPathHall::kBuilding,
                              PredictedPathHall::kFloorId};
    // Ids below 1 for building and floor select the property level, where the building itself is
    // an obstacle.
    const PredictedPath property_{PredictedPathHall::kPropertyId, -1, -1};
    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

TEST_F(PredictedPathHallTest, WithNothingInTheWayThePointLiesExactlyAtTheMaximum) {
    install();
    const auto north = hall_.findFurthestLineOfSightPoint(Mercator(20, 20), kNorth, 10.0f, 1.0f, 1.0f);
    ASSERT_NE(north, nullptr);
    // Exact comparison holds because sin(0) is 0 and cos(0) is 1. The 1 m buffer is not taken off
    // when no obstacle is met, so the point is at 20 + 10.
    EXPECT_EQ(north->getX(), 20.0);
    EXPECT_EQ(north->getY(), 30.0);
    const auto east = hall_.findFurthestLineOfSightPoint(Mercator(20, 20), kEast, 10.0f, 1.0f, 1.0f);
    ASSERT_NE(east, nullptr);
    EXPECT_NEAR(east->distance(Mercator(20, 20)), 10.0, 1e-5);
    expectPoint(*east, 30, 20);
}

TEST_F(PredictedPathHallTest, StopsTheBufferShortOfTheFirstObstacle) {
    floor().furniture(rect(18, 25, 22, 27), "Table");
    install();
    const Mercator start(20, 20);
    // The distance found is 5 minus the buffer, and it must not be below the minimum. A buffer of
    // 1 gives 4, which passes a minimum of 4.0 and fails 4.01. A buffer of 5 gives 0, the start
    // itself, and a buffer of 6 gives -1, which fails even with a minimum of 0.
    struct Case {
        const char* name;
        float maximum;
        float minimum;
        float buffer;
        bool found;
        double y;
    };
    // The table's near side is 5 m north of the start.
    const Case cases[] = {
        {"one metre short of the table", 10.0f, 1.0f, 1.0f, true, 24.0},
        {"at exactly the minimum", 10.0f, 4.0f, 1.0f, true, 24.0},
        {"just below the minimum", 10.0f, 4.01f, 1.0f, false, 0.0},
        {"the table beyond the maximum", 4.0f, 1.0f, 1.0f, true, 24.0},
        {"the table within the buffer", 10.0f, 0.0f, 6.0f, false, 0.0},
        {"the table at exactly the buffer, no minimum: the start", 10.0f, 0.0f, 5.0f, true, 20.0},
        {"the table at exactly the buffer fails a minimum", 10.0f, 0.5f, 5.0f, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto point = hall_.findFurthestLineOfSightPoint(start, kNorth, c.maximum, c.minimum, c.buffer);
        // Fatal on a mismatch; the check below then skips the rows where null is the expected
        // answer.
        ASSERT_EQ(point != nullptr, c.found);
        if (point) expectPoint(*point, 20.0, c.y);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(hall_.findFurthestLineOfSightPoint(start, kNorth, 10.0f, 4.5f, 1.0f), nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    // The logged distance is the one after the buffer is taken off: 5 - 1 = 4, below the minimum
    // of 4.5.
    EXPECT_EQ(countOf(log, "findFurthestLineOfSightPoint: Failed due to dist: 4.00"), 1u) << log;
}

TEST_F(PredictedPathHallTest, TheFloorBoundaryStopsTheRay) {
    install();
    const auto point = hall_.findFurthestLineOfSightPoint(Mercator(20, 45), kNorth, 10.0f, 1.0f, 1.0f);
    ASSERT_NE(point, nullptr);
    expectPoint(*point, 20, 49);

    // The last argument decides whether the floor boundary counts as an obstacle. It lies at y =
    // 50, 5 m ahead of the start.
    const auto withBoundaries =
        hall_.findClosestPointIntersectPolygonInfo(Mercator(20, 45), kNorth, 10.0f, true);
    ASSERT_NE(withBoundaries.polygon, nullptr);
    EXPECT_EQ(withBoundaries.polygon->getEntityId(), PredictedPathHall::kFloorBoundary);
    expectPoint(withBoundaries.point, 20, 50);
    const auto withoutBoundaries =
        hall_.findClosestPointIntersectPolygonInfo(Mercator(20, 45), kNorth, 10.0f, false);
    // With nothing hit the polygon is null but the point is still set, to the end of the ray at 45
    // + 10. Callers must test the polygon, not the point, to learn whether something is in the
    // way.
    EXPECT_EQ(withoutBoundaries.polygon, nullptr);
    expectPoint(withoutBoundaries.point, 20, 55);
}

TEST_F(PredictedPathHallTest, InaccessibleStartsAndBadValuesGiveNoPoint) {
    floor().floorOpening(rect(40, 30, 46, 36));
    install();
    struct Case {
        const char* name;
        Mercator start;
        float heading;
        float maximum;
        float minimum;
        float buffer;
    };
    // Each row spoils one argument of a call that would otherwise have an answer, so a null result
    // points to that argument.
    const Case cases[] = {
        {"outside the floor", Mercator(5, 5), kNorth, 10.0f, 1.0f, 1.0f},
        {"in a floor opening", Mercator(43, 33), kNorth, 5.0f, 1.0f, 1.0f},
        {"a NaN start", Mercator(std::nan(""), 20), kNorth, 10.0f, 1.0f, 1.0f},
        {"an infinite start", Mercator(20, INFINITY), kNorth, 10.0f, 1.0f, 1.0f},
        {"a NaN heading", Mercator(20, 20), kNaN, 10.0f, 1.0f, 1.0f},
        {"an infinite maximum", Mercator(20, 20), kNorth, kInf, 1.0f, 1.0f},
        {"a NaN minimum", Mercator(20, 20), kNorth, 10.0f, kNaN, 1.0f},
        {"a NaN buffer", Mercator(20, 20), kNorth, 10.0f, 1.0f, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hall_.findFurthestLineOfSightPoint(c.start, c.heading, c.maximum, c.minimum, c.buffer),
                  nullptr);
        // The trace takes no buffer.
        if (std::isfinite(c.buffer)) {
            EXPECT_EQ(hall_.findPathByLineOfSightOrTraceObstacle(c.start, c.heading, c.maximum, c.minimum),
                      nullptr);
        }
    }
    // On the property level a start inside the building is not accessible.
    EXPECT_EQ(property_.findFurthestLineOfSightPoint(Mercator(20, 20), kNorth, 10.0f, 1.0f, 1.0f), nullptr);
}

TEST_F(PredictedPathHallTest, TheLevelIsChosenByTheBuildingAndFloorIds) {
    install();
    // Building id or floor id below 1: the property level, where the building's outline is the obstacle.
    for (const PredictedPath& path :
         {property_, PredictedPath(PredictedPathHall::kPropertyId, 1, 0),
          PredictedPath(PredictedPathHall::kPropertyId, 0, PredictedPathHall::kFloorId)}) {
        SCOPED_TRACE(testing::Message() << path.getBuildingId() << "/" << path.getFloorId());
        const auto point = path.findFurthestLineOfSightPoint(Mercator(5, 30), kEast, 20.0f, 1.0f, 1.0f);
        ASSERT_NE(point, nullptr);
        // The building's outline is met at x = 10, 5 m east of the start, and the 1 m buffer
        // leaves the point at 9.
        expectPoint(*point, 9, 30);
        EXPECT_NE(path.getLocationStatePolygonMap(), nullptr);
        const auto boundaries = path.getLocationStateBoundaries();
        ASSERT_EQ(boundaries.size(), 1u);
        EXPECT_EQ(boundaries.front()->getPolygonId(), 100);
    }
    const auto boundaries = hall_.getLocationStateBoundaries();
    ASSERT_EQ(boundaries.size(), 1u);
    // The same query at floor level returns the floor's own boundary instead of the property's.
    EXPECT_EQ(boundaries.front()->getEntityId(), PredictedPathHall::kFloorBoundary);
    ASSERT_NE(hall_.getLocationStatePolygonMap(), nullptr);
    EXPECT_NE(hall_.getLocationStatePolygonMap()->get(PredictedPathHall::kKiosk), nullptr);
    EXPECT_NE(hall_.getSpatialGridCell(Line(Mercator(20, 20), Mercator(30, 20)), 10.0f), nullptr);
}

TEST_F(PredictedPathHallTest, SameLocationStateComparesAllThreeIds) {
    EXPECT_TRUE(hall_.isSameLocationState(Zone(1, 1, 10)));
    // Each failing zone differs from the hall in one id, so a comparison that skips that id is
    // caught.
    EXPECT_FALSE(hall_.isSameLocationState(Zone(1, 1, 11)));
    EXPECT_FALSE(hall_.isSameLocationState(Zone(1, 2, 10)));
    EXPECT_FALSE(hall_.isSameLocationState(Zone(2, 1, 10)));
}

TEST_F(PredictedPathHallTest, MissingMapDataGivesEmptyAnswers) {
    // Nothing installed.
    EXPECT_FALSE(hall_.isPointInAccessibleLocation(Mercator(20, 20)));
    // The same call finds a point at (20, 30) once the hall is installed, so the null here comes
    // from the missing data.
    EXPECT_EQ(hall_.findFurthestLineOfSightPoint(Mercator(20, 20), kNorth, 10.0f, 1.0f, 1.0f), nullptr);
    EXPECT_EQ(hall_.getLocationStatePolygonMap(), nullptr);
    EXPECT_TRUE(hall_.getLocationStateBoundaries().empty());
    EXPECT_EQ(hall_.getSpatialGridCell(Line(Mercator(20, 20), Mercator(30, 20)), 10.0f), nullptr);
    const Line line(Mercator(20, 20), Mercator(30, 20));
    EXPECT_TRUE(hall_.findAllPointsIntersectPolygon(line, true).empty());
    const auto info = hall_.findClosestPointIntersectPolygonInfo(Mercator(20, 20), kNorth, 10.0f, true);
    EXPECT_EQ(info.polygon, nullptr);
    // Without data the ray simply runs its full length, as it does when nothing blocks it. The
    // path below likewise comes back uncut.
    expectPoint(info.point, 20, 30);
    const Ring path{Mercator(20, 20), Mercator(30, 20)};
    const auto cut = hall_.truncatePathBeforeObstacles(path);
    EXPECT_EQ(cut.points.size(), 2u);
    EXPECT_FALSE(cut.truncated);
    EXPECT_EQ(hall_.traceOutsidePolygonByBuffering(line), nullptr);
}

TEST_F(PredictedPathHallTest, TracesOfALineThatIsNotFiniteAreNull) {
    floor().furniture(rect(18, 25, 22, 27), "Table");
    install();
    const Line nanStart(Mercator(std::nan(""), 20), Mercator(20.5, 40));
    const Line infiniteEnd(Mercator(20.5, 20), Mercator(20.5, INFINITY));
    // The table stands in the way of both lines, so an early return for a free line cannot explain
    // the null results.
    for (const Line* line : {&nanStart, &infiniteEnd}) {
        EXPECT_EQ(hall_.traceOutsidePolygonByBuffering(*line), nullptr);
        EXPECT_EQ(hall_.traceInsidePolygonByBuffering(square(18, 25, 22, 27), *line), nullptr);
    }
}

TEST_F(PredictedPathHallTest, RealMetresBecomeMapMetresWithThePropertyScale) {
    install();
    // At 60 degrees latitude a real metre is two map metres.
    MapDataManager::getInstance()->putPropertyInfo(
        PredictedPathHall::kPropertyId, std::make_shared<TestSupport::TestPropertyInfo>(1, M_PI / 3));
    // The scale is 1 / cos(60 degrees) = 2, so the 10 m maximum runs 20 map metres, from y = 15 to
    // y = 35, and stays clear of the boundary at 50.
    const auto point = hall_.findFurthestLineOfSightPoint(Mercator(20, 15), kNorth, 10.0f, 1.0f, 1.0f);
    ASSERT_NE(point, nullptr);
    expectPoint(*point, 20, 35, 1e-3);
    // The boundary 10 map metres ahead is 5 real metres away: one real metre short is 8 map metres on.
    const auto stopped = hall_.findFurthestLineOfSightPoint(Mercator(20, 40), kNorth, 10.0f, 1.0f, 1.0f);
    ASSERT_NE(stopped, nullptr);
    expectPoint(*stopped, 20, 48, 1e-3);
}

TEST_F(PredictedPathHallTest, CrossingsWithTheObstaclesOfTheCell) {
    floor().furniture(rect(24, 18, 26, 22), "Table");
    install();
    const Line line(Mercator(20, 20), Mercator(30, 20));
    const auto found = hall_.findAllPointsIntersectPolygon(line, false);
    // One entry per obstacle hit, holding all of its crossings in order from the line's start: the
    // near side at x = 24 comes before the far side at 26.
    ASSERT_EQ(found.size(), 1u);
    ASSERT_NE(found.front().intersections, nullptr);
    ASSERT_EQ(found.front().intersections->size(), 2u);
    expectPoint((*found.front().intersections)[0].second, 24, 20);
    expectPoint((*found.front().intersections)[1].second, 26, 20);
    // The pathway does not block, and the floor boundary is not in the cell.
    EXPECT_EQ(hall_.findAllPointsIntersectPolygon(Line(Mercator(60, 20), Mercator(80, 20)), true).size(), 0u);
}

TEST_F(PredictedPathHallTest, TruncatesAPathBeforeTheFirstObstacle) {
    floor().furniture(rect(24, 28, 26, 32), "Table");
    install();
    // The second leg runs at y = 26, 2 m below the table, and nothing is cut. The length is 6 + 10
    // = 16.
    const Ring clear{Mercator(20, 20), Mercator(20, 26), Mercator(30, 26)};
    const auto unchanged = hall_.truncatePathBeforeObstacles(clear);
    EXPECT_FALSE(unchanged.truncated);
    EXPECT_FLOAT_EQ(unchanged.length, 16.0f);
    EXPECT_EQ(unchanged.points.size(), 3u);

    // The first edge of the table's ring that the segment crosses is its far side (x = 26): the cut
    // still comes before the near side.
    const Ring blocked{Mercator(20, 20), Mercator(20, 30), Mercator(30, 30)};
    const auto cut = hall_.truncatePathBeforeObstacles(blocked);
    EXPECT_TRUE(cut.truncated);
    ASSERT_EQ(cut.points.size(), 3u);
    // The table's near side is at x = 24 and the path stops 1.2 m before it, at 22.8. The length
    // is then 10 + 2.8 = 12.8.
    expectPoint(cut.points[2], 22.8, 30);
    EXPECT_NEAR(cut.length, 12.8f, 1e-4);

    const auto single = hall_.truncatePathBeforeObstacles({Mercator(20, 20)});
    EXPECT_FALSE(single.truncated);
    EXPECT_EQ(single.length, 0.0f);
}

// ---- Obstacle tracing on the hall.

TEST_F(PredictedPathHallTest, TraceIsTheStraightLineWhenNothingIsInTheWay) {
    install();
    const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20, 20), kNorth, 10.0f, 1.0f);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->size(), 2u);
    expectPoint(path->front(), 20, 20);
    expectPoint(path->back(), 20, 30);
    // A maximum below the minimum.
    EXPECT_EQ(hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20, 20), kNorth, 2.0f, 3.0f), nullptr);
}

TEST_F(PredictedPathHallTest, TraceLeavingTheFloorSlidesAlongTheBoundaryHalfAMetreIn) {
    install();
    // The slight tilt to the east decides the side to slide to; straight north would be a tie. The
    // ray covers about 4.7 m before it reaches y = 49.5, and the remaining 5.3 m run east along
    // the boundary.
    const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20, 45), 0.3f, 10.0f, 1.0f);
    ASSERT_NE(path, nullptr);
    ASSERT_GE(path->size(), 3u);
    expectPoint(path->front(), 20, 45);
    EXPECT_NEAR((*path)[1].getY(), 49.5, 1e-3);
    EXPECT_NEAR(path->back().getY(), 49.5, 1e-3);
    EXPECT_GT(path->back().getX(), (*path)[1].getX());
    EXPECT_NEAR(pathLength(*path), 10.0, 1e-3);
}

TEST_F(PredictedPathHallTest, TraceStartingNearTheBoundaryIsMovedInFirst) {
    install();
    const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20, 49.8), 0.3f, 10.0f, 1.0f);
    ASSERT_NE(path, nullptr);
    // The start is 0.2 m from the boundary at y = 50 and is moved to 50 - 0.7 = 49.3. Its x stays
    // at 20 despite the tilted heading, so the move goes straight in from the wall and not back
    // along the ray.
    expectPoint(path->front(), 20, 49.3, 1e-3);
    for (const Mercator& p : *path) EXPECT_LE(p.getY(), 49.5 + 1e-3);
}

TEST_F(PredictedPathHallTest, TracePassesAnObstacleOnTheSideNearerTheLineEnd) {
    floor().furniture(rect(18, 25, 22, 27), "Table");
    install();
    const Ring table = square(18, 25, 22, 27);
    struct Case {
        const char* name;
        double x;
        bool right;
    };
    // The table's centre is at x = 20. Half a metre to either side avoids the tie and makes one
    // way round end nearer to the line's end.
    const Case cases[] = {{"right of the table's centre", 20.5, true}, {"left of it", 19.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(c.x, 20), kNorth, 20.0f, 1.0f);
        ASSERT_NE(path, nullptr);
        expectPoint(path->front(), c.x, 20);
        double extreme = c.x;
        for (const Mercator& p : *path) {
            // Needed besides the distance check: distances are positive inside the table too, and
            // the middle of this 2 m deep table is 1 m from its outline.
            EXPECT_FALSE(MathCalc::pointInPolygon(p, table));
            EXPECT_GE(MathCalc::distFromPointToPolygon(p, table), 0.99);
            extreme = c.right ? std::max(extreme, p.getX()) : std::min(extreme, p.getX());
        }
        // The path follows the table grown by 1 m, so its widest point is 22 + 1 or 18 - 1.
        EXPECT_NEAR(extreme, c.right ? 23.0 : 17.0, 1e-3);
        // Back on the straight line once past the table, the whole path 20 m long.
        EXPECT_NEAR(path->back().getX(), c.x, 1e-3);
        // About 4 m lead up to the grown table and 8.1 m go round it with its rounded corners. The
        // remaining 7.9 m run on north from y = 28 to about 35.9.
        EXPECT_GT(path->back().getY(), 28.0);
        EXPECT_NEAR(pathLength(*path), 20.0, 1e-3);
    }
}

TEST_F(PredictedPathHallTest, TraceStartingNearAnObstacleIsMovedOutFirst) {
    floor().furniture(rect(18, 25, 22, 27), "Table");
    install();
    // Half a metre south of the table: moved to the table grown by 1.2 m, then around it on the right.
    const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20.5, 24.5), kNorth, 10.0f, 1.0f);
    ASSERT_NE(path, nullptr);
    // The table's near side is at y = 25, so the start moves back to 25 - 1.2 = 23.8. That is 0.2
    // m short of the ring the path then follows.
    expectPoint(path->front(), 20.5, 23.8, 1e-3);
    for (const Mercator& p : *path)
        EXPECT_GE(MathCalc::distFromPointToPolygon(p, square(18, 25, 22, 27)), 0.99);
}

TEST_F(PredictedPathHallTest, TraceEndsBeforeAnObstacleItsLastSegmentWouldHit) {
    floor().furniture(rect(18, 25, 22, 27), "Table").furniture(rect(20, 33, 21, 34), "Stool");
    install();
    testing::internal::CaptureStdout();
    // Without the stool the path would end near y = 35.9. The stool begins at y = 33 on the same
    // line, so the last segment would run into it and is cut at 33 - 1.2 = 31.8.
    const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20.5, 20), kNorth, 20.0f, 1.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(path, nullptr);
    // Around the table, back on the straight line, and 1.2 m short of the stool.
    expectPoint(path->back(), 20.5, 31.8, 1e-3);
    EXPECT_EQ(countOf(log, "traceOutsidePolygonByBuffering: 4. Truncated last segment"), 1u) << log;
}

TEST_F(PredictedPathHallTest, TraceInsideARoomFollowsItsWallsHalfAMetreIn) {
    floor().room(rect(30, 20, 50, 40), "Office");
    install();
    const Ring room = square(30, 20, 50, 40);
    const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(40, 30), kNorth, 15.0f, 1.0f);
    ASSERT_NE(path, nullptr);
    expectPoint(path->front(), 40, 30);
    EXPECT_NEAR((*path)[1].getY(), 39.5, 1e-3);
    // 9.5 m of the 15 m lead up to y = 39.5 and 5.5 m are left for the wall. The inner ring
    // reaches 9.5 m to either side of x = 40, so the path ends before a corner. The start is on
    // the room's centre line, a tie, so x is not checked.
    EXPECT_NEAR(path->back().getY(), 39.5, 1e-3);
    for (const Mercator& p : *path) EXPECT_TRUE(MathCalc::pointInPolygon(p, room));
    EXPECT_NEAR(pathLength(*path), 15.0, 1e-3);
}

TEST_F(PredictedPathHallTest, DegenerateObstaclesInTheMapDataNeverCrash) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    install({
        {{21, 24}, {22, 24}},                      // two vertices
        {{18, 26}, {22, 30}, {22, 26}, {18, 30}},  // a bow tie
        {{19, 32}, {nan, 32}, {21, 34}},           // a NaN vertex
        {{19, 36}, {1e30, 36}, {21, 38}},          // a huge vertex
    });
    // Three slightly different headings send the ray through the bad rings, which lie between y =
    // 24 and y = 38, at different places. 25 m is enough to pass them all.
    for (const float heading : {kNorth, 0.2f, -0.2f}) {
        SCOPED_TRACE(heading);
        // A minimum of 0 keeps short results from being rejected, so more of them reach the finite
        // check.
        const auto point = hall_.findFurthestLineOfSightPoint(Mercator(20, 20), heading, 25.0f, 0.0f, 1.0f);
        // Null and a point are both acceptable here; what matters is that no NaN or infinite
        // coordinate from a bad ring ends up in an answer.
        if (point) {
            EXPECT_TRUE(std::isfinite(point->getX()) && std::isfinite(point->getY()));
        }
        const auto path = hall_.findPathByLineOfSightOrTraceObstacle(Mercator(20, 20), heading, 25.0f, 0.0f);
        if (path) {
            for (const Mercator& p : *path) EXPECT_TRUE(std::isfinite(p.getX()) && std::isfinite(p.getY()));
        }
    }
}

}  // namespace
}  // namespace VelnoraCpp
