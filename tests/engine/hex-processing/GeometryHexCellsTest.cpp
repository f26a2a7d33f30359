#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {
namespace {

const HexGridParams kGrid(Mercator(100, 200), 1.0f, 0.0f);

Mercator centreOf(int32_t x, int32_t y) { return HexCube(x, y).toMercator(kGrid); }

bool contains(const Line::HexCubeSet& set, const HexCube& cell) {
    return set.containsKey(std::make_shared<HexCube>(cell));
}

// The hexagon of a point on the grid's origin is (0, 0, 0), by value and behind a new pointer.
TEST(PointHexagonTest, PointAtTheGridOriginIsInHexagonZero) {
    const Mercator point(2.5, -1.0, 3.0);
    const HexGridParams grid(Mercator(2.5, -1.0), 2.0F, 0.4F);
    EXPECT_EQ(point.toHexCube(grid), HexCube(0, 0, 0));
    EXPECT_EQ(*point.toHexCubePtr(grid), HexCube(0, 0, 0));
}

TEST(HexOutlineTest, LineOutlineRunsBetweenTheEndCells) {
    struct Case {
        HexCube end;
        size_t cells;
    };
    const Case cases[] = {
        {HexCube(0, 0), 1}, {HexCube(1, 0), 2}, {HexCube(3, -3), 4}, {HexCube(2, 1), 4}, {HexCube(-5, 2), 6}};
    for (const Case& c : cases) {
        // Start a little off the origin cell's centre: the samples run between the cell centres anyway.
        const Mercator start(100.2, 200.1);
        const Line l(start, c.end.toMercator(kGrid));
        const Line::HexCubeSet outline = l.getHexOutline(kGrid);
        EXPECT_EQ(outline.size(), c.cells) << c.end.toString();
        EXPECT_TRUE(contains(outline, HexCube(0, 0)));
        EXPECT_TRUE(contains(outline, c.end));
        // The segment form lists the same cells in order from a to b.
        const std::vector<HexCube> ordered = LineSegment(start, c.end.toMercator(kGrid)).getHexOutLine(kGrid);
        ASSERT_EQ(ordered.size(), static_cast<size_t>(HexCube(0, 0).distanceFrom(c.end)) + 1);
        EXPECT_EQ(ordered.front(), HexCube(0, 0));
        EXPECT_EQ(ordered.back(), c.end);
        for (const HexCube& cell : ordered) EXPECT_TRUE(contains(outline, cell));
    }
}

// Points far apart for the grid, coordinates that are not finite and a grid without a size give empty
// outlines instead of a walk over billions of cells.
TEST(HexOutlineTest, OutlinesAreBoundedAndNeedFiniteCells) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Mercator near(100, 200);
    const Mercator justInside = centreOf(LineSegment::kMaxHexDistance, 0);
    EXPECT_EQ(Line(near, justInside).getHexOutline(kGrid).size(),
              static_cast<uint64_t>(LineSegment::kMaxHexDistance) + 1);
    const Mercator cases[] = {centreOf(LineSegment::kMaxHexDistance + 1, 0), Mercator(1e300, 0),
                              Mercator(nan, 200), Mercator(100, inf)};
    for (const Mercator& far : cases) {
        EXPECT_TRUE(Line(near, far).getHexOutline(kGrid).empty()) << far.getX();
        EXPECT_TRUE(LineSegment(near, far).getHexOutLine(kGrid).empty()) << far.getX();
    }
    const HexGridParams noSize(Mercator(0, 0), 0.0f, 0.0f);
    EXPECT_TRUE(Line(Mercator(1, 1), Mercator(5, 5)).getHexOutline(noSize).empty());
}

TEST(HexOutlineTest, PolygonOutlineIsTheUnionOfItsEdges) {
    const std::vector<std::shared_ptr<const IPoint>> corners = {
        std::make_shared<const Mercator>(centreOf(0, 0)), std::make_shared<const Mercator>(centreOf(4, 0)),
        std::make_shared<const Mercator>(centreOf(4, -4)), std::make_shared<const Mercator>(centreOf(0, -4))};
    const Polygon polygon(corners);
    const Line::HexCubeSet outline = polygon.getHexOutline(kGrid);
    Line::HexCubeSet expected;
    for (const Line& edge : polygon.getLines()) expected.unionWith(edge.getHexOutline(kGrid));
    EXPECT_EQ(outline.size(), expected.size());
    for (const auto& cell : expected) EXPECT_TRUE(outline.containsKey(cell));
    EXPECT_TRUE(contains(outline, HexCube(4, -4)));
    EXPECT_FALSE(contains(outline, HexCube(2, -2)));  // interior cells are not part of the outline
    // One edge beyond the cap empties the whole outline rather than leaving a gap in it.
    const std::vector<std::shared_ptr<const IPoint>> huge = {
        std::make_shared<const Mercator>(centreOf(0, 0)), std::make_shared<const Mercator>(centreOf(4, 0)),
        std::make_shared<const Mercator>(centreOf(0, LineSegment::kMaxHexDistance + 10))};
    EXPECT_TRUE(Polygon(huge).getHexOutline(kGrid).empty());
}

}  // namespace
}  // namespace VelnoraCpp
