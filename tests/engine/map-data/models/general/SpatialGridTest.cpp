#include "engine/map-data/models/general/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The floor grids of a building: 5 m cells, here anchored at (100, 200).
constexpr double kOriginX = 100.0;
constexpr double kOriginY = 200.0;
constexpr float kCellSize = 5.0f;

std::shared_ptr<Node> makeNode(int32_t id, float x, float y) {
    PositioningProto::Node message;
    message.set_xlocal(x);
    message.set_ylocal(y);
    return std::make_shared<Node>(message, nullptr, id);
}

void addCorners(google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>* ring, float minX,
                float minY, float maxX, float maxY) {
    const float corners[4][2] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    for (const auto& corner : corners) {
        PositioningProto::LocalPoint* point = ring->Add();
        point->set_x(corner[0]);
        point->set_y(corner[1]);
    }
}

const ParentMercatorOffset kFloor(1, 2, 3, 0.0, 0.0);

// A rectangular polygon on floor 3.
std::shared_ptr<MapPolygon> makePolygon(int32_t id, float minX, float minY, float maxX, float maxY) {
    PositioningProto::MapPolygon message;
    addCorners(message.mutable_boundarylocal(), minX, minY, maxX, maxY);
    return std::make_shared<MapPolygon>(message, kFloor, id);
}

std::shared_ptr<Cluster> makeCluster(int32_t id, float minX, float minY, float maxX, float maxY) {
    PositioningProto::Cluster message;
    addCorners(message.mutable_boundarylocal(), minX, minY, maxX, maxY);
    return std::make_shared<Cluster>(message, nullptr, id);
}

std::shared_ptr<BuildingEntrance> makeEntrance(int32_t id, int32_t floorId, int32_t polygonId) {
    PositioningProto::BuildingEntrance message;
    message.set_floorid(floorId);
    message.set_polygonid(polygonId);
    return std::make_shared<BuildingEntrance>(message, 1, 2, id);
}

// The centre of cell (ix, iy) of the grids anchored at (kOriginX, kOriginY) with kCellSize cells.
Mercator cellCentre(int32_t ix, int32_t iy) {
    return Mercator(kOriginX + (ix + 0.5) * kCellSize, kOriginY + (iy + 0.5) * kCellSize);
}

// Polygons that each mark one cell: a polygon of one point at the centre of the cell.
struct CellMark {
    int32_t id;
    int32_t ix;
    int32_t iy;
};

void insertMarks(SpatialGrid* grid, const std::vector<CellMark>& marks) {
    for (const CellMark& mark : marks) {
        const Mercator centre = cellCentre(mark.ix, mark.iy);
        const auto x = static_cast<float>(centre.getX());
        const auto y = static_cast<float>(centre.getY());
        grid->insertMapPolygon(*makePolygon(mark.id, x, y, x, y));
    }
}

std::vector<int32_t> sorted(const HashSet<int32_t>& ids) {
    std::vector<int32_t> list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<std::pair<int32_t, int32_t>> sorted(const SpatialGrid::IndexSet& indices) {
    std::vector<std::pair<int32_t, int32_t>> list;
    for (const IndexPair& index : indices) list.emplace_back(index.getFirst(), index.getSecond());
    std::sort(list.begin(), list.end());
    return list;
}

bool isEmpty(const SpatialGridCell& cell) {
    return cell.getClusterIds().empty() && cell.getNodeIds().empty() && cell.getPolygonIds().empty() &&
           cell.getEntranceIds().empty();
}

bool sameCell(const SpatialGridCell& a, const SpatialGridCell& b) {
    return sorted(a.getClusterIds()) == sorted(b.getClusterIds()) &&
           sorted(a.getNodeIds()) == sorted(b.getNodeIds()) &&
           sorted(a.getPolygonIds()) == sorted(b.getPolygonIds()) &&
           sorted(a.getEntranceIds()) == sorted(b.getEntranceIds());
}

class SpatialGridTest : public ::testing::Test {
  protected:
    SpatialGrid grid_{Mercator(kOriginX, kOriginY), kCellSize};
};

TEST_F(SpatialGridTest, PointIndexTable) {
    struct Case {
        double x;
        double y;
        int32_t ix;
        int32_t iy;
    };
    const Case cases[] = {
        {100.0, 200.0, 0, 0},       // the origin
        {105.0, 200.0, 1, 0},       // on a cell edge: the higher cell
        {100.0, 210.0, 0, 2},       //
        {99.999, 200.0, -1, 0},     // 0.001 m left of the origin
        {100.0, 199.999, 0, -1},    // 0.001 m below it
        {104.999, 194.999, 0, -2},  //
        {-4900.0, 5200.0, -1000, 1000},
    };
    for (const Case& c : cases) {
        const auto indices = sorted(grid_.getIndicies(Mercator(c.x, c.y), 0));
        ASSERT_EQ(indices.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(indices[0], std::make_pair(c.ix, c.iy)) << c.x << "," << c.y;
    }
}

TEST_F(SpatialGridTest, BufferToCellBufferTable) {
    struct Case {
        float metres;
        int32_t cells;
    };
    const Case cases[] = {
        {0.0f, 0},
        {-3.0f, 0},
        {0.1f, 1},
        {5.0f, 1},
        {5.01f, 2},
        {10.0f, 2},
        {20.0f, 4},
        {30.0f, 6},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
        {1e30f, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(grid_.bufferToCellBuffer(c.metres), c.cells) << c.metres;
}

TEST_F(SpatialGridTest, PointBufferGivesSquare) {
    const Mercator point(101.0, 201.0);
    EXPECT_EQ(grid_.getIndicies(point, 0).size(), 1u);
    EXPECT_EQ(grid_.getIndicies(point, -1).size(), 0u);
    const SpatialGrid::IndexSet indices = grid_.getIndicies(point, 2);
    EXPECT_EQ(indices.size(), 25u);
    for (int32_t x = -2; x <= 2; ++x) {
        for (int32_t y = -2; y <= 2; ++y) EXPECT_TRUE(indices.containsKey(IndexPair(x, y))) << x << "," << y;
    }
}

TEST_F(SpatialGridTest, BoxIndices) {
    const BoundingBox inside(101.0, 104.0, 201.0, 203.0);
    EXPECT_EQ(grid_.getIndicies(inside, 0).size(), 1u);
    EXPECT_EQ(grid_.getIndicies(inside, 1).size(), 9u);
    // x from cell 0 to 2, y from cell -1 to 0.
    const BoundingBox across(101.0, 112.0, 198.0, 203.0);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, -1}, {0, 0},  {1, -1},
                                                               {1, 0},  {2, -1}, {2, 0}};
    EXPECT_EQ(sorted(grid_.getIndicies(across, 0)), expected);
    // A polygon is indexed by its box.
    const Polygon polygon({std::make_shared<Mercator>(101.0, 198.0), std::make_shared<Mercator>(112.0, 203.0),
                           std::make_shared<Mercator>(101.0, 203.0)});
    EXPECT_EQ(sorted(grid_.getIndicies(polygon, 0)), expected);
}

TEST_F(SpatialGridTest, LineCoversTheCellsItCrosses) {
    // Shorter than a cell, with its ends in two cells.
    const Line shortLine(Mercator(104.9, 201.0), Mercator(105.1, 201.0));
    const std::vector<std::pair<int32_t, int32_t>> both = {{0, 0}, {1, 0}};
    EXPECT_EQ(sorted(grid_.getIndicies(shortLine, 0)), both);

    // Shorter than a cell and cutting across the corner of a cell that holds neither end; through a cell
    // corner exactly, the two cells beside the corner as well.
    EXPECT_EQ(sorted(grid_.getIndicies(Line(Mercator(104.0, 204.0), Mercator(106.0, 206.2)), 0)),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(sorted(grid_.getIndicies(Line(Mercator(104.0, 204.0), Mercator(106.0, 206.0)), 0)),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // Longer, descending: every crossed cell, none beside the line.
    EXPECT_EQ(sorted(grid_.getIndicies(Line(Mercator(101.0, 209.0), Mercator(114.0, 201.0)), 0)),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 0}, {1, 1}, {2, 0}}));

    // 30 m along x: densified every 5 m, every cell from 0 to 6 is named; with a buffer of 1 a band of 3.
    const Line longLine(Mercator(101.0, 202.0), Mercator(131.0, 202.0));
    EXPECT_EQ(grid_.getIndicies(longLine, 0).size(), 7u);
    EXPECT_EQ(grid_.getIndicies(longLine, 1).size(), 27u);

    grid_.insertMapPolygon(*makePolygon(7, 101.0f, 201.0f, 102.0f, 202.0f));
    grid_.insertMapPolygon(*makePolygon(8, 106.0f, 201.0f, 107.0f, 202.0f));
    EXPECT_EQ(sorted(grid_.getCell(shortLine, 0.0f)->getPolygonIds()), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(sorted(grid_.getCell(shortLine.toPolyline(), 0.0f)->getPolygonIds()),
              (std::vector<int32_t>{7, 8}));

    // A map polyline gives the polyline of its points.
    PositioningProto::MapPolyline message;
    for (const float x : {104.9f, 105.1f}) {
        PositioningProto::LocalPoint* point = message.add_pointslocal();
        point->set_x(x);
        point->set_y(201.0f);
    }
    const MapPolyline mapPolyline(message, &kFloor, 1);
    EXPECT_EQ(sorted(grid_.getIndicies(mapPolyline, 0)), both);
}

// The pairs of an index list in its walk order.
std::vector<std::pair<int32_t, int32_t>> walked(const SpatialGrid::IndexSet& indices) {
    std::vector<std::pair<int32_t, int32_t>> list;
    for (const IndexPair& index : indices) list.emplace_back(index.getFirst(), index.getSecond());
    return list;
}

// Every index within `buffer` cells of one of `bases` on both axes, once each, in order of x, then y.
std::vector<std::pair<int32_t, int32_t>> squaresAround(const std::vector<std::pair<int32_t, int32_t>>& bases,
                                                       int32_t buffer) {
    std::vector<std::pair<int32_t, int32_t>> all;
    for (const auto& [x, y] : bases) {
        for (int32_t dx = -buffer; dx <= buffer; ++dx) {
            for (int32_t dy = -buffer; dy <= buffer; ++dy) all.emplace_back(x + dx, y + dy);
        }
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// An index list names each covered index once and walks them in order of x, then y; a line's or
// polyline's squares overlap wherever its cells lie close together, also where it comes back on itself.
TEST_F(SpatialGridTest, IndexListsWalkTheirDistinctIndicesInOrder) {
    const auto at = [](double x, double y) { return std::make_shared<Mercator>(x, y); };
    const struct {
        const char* name;
        Polyline polyline;
    } shapes[] = {
        {"along x", Polyline({at(101.0, 202.0), at(161.0, 202.0)})},
        {"diagonal, descending", Polyline({at(101.0, 259.0), at(151.0, 201.0)})},
        {"steep, backwards", Polyline({at(121.0, 299.0), at(117.0, 181.0)})},
        {"there and back", Polyline({at(101.0, 201.0), at(141.0, 221.0), at(102.0, 203.0)})},
        {"a zigzag over itself",
         Polyline({at(90.0, 190.0), at(130.0, 230.0), at(130.0, 190.0), at(90.0, 230.0)})},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // The cells of the walk itself, which every buffer widens.
        const std::vector<std::pair<int32_t, int32_t>> bases = walked(grid_.getIndicies(shape.polyline, 0));
        EXPECT_EQ(bases, sorted(grid_.getIndicies(shape.polyline, 0)));
        for (const int32_t buffer : {1, 2, 7, 40}) {
            EXPECT_EQ(walked(grid_.getIndicies(shape.polyline, buffer)), squaresAround(bases, buffer))
                << "buffer " << buffer;
        }
    }
    // A box: from its lower left corner cell (-3, -2) to its upper right one (4, 1), widened.
    const BoundingBox box(86.0, 121.0, 191.0, 209.0);
    for (const int32_t buffer : {0, 3}) {
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (int32_t x = -3 - buffer; x <= 4 + buffer; ++x) {
            for (int32_t y = -2 - buffer; y <= 1 + buffer; ++y) expected.emplace_back(x, y);
        }
        EXPECT_EQ(walked(grid_.getIndicies(box, buffer)), expected) << "buffer " << buffer;
    }
    // Past the list cap only the occupied cells, in the same order.
    insertMarks(&grid_, {{1, 5, -7}, {2, -4, 9}, {3, 5, 6}, {4, -4, -1}});
    const std::vector<std::pair<int32_t, int32_t>> occupied = {{-4, -1}, {-4, 9}, {5, -7}, {5, 6}};
    EXPECT_EQ(walked(grid_.getIndicies(Mercator(101.0, 201.0), 1 << 20)), occupied);
    EXPECT_EQ(walked(grid_.getIndicies(Line(Mercator(101.0, 201.0), Mercator(301.0, 201.0)), 1 << 20)),
              occupied);
}

// A list far larger than the grid (a box of 160 000 indices over four cells) merges the same cells as the
// same indices looked up one by one.
TEST_F(SpatialGridTest, LargeIndexListMergesTheCellsItNames) {
    insertMarks(&grid_, {{1, 0, 0}, {2, 399, 399}, {3, 400, 0}, {4, -1, 200}});
    const SpatialGrid::IndexSet listed = grid_.getIndicies(BoundingBox(101.0, 2099.0, 201.0, 2199.0), 0);
    ASSERT_EQ(listed.size(), 400u * 400u);
    HashSet<IndexPair> each;
    for (const IndexPair& index : listed) each.insert(index);
    EXPECT_EQ(sorted(grid_.getCell(listed)->getPolygonIds()), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(sameCell(*grid_.getCell(listed), *grid_.getCell(each)));
    EXPECT_FALSE(listed.containsKey(IndexPair(400, 0)));
    EXPECT_TRUE(listed.containsKey(IndexPair(399, 0)));
}

// A grid with one node in each cell (ix, iy) of the block -8 <= ix, iy <= 8, so that the node ids of a
// merged cell name exactly the cells of the block that a query covers.
struct FilledGrid {
    FilledGrid(double originX, double originY, float cellSize)
        : parent(1, 2, 3, originX, originY), grid(Mercator(originX, originY), cellSize) {
        int32_t id = 0;
        for (int32_t ix = -8; ix <= 8; ++ix) {
            for (int32_t iy = -8; iy <= 8; ++iy) {
                PositioningProto::Node message;
                message.set_xlocal((static_cast<float>(ix) + 0.5f) * cellSize);
                message.set_ylocal((static_cast<float>(iy) + 0.5f) * cellSize);
                grid.insertNode(Node(message, &parent, ++id));
            }
        }
    }

    ParentMercatorOffset parent;
    SpatialGrid grid;
};

// The merged cell of a line or polyline walks only its part near the grid's cells; it must hold the cells
// of the whole walk that getIndicies lists. Returns the node ids of the merged cell.
template <typename Shape>
std::vector<int32_t> expectCellsOfTheWholeWalk(const SpatialGrid& grid, const Shape& shape, float buffer) {
    const std::vector<int32_t> near = sorted(grid.getCell(shape, buffer)->getNodeIds());
    const std::vector<int32_t> whole =
        sorted(grid.getCell(grid.getIndicies(shape, grid.bufferToCellBuffer(buffer)))->getNodeIds());
    EXPECT_EQ(near, whole) << "buffer " << buffer;
    return near;
}

// A line of a table, and whether its merged cell without a buffer holds any node.
struct LineCase {
    const char* name;
    Mercator from;
    Mercator to;
    bool coversCells;
};

TEST(SpatialGridLineTest, LineGivesTheCellsOfItsWholeWalk) {
    // 5 m cells from (100, 200): the block of nodes covers x in [60, 145) and y in [160, 245).
    const FilledGrid filled(kOriginX, kOriginY, kCellSize);
    const double kMax = std::numeric_limits<double>::max();
    const LineCase cases[] = {
        {"inside", {101.0, 201.0}, {137.0, 223.0}, true},
        {"crossing the block", {-200.0, 150.0}, {400.0, 260.0}, true},
        {"far end point", {101.0, 201.0}, {1e9, 3e8}, true},
        {"far start point", {1e9, 3e8}, {101.0, 201.0}, true},
        // Densified into capped steps of 6 m, which are walked.
        {"both ends far, crossing", {-3e5, 201.0}, {3e5, 201.0}, true},
        {"both ends far, passing by", {-3e5, 400.0}, {3e5, 400.0}, false},
        {"fully outside", {300.0, 500.0}, {900.0, 700.0}, false},
        // x = 145 belongs to the empty cells east of the block.
        {"along the block's east edge", {145.0, 150.0}, {145.0, 260.0}, false},
        // Through the block's north-east corner (145, 245) only: the cells beside the corner are named.
        {"through the block's corner", {150.0, 240.0}, {140.0, 250.0}, true},
        {"zero length inside", {120.0, 220.0}, {120.0, 220.0}, true},
        {"zero length far off", {1e9, 1e9}, {1e9, 1e9}, false},
        {"end not a number", {101.0, 201.0}, {kNaN, 201.0}, true},
        {"no coordinate a number", {kNaN, kNaN}, {kNaN, kNaN}, false},
        {"infinite end", {101.0, 201.0}, {kInf, 201.0}, true},
        {"infinite both ways", {-kInf, 201.0}, {kInf, 201.0}, false},
        {"huge start", {1e300, -1e300}, {101.0, 201.0}, true},
        {"largest doubles", {kMax, kMax}, {101.0, 201.0}, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Line line(c.from, c.to);
        EXPECT_EQ(!expectCellsOfTheWholeWalk(filled.grid, line, 0.0f).empty(), c.coversCells);
        for (const float buffer : {30.0f, 1e30f}) expectCellsOfTheWholeWalk(filled.grid, line, buffer);
    }
    // A polyline in and out of the block: the walk goes on from segment to segment.
    const Polyline polyline(
        {std::make_shared<Mercator>(-1e6, 170.0), std::make_shared<Mercator>(101.0, 201.0),
         std::make_shared<Mercator>(130.0, 230.0), std::make_shared<Mercator>(1e6, -3e5)});
    EXPECT_FALSE(expectCellsOfTheWholeWalk(filled.grid, polyline, 0.0f).empty());
    expectCellsOfTheWholeWalk(filled.grid, polyline, 10.0f);
}

// A grid of a few cells spread far apart (broken map data: nodes 100 km from the rest): a line across
// its extent walks only its parts near the occupied cells, with the same cells as the whole walk.
TEST(SpatialGridLineTest, LineOverASparseGridGivesTheCellsOfItsWholeWalk) {
    FilledGrid filled(kOriginX, kOriginY, kCellSize);
    filled.grid.insertNode(*makeNode(1001, -1e5f, 201.0f));
    filled.grid.insertNode(*makeNode(1002, -5e4f, 13401.0f));
    const LineCase cases[] = {
        {"from a far node across the block", {-1e5 + 1.0, 201.0}, {1e5, 203.0}, true},
        {"through both far nodes", {-2.5e4, 20001.0}, {-1.25e5, -6399.0}, true},
        {"between the far nodes and the block", {-1e5, 6801.0}, {1e5, 6901.0}, false},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Line line(c.from, c.to);
        EXPECT_EQ(!expectCellsOfTheWholeWalk(filled.grid, line, 0.0f).empty(), c.coversCells);
        EXPECT_EQ(!expectCellsOfTheWholeWalk(filled.grid, line, 30.0f).empty(), c.coversCells);
    }
}

// The densified points are sums of repeated additions, each rounded to the doubles' spacing where the line
// runs; the walk near the grid must find the same points without adding up the ones before it. Far from
// map (0, 0) the doubles are 0.125 m apart and most additions round. When a step lies exactly halfway
// between two multiples of the spacing every addition is a tie, rounded to an even multiple, and the
// points fall behind their exact places by half a spacing per step.
TEST(SpatialGridLineTest, LineFindsTheRoundedPointsOfItsWalk) {
    std::mt19937 random(12);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    struct Grid {
        const char* name;
        double originX;
        double originY;
        float cellSize;
    };
    const Grid grids[] = {
        {"near the map origin", kOriginX, kOriginY, kCellSize},
        {"odd cell size", 0.7, -0.3, 0.3f},
        {"far from the map origin", 1e15, -1e15, kCellSize},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        const FilledGrid filled(g.originX, g.originY, g.cellSize);
        const double cell = g.cellSize;
        // Ends within 40 cells of the block's middle, or one of them up to 3000 cells away.
        const auto end = [&](double reachCells) {
            return Mercator(g.originX + unit(random) * reachCells * cell,
                            g.originY + unit(random) * reachCells * cell);
        };
        for (int i = 0; i < 100; ++i) {
            const Line line(end(40.0), i % 3 == 0 ? end(3000.0) : end(40.0));
            const Line reversed(*line.getEndPt(), *line.getStartPt());
            const float buffer = i % 2 == 0 ? 0.0f : g.cellSize;
            expectCellsOfTheWholeWalk(filled.grid, i % 4 < 2 ? line : reversed, buffer);
        }
    }

    // Lines whose steps along x lie exactly halfway between two multiples of the doubles' spacing there,
    // while y adds 3 m a step without rounding: the points drift off the straight line, towards the side
    // the ties give. The cell size is a little below the step's length, so that densify cuts each line
    // into the intended number of steps.
    struct TieGrid {
        const char* name;
        double originX;
        double stepX;
        double startX;
    };
    const double k2To50 = 1125899906842624.0;
    const double kStepY = 3.0;
    const TieGrid tieGrids[] = {
        // Doubles 1/8 m apart throughout; steps of 40.5 spacings.
        {"ties within one binade", 1e15, 40.5 * 0.125, 1e15 - 2000.0},
        // Doubles 1/8 m apart below 2^50 and 1/4 m from there on; steps of 20.5 of the wider spacings, so
        // the ties begin past 2^50, which the walk near the grid reaches only by summing.
        {"ties from a binade's start on", k2To50 + 1000.0, 20.5 * 0.25, k2To50 - 1000.0},
    };
    for (const TieGrid& g : tieGrids) {
        SCOPED_TRACE(g.name);
        const float cellSize = static_cast<float>(0.9999 * std::hypot(g.stepX, kStepY));
        const FilledGrid filled(g.originX, 0.0, cellSize);
        // Steps from the lines' start to the block's middle.
        const int toBlock = static_cast<int>((g.originX - g.startX) / g.stepX);
        const auto lineFrom = [&](int i) {
            const Mercator from(g.startX + 0.125 * (i % 8), -kStepY * toBlock + 7.0 * (i % 5 - 2));
            const int steps = toBlock + 50 + 20 * i;
            return Line(from, Mercator(from.getX() + steps * g.stepX, from.getY() + steps * kStepY));
        };
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(i);
            const Line line = lineFrom(i);
            expectCellsOfTheWholeWalk(filled.grid, line, 0.0f);
            expectCellsOfTheWholeWalk(filled.grid, Line(*line.getEndPt(), *line.getStartPt()), 0.0f);
        }
        // The rounding this relies on: at the block the densified points lie a cell or more behind their
        // exact places.
        const Line first = lineFrom(0);
        const std::vector<std::shared_ptr<const IPoint>> points =
            first.toPolyline().densify(cellSize).getPoints();
        ASSERT_EQ(points.size(), static_cast<size_t>(toBlock) + 51);
        const double exact = first.getStartPt()->getX() + toBlock * g.stepX;
        EXPECT_GT(std::fabs(exact - points[static_cast<size_t>(toBlock)]->getX()),
                  static_cast<double>(cellSize));
    }
}

// A huge buffer around a long line over a large grid: the squares of its points would visit millions of
// cells, so the cells are swept once against the points. The sweep must cover exactly the cells within
// the buffer of a point on both axes (the boundary row and column included), and merge just their ids.
TEST_F(SpatialGridTest, HugeBufferAroundALongLineCoversExactlyTheCellsWithinIt) {
    // Cells 0 to 359 on both axes hold polygon 1; polygons 2 to 4 mark single cells.
    grid_.insertMapPolygon(*makePolygon(1, 100.5f, 200.5f, 1899.5f, 1999.5f));
    insertMarks(&grid_, {{2, 10, 5}, {3, 10, 260}, {4, 350, 260}});
    // Row 450, 200 cells (1000 m) of buffer: rows 250 to 359 are covered, and the columns up to 200 past
    // the line's end.
    constexpr int32_t kBuffer = 200;
    const struct {
        const char* name;
        int32_t lastColumn;
        int32_t lastCoveredColumn;
        std::vector<int32_t> polygons;
    } cases[] = {
        {"across the grid", 3000, 359, {1, 3, 4}},
        {"ending above it", 100, 300, {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Line line(cellCentre(-3000, 450), cellCentre(c.lastColumn, 450));
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (int32_t ix = 0; ix <= c.lastCoveredColumn; ++ix) {
            for (int32_t iy = 450 - kBuffer; iy <= 359; ++iy) expected.emplace_back(ix, iy);
        }
        const SpatialGrid::IndexSet listed = grid_.getIndicies(line, kBuffer);
        EXPECT_EQ(sorted(listed), expected);
        const float metres = kBuffer * kCellSize;
        EXPECT_EQ(sorted(grid_.getCell(line, metres)->getPolygonIds()), c.polygons);
        EXPECT_TRUE(sameCell(*grid_.getCell(line, metres), *grid_.getCell(listed)));
    }
}

// The same sweep for a line whose cells near the grid are two short stubs far apart on y (the rest of it
// runs far off the grid): their y values span far more rows than there are of them. A sparse mark far
// away makes the grid's extent huge, so the squares would again visit millions of cells.
TEST_F(SpatialGridTest, HugeBufferAroundFarApartStubsCoversExactlyTheCellsWithinThem) {
    grid_.insertMapPolygon(*makePolygon(1, 100.5f, 200.5f, 1899.5f, 1999.5f));
    // Marks on both sides of the covered cells' edges, and one far away.
    insertMarks(
        &grid_,
        {{2, 300, 50}, {3, 301, 50}, {4, 300, 51}, {5, 300, 300}, {6, 300, 299}, {7, 100000, 100000}});
    // Stubs on rows 1800 and -1450 that end at column -1200, joined far to the left: with 1500 cells of
    // buffer they cover columns 0 to 300 of rows 300 and up and of rows 50 and down.
    constexpr int32_t kBuffer = 1500;
    const auto at = [](int32_t ix, int32_t iy) { return std::make_shared<Mercator>(cellCentre(ix, iy)); };
    const Polyline stubs({at(-1200, 1800), at(-6000, 1800), at(-6000, -1450), at(-1200, -1450)});
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t ix = 0; ix <= 300; ++ix) {
        for (int32_t iy = 0; iy <= 359; ++iy) {
            if (iy <= 50 || iy >= 300) expected.emplace_back(ix, iy);
        }
    }
    const SpatialGrid::IndexSet listed = grid_.getIndicies(stubs, kBuffer);
    EXPECT_EQ(sorted(listed), expected);
    const std::shared_ptr<SpatialGridCell> cell = grid_.getCell(stubs, kBuffer * kCellSize);
    EXPECT_EQ(sorted(cell->getPolygonIds()), (std::vector<int32_t>{1, 2, 5}));
    EXPECT_TRUE(sameCell(*cell, *grid_.getCell(listed)));
}

// A huge buffer around lines and polylines of many cells, with cells marked at and beside some of them:
// the sweep must merge exactly the marks within the buffer of a cell of the walk on both axes, as a plain
// check of every mark against every cell of the walk finds. The long lines are densified to points 100
// cells apart, so that their cells are single cells that far apart: with a buffer of 99 a cell halfway
// between two others is needed for the cells between them, with 100 it is not. Lines run along an axis
// both ways, diagonally (through cell corners) and back over themselves.
TEST(SpatialGridHugeBufferTest, MergesExactlyTheMarksWithinTheBufferOfTheWalk) {
    const auto at = [](int32_t ix, int32_t iy) { return std::make_shared<Mercator>(cellCentre(ix, iy)); };
    constexpr int32_t kFar = 5000000;
    const struct {
        const char* name;
        Polyline polyline;
    } cases[] = {
        {"along x", Polyline({at(-kFar, 7), at(kFar, 7)})},
        {"along y, reversed", Polyline({at(-3, kFar), at(-3, -kFar)})},
        {"diagonal", Polyline({at(-kFar, -kFar), at(kFar, kFar)})},
        {"diagonal, reversed", Polyline({at(kFar, -kFar), at(-kFar, kFar)})},
        {"back over itself", Polyline({at(-kFar, 0), at(kFar, 0), at(-kFar + 50, 0)})},
        {"back beside itself", Polyline({at(0, -kFar), at(0, kFar), at(3, -kFar + 30)})},
        {"walked along x, reversed", Polyline({at(40000, 5), at(-40000, 5)})},
        {"walked diagonally", Polyline({at(0, 0), at(30000, 30000)})},
        {"walked, turning back", Polyline({at(0, 0), at(30000, 20000), at(100, 9000), at(25000, -4000)})},
        {"one point", Polyline({at(12, 34), at(12, 34)})},
    };
    // About 600 marks, or so few that the walk keeps only the cells that first reach each of them.
    for (const auto& c : cases) {
        for (const auto& [buffer, spread] : {std::pair{99, 600}, std::pair{100, 600}, std::pair{99, 7}}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer) + ", marks " +
                         std::to_string(spread));
            SpatialGrid grid(Mercator(kOriginX, kOriginY), kCellSize);
            const std::vector<std::pair<int32_t, int32_t>> walk = sorted(grid.getIndicies(c.polyline, 0));
            ASSERT_FALSE(walk.empty());
            // Marks on cells of the walk and at and just past the buffer beside them, at about `spread` of
            // them (600 make their squares visit millions of cells). Seven kinds of mark every odd number of
            // cells: each kind falls on odd and even cells.
            const std::pair<int32_t, int32_t> offsets[] = {
                {0, 0},       {0, buffer}, {buffer + 1, 0}, {0, -buffer - 1}, {buffer / 2, buffer},
                {-buffer, 1}, {1, -buffer}};
            std::vector<CellMark> marks;
            const size_t every = (walk.size() / static_cast<size_t>(spread)) | 1;
            for (size_t i = 0; i < walk.size(); i += every) {
                const auto& [dx, dy] = offsets[marks.size() % 7];
                marks.push_back(CellMark{static_cast<int32_t>(marks.size()) + 1, walk[i].first + dx,
                                         walk[i].second + dy});
            }
            // And marks the buffer past the walk's ends on each axis, which only its end cells reach.
            const auto [lowest, highest] = std::minmax_element(
                walk.begin(), walk.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
            for (const auto& [ix, iy] : {std::make_pair(walk.front().first - buffer, walk.front().second),
                                         std::make_pair(walk.back().first + buffer, walk.back().second),
                                         std::make_pair(lowest->first, lowest->second - buffer),
                                         std::make_pair(highest->first, highest->second + buffer)}) {
                marks.push_back(CellMark{static_cast<int32_t>(marks.size()) + 1, ix, iy});
            }
            // And marks strewn over the walk's box, mostly far from it: a sparse grid's many blocks, which
            // the walk near the grid must visit only where it passes them.
            if (spread == 600) {
                uint64_t state = 12345;
                const auto next = [&state](int64_t low, int64_t high) {
                    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                    return low + static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(high - low + 1));
                };
                const auto [left, right] = std::minmax_element(
                    walk.begin(), walk.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (int i = 0; i < 1500; ++i) {
                    marks.push_back(CellMark{static_cast<int32_t>(marks.size()) + 1,
                                             static_cast<int32_t>(next(left->first, right->first)),
                                             static_cast<int32_t>(next(lowest->second, highest->second))});
                }
            }
            insertMarks(&grid, marks);
            std::vector<int32_t> expected;
            for (const CellMark& mark : marks) {
                // The walk is sorted by x: only its cells from x - buffer to x + buffer are checked.
                bool within = false;
                for (auto cell = std::lower_bound(
                         walk.begin(), walk.end(),
                         std::make_pair(mark.ix - buffer, std::numeric_limits<int32_t>::min()));
                     cell != walk.end() && cell->first <= mark.ix + buffer && !within; ++cell) {
                    within = std::abs(int64_t{cell->second} - mark.iy) <= buffer;
                }
                if (within) expected.push_back(mark.id);
            }
            EXPECT_EQ(
                sorted(grid.getCell(c.polyline, static_cast<float>(buffer) * kCellSize)->getPolygonIds()),
                expected);
            if (c.polyline.getPoints().size() == 2) {
                const Line line(*c.polyline.getPoints()[0], *c.polyline.getPoints()[1]);
                EXPECT_EQ(sorted(grid.getCell(line, static_cast<float>(buffer) * kCellSize)->getPolygonIds()),
                          expected);
            }
        }
    }
}

TEST_F(SpatialGridTest, InsertsFillTheCoveredCells) {
    grid_.insertNode(*makeNode(11, 101.0f, 201.0f));
    // The polygon spans cells (0..1, 0..0); the cluster (1..2, 0..1).
    grid_.insertMapPolygon(*makePolygon(21, 101.0f, 201.0f, 106.0f, 204.0f));
    grid_.insertCluster(*makeCluster(31, 106.0f, 201.0f, 111.0f, 206.0f));
    const std::shared_ptr<MapPolygon> door = makePolygon(22, 101.0f, 201.0f, 102.0f, 202.0f);
    grid_.insertEntrance(*makeEntrance(41, 3, 22), door.get());

    struct Case {
        int32_t ix;
        int32_t iy;
        std::vector<int32_t> nodes;
        std::vector<int32_t> polygons;
        std::vector<int32_t> clusters;
        std::vector<int32_t> entrances;
    };
    const Case cases[] = {
        {0, 0, {11}, {21}, {}, {41}},
        {1, 0, {}, {21}, {31}, {}},
        {2, 1, {}, {}, {31}, {}},
        {0, 1, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        HashSet<IndexPair> one;
        one.insert(IndexPair(c.ix, c.iy));
        const auto cell = grid_.getCell(one);
        EXPECT_EQ(sorted(cell->getNodeIds()), c.nodes) << c.ix << "," << c.iy;
        EXPECT_EQ(sorted(cell->getPolygonIds()), c.polygons) << c.ix << "," << c.iy;
        EXPECT_EQ(sorted(cell->getClusterIds()), c.clusters) << c.ix << "," << c.iy;
        EXPECT_EQ(sorted(cell->getEntranceIds()), c.entrances) << c.ix << "," << c.iy;
    }
    EXPECT_TRUE(grid_.isPointInsideGrid(Mercator(101.0, 201.0)));
    EXPECT_TRUE(grid_.isPointInsideGrid(Mercator(110.0, 205.0)));
    EXPECT_FALSE(grid_.isPointInsideGrid(Mercator(100.0, 205.0)));
}

// What the building's polygons return: the entrance's polygon by (floor id, polygon id).
struct FloorPolygonsLookUp {
    std::shared_ptr<MapPolygon> polygon;
    int32_t floorId;
    std::shared_ptr<MapPolygon> getPolygon(int32_t floor, int32_t polygonId) const {
        return floor == floorId && polygon && polygon->getPolygonId() == polygonId ? polygon : nullptr;
    }
};

// The building's look-up of today fits the polygon source of insertEntrance.
static_assert(requires(SpatialGrid & grid, const BuildingEntrance& entrance,
                       const BuildingDataUtils& building) { grid.insertEntrance(entrance, building); });

TEST_F(SpatialGridTest, EntranceIsIndexedByTheBoxOfItsPolygon) {
    const FloorPolygonsLookUp polygons{makePolygon(5, 101.0f, 201.0f, 109.0f, 202.0f), 3};
    grid_.insertEntrance(*makeEntrance(1, 3, 5), polygons);
    grid_.insertEntrance(*makeEntrance(2, 4, 5), polygons);  // other floor: no polygon
    grid_.insertEntrance(*makeEntrance(3, 3, 6), polygons);  // unknown polygon
    grid_.insertEntrance(*makeEntrance(4, 3, 5), static_cast<const MapPolygon*>(nullptr));
    EXPECT_EQ(sorted(grid_.getCell(Mercator(101.0, 201.0), 0.0f)->getEntranceIds()), std::vector<int32_t>{1});
    EXPECT_EQ(sorted(grid_.getCell(Mercator(108.0, 201.0), 0.0f)->getEntranceIds()), std::vector<int32_t>{1});
    EXPECT_TRUE(isEmpty(*grid_.getCell(Mercator(111.0, 201.0), 0.0f)));
}

TEST_F(SpatialGridTest, MergedCellsListEachIdOnceAndAreFresh) {
    grid_.insertMapPolygon(*makePolygon(1, 101.0f, 201.0f, 119.0f, 219.0f));  // 4 x 4 cells
    grid_.insertMapPolygon(*makePolygon(1, 101.0f, 201.0f, 102.0f, 202.0f));  // again, into one of them
    grid_.insertNode(*makeNode(2, 101.0f, 201.0f));
    grid_.insertNode(*makeNode(2, 101.0f, 201.0f));

    const std::shared_ptr<SpatialGridCell> merged =
        grid_.getCell(BoundingBox(100.0, 120.0, 200.0, 220.0), 0.0f);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getPolygonIds().size(), 1u);
    EXPECT_EQ(merged->getNodeIds().size(), 1u);

    // Changing what a query returned leaves the grid as it was.
    const std::shared_ptr<SpatialGridCell> first = grid_.getCell(Mercator(101.0, 201.0), 0.0f);
    grid_.insertCluster(*makeCluster(9, -500.0f, -500.0f, -499.0f, -499.0f));
    first->unionWith(*grid_.getCell(Mercator(-499.5, -499.5), 0.0f));
    EXPECT_EQ(sorted(first->getClusterIds()), std::vector<int32_t>{9});
    const std::shared_ptr<SpatialGridCell> again = grid_.getCell(Mercator(101.0, 201.0), 0.0f);
    EXPECT_TRUE(again->getClusterIds().empty());
    EXPECT_NE(first.get(), again.get());

    // A region without objects gives an empty, non-null cell.
    const std::shared_ptr<SpatialGridCell> nothing = grid_.getCell(Mercator(1000.0, 1000.0), 10.0f);
    ASSERT_NE(nothing, nullptr);
    EXPECT_TRUE(isEmpty(*nothing));
    HashSet<IndexPair> absent;
    absent.insert(IndexPair(500, 500));
    EXPECT_TRUE(isEmpty(*grid_.getCell(absent)));
}

TEST_F(SpatialGridTest, StoredCellIsTheOneCellAPointQueryMerges) {
    grid_.insertCluster(*makeCluster(31, 106.0f, 201.0f, 111.0f, 206.0f));
    grid_.insertCluster(*makeCluster(32, 101.0f, 201.0f, 104.0f, 204.0f));
    grid_.insertNode(*makeNode(11, 112.0f, 207.0f));
    struct Case {
        double x;
        double y;
    };
    const Case cases[] = {{101.0, 201.0}, {107.0, 201.0}, {112.0, 207.0}, {108.0, 209.0},
                          {99.0, 201.0},  {500.0, 500.0}, {kNaN, 201.0},  {kInf, 201.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const Mercator point(c.x, c.y);
        const SpatialGridCell* stored = grid_.findStoredCell(point);
        const std::shared_ptr<SpatialGridCell> merged = grid_.getCell(point, 0.0f);
        if (stored == nullptr) {
            EXPECT_TRUE(isEmpty(*merged));
        } else {
            EXPECT_TRUE(sameCell(*stored, *merged));
            EXPECT_EQ(sorted(stored->getClusterIdSet()), sorted(merged->getClusterIds()));
            EXPECT_EQ(grid_.findStoredCell(point), stored) << "the grid's own cell, not a copy";
        }
    }
    EXPECT_NE(grid_.findStoredCell(Mercator(107.0, 201.0)), nullptr);
    EXPECT_EQ(grid_.findStoredCell(Mercator(500.0, 500.0)), nullptr);
}

TEST_F(SpatialGridTest, AccuracyEllipseCoversTheBoxOfItsIsoline) {
    grid_.insertNode(*makeNode(1, 101.0f, 201.0f));
    grid_.insertNode(*makeNode(2, 111.0f, 201.0f));
    // Variance 4 along x and 1 along y: the 68 % ellipse reaches about 3 m along x and 1.5 m along y.
    const PointAccuracy position(104.0, 202.5, 4.0f, 1.0f, 0.0f);
    const std::shared_ptr<Ellipse> ellipse = GaussianCalc::getGaussianIsoline(position, 0.68f);
    ASSERT_NE(ellipse, nullptr);
    const BoundingBox box = ellipse->getBoundingBox();
    EXPECT_EQ(sorted(grid_.getIndicies(position, 0.68f, 0)), sorted(grid_.getIndicies(box, 0)));
    EXPECT_EQ(sorted(grid_.getIndicies(position, 0.68f, 0)),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}}));

    EXPECT_EQ(sorted(grid_.getCell(position, 0.68f, 0.0f)->getNodeIds()), std::vector<int32_t>{1});
    EXPECT_EQ(sorted(grid_.getCell(position, 0.68f, 5.0f)->getNodeIds()), (std::vector<int32_t>{1, 2}));
    // No ellipse for a level of 1: nothing.
    EXPECT_TRUE(grid_.getIndicies(position, 1.0f, 3).empty());
    EXPECT_TRUE(isEmpty(*grid_.getCell(position, 1.0f, 10.0f)));
}

TEST_F(SpatialGridTest, SlowEllipseQueryIsLogged) {
    // A clock that moves 1.5 s on every read makes any query look slower than one second.
    double now = 0.0;
    TimeHelper::setClock([&now] { return now += 1500.0; });
    const PointAccuracy position(104.0, 201.0, 4.0f, 4.0f, 0.0f);
    testing::internal::CaptureStdout();
    grid_.getCell(position, 0.68f, 0.0f);
    const std::string output = testing::internal::GetCapturedStdout();
    TimeHelper::setClock({});
    EXPECT_NE(output.find("SpatialGrid: dT > 1s:  pointAccuracy: "), std::string::npos) << output;
    EXPECT_NE(output.find(", isoline: 0.68, ellipseArea: "), std::string::npos) << output;
    EXPECT_NE(output.find("dT_tot(ms): 1500.0, numIndices: 4"), std::string::npos) << output;
}

// Non-finite and far-off coordinates name no cell; a box or buffer that reaches to infinity covers every
// cell of the grid, with no enumeration of empty cells.
TEST_F(SpatialGridTest, NonFiniteAndHugeQueriesAreBounded) {
    grid_.insertNode(*makeNode(1, 101.0f, 201.0f));
    grid_.insertNode(*makeNode(2, -3000.0f, 4000.0f));
    const std::vector<int32_t> all = {1, 2};

    for (const double bad : {kNaN, kInf, -kInf, 1e300, -1e300, 1e19}) {
        const Mercator point(bad, 201.0);
        EXPECT_TRUE(grid_.getIndicies(point, 3).empty()) << bad;
        EXPECT_TRUE(isEmpty(*grid_.getCell(point, 10.0f))) << bad;
        EXPECT_FALSE(grid_.isPointInsideGrid(point)) << bad;
        // A line from node 1 to the bad point still finds node 1 at its sound end.
        EXPECT_EQ(sorted(grid_.getCell(Line(Mercator(101.0, 201.0), point), 0.0f)->getNodeIds()),
                  std::vector<int32_t>{1})
            << bad;
    }
    EXPECT_TRUE(grid_.getIndicies(BoundingBox(kNaN, 110.0, 200.0, 210.0), 0).empty());

    // A buffer of 1e30 m around a point covers both nodes; the index list names only the occupied cells.
    EXPECT_EQ(sorted(grid_.getCell(Mercator(101.0, 201.0), 1e30f)->getNodeIds()), all);
    EXPECT_EQ(grid_.getIndicies(Mercator(101.0, 201.0), std::numeric_limits<int32_t>::max()).size(), 2u);
    // An unbounded box, and a line with an infinitely far end, with a huge buffer.
    EXPECT_EQ(sorted(grid_.getCell(BoundingBox(-kInf, kInf, -kInf, kInf), 0.0f)->getNodeIds()), all);
    EXPECT_EQ(grid_.getIndicies(BoundingBox(-kInf, kInf, -kInf, kInf), 0).size(), 2u);
    EXPECT_EQ(sorted(grid_.getCell(Line(Mercator(101.0, 201.0), Mercator(kInf, kInf)), 1e30f)->getNodeIds()),
              all);
    // A line of a million kilometres, densified into capped steps, stays quick.
    const Line far(Mercator(-1e9, 201.0), Mercator(1e9, 201.0));
    EXPECT_LE(grid_.getIndicies(far, 2).size(), SpatialGrid::kMaxListedIndices);
    EXPECT_EQ(sorted(grid_.getCell(far, 1e7f)->getNodeIds()), all);
}

TEST_F(SpatialGridTest, HugeAccuracyEllipseIsBounded) {
    grid_.insertNode(*makeNode(1, 101.0f, 201.0f));
    grid_.insertNode(*makeNode(2, -3000.0f, 4000.0f));
    struct Case {
        float variance;
        size_t nodes;
    };
    // 1e12 m^2 is an accuracy of 1000 km: about 10^11 cells of 5 m, of which two exist.
    const Case cases[] = {{1e12f, 2},
                          {1e30f, 2},
                          {3e38f, 2},
                          {std::numeric_limits<float>::infinity(), 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        const PointAccuracy position(101.0, 201.0, c.variance, c.variance, 0.0f);
        EXPECT_EQ(grid_.getCell(position, 0.95f, 0.0f)->getNodeIds().size(), c.nodes) << c.variance;
        EXPECT_EQ(grid_.getIndicies(position, 0.95f, 0).size(), c.nodes) << c.variance;
    }
    // A position far off with a huge accuracy: no undefined conversion, no cell.
    const PointAccuracy farOff(1e300, -1e300, 1e30f, 1e30f, 0.0f);
    EXPECT_TRUE(isEmpty(*grid_.getCell(farOff, 0.95f, 1e30f)));
}

TEST_F(SpatialGridTest, BrokenMapDataIsNotIndexed) {
    grid_.insertNode(*makeNode(1, std::numeric_limits<float>::quiet_NaN(), 201.0f));
    grid_.insertNode(*makeNode(2, std::numeric_limits<float>::infinity(), 201.0f));
    grid_.insertMapPolygon(*makePolygon(3, 0.0f, 0.0f, 1e9f, 10.0f));  // 2 * 10^8 cells
    grid_.insertMapPolygon(*makePolygon(4, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), 10.0f));
    grid_.insertCluster(*makeCluster(5, -3e38f, -3e38f, 3e38f, 3e38f));
    PositioningProto::MapPolygon empty;
    grid_.insertMapPolygon(MapPolygon(empty, kFloor, 6));
    EXPECT_TRUE(isEmpty(*grid_.getCell(BoundingBox(-kInf, kInf, -kInf, kInf), 0.0f)));

    // A large but sound polygon (a car park of 300 m) is indexed.
    grid_.insertMapPolygon(*makePolygon(7, 0.0f, 0.0f, 300.0f, 300.0f));
    EXPECT_EQ(sorted(grid_.getCell(Mercator(299.0, 299.0), 0.0f)->getPolygonIds()), std::vector<int32_t>{7});
}

// Shapes that overlap in every way (nested, crossing, equal, disjoint, of every kind): each cell holds
// exactly the ids of the shapes over it, whatever cells earlier inserts left shared or alone.
TEST_F(SpatialGridTest, OverlappingShapesGiveEachCellExactlyTheIdsOverIt) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> corner(0, 23);
    std::uniform_int_distribution<int32_t> kind(0, 2);
    struct Shape {
        int32_t kind;
        int32_t id;
        int32_t minX, minY, maxX, maxY;  // cell indices
    };
    std::vector<Shape> shapes;
    for (int32_t id = 0; id < 60; ++id) {
        int32_t x0 = corner(random), x1 = corner(random), y0 = corner(random), y1 = corner(random);
        // Every fourth shape repeats an earlier one's cells, so that whole shared runs are rewritten.
        if (id % 4 == 3) {
            const Shape& earlier = shapes[static_cast<size_t>(id / 2)];
            x0 = earlier.minX, x1 = earlier.maxX, y0 = earlier.minY, y1 = earlier.maxY;
        }
        const Shape shape{kind(random),    id, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                          std::max(y0, y1)};
        shapes.push_back(shape);
        // Corners inside the cells, half a metre from their edges.
        const auto at = [](double origin, int32_t index, double inset) {
            return static_cast<float>(origin + kCellSize * index + inset);
        };
        const float minX = at(kOriginX, shape.minX, 0.5), maxX = at(kOriginX, shape.maxX, 4.5);
        const float minY = at(kOriginY, shape.minY, 0.5), maxY = at(kOriginY, shape.maxY, 4.5);
        if (shape.kind == 0) grid_.insertMapPolygon(*makePolygon(id, minX, minY, maxX, maxY));
        if (shape.kind == 1) grid_.insertCluster(*makeCluster(id, minX, minY, maxX, maxY));
        if (shape.kind == 2) {
            const std::shared_ptr<MapPolygon> door = makePolygon(1000 + id, minX, minY, maxX, maxY);
            grid_.insertEntrance(*makeEntrance(id, 3, 1000 + id), door.get());
        }
    }
    for (int32_t x = -1; x <= 24; ++x) {
        for (int32_t y = -1; y <= 24; ++y) {
            std::vector<int32_t> expected[3];
            for (const Shape& shape : shapes) {
                if (x >= shape.minX && x <= shape.maxX && y >= shape.minY && y <= shape.maxY)
                    expected[shape.kind].push_back(shape.id);
            }
            HashSet<IndexPair> one;
            one.insert(IndexPair(x, y));
            const auto cell = grid_.getCell(one);
            EXPECT_EQ(sorted(cell->getPolygonIds()), expected[0]) << x << "," << y;
            EXPECT_EQ(sorted(cell->getClusterIds()), expected[1]) << x << "," << y;
            EXPECT_EQ(sorted(cell->getEntranceIds()), expected[2]) << x << "," << y;
            const SpatialGridCell* stored = grid_.findStoredCell(
                Mercator(kOriginX + kCellSize * x + 2.5, kOriginY + kCellSize * y + 2.5));
            const bool anyShape = !expected[0].empty() || !expected[1].empty() || !expected[2].empty();
            ASSERT_EQ(stored != nullptr, anyShape) << x << "," << y;
            if (stored != nullptr) {
                EXPECT_TRUE(sameCell(*stored, *cell)) << x << "," << y;
            }
        }
    }
}

// Shapes stacked over one another past what one grid indexes in all: each of the first is indexed, the
// ones past the bound are refused whole (a one-cell node too), and what was indexed stays.
TEST_F(SpatialGridTest, ShapesPastTheGridsCoveredCellsAreNotIndexed) {
    // 512 x 256 cells: the most one insert covers.
    const uint64_t width = 512;
    const uint64_t height = 256;
    ASSERT_EQ(width * height, SpatialGrid::kMaxCellsPerInsert);
    const uint64_t fitting = SpatialGrid::kMaxCoveredCells / SpatialGrid::kMaxCellsPerInsert;
    const auto farX = static_cast<float>(kOriginX + kCellSize * static_cast<double>(width) - 0.5);
    const auto farY = static_cast<float>(kOriginY + kCellSize * static_cast<double>(height) - 0.5);
    for (uint64_t n = 0; n <= fitting; ++n) {
        grid_.insertMapPolygon(*makePolygon(static_cast<int32_t>(n), 100.5f, 200.5f, farX, farY));
    }
    grid_.insertNode(*makeNode(99, 101.0f, 201.0f));
    std::vector<int32_t> indexed(fitting);
    for (uint64_t n = 0; n < fitting; ++n) indexed[n] = static_cast<int32_t>(n);
    for (const Mercator& point : {Mercator(101.0, 201.0), Mercator(farX, farY)}) {
        const auto cell = grid_.getCell(point, 0.0f);
        EXPECT_EQ(sorted(cell->getPolygonIds()), indexed);
        EXPECT_TRUE(cell->getNodeIds().empty());
    }
}

TEST(SpatialGridSetupTest, GridThatCannotIndexStaysEmpty) {
    struct Case {
        double originX;
        float cellSize;
    };
    const Case cases[] = {{0.0, 0.0f},
                          {0.0, -5.0f},
                          {0.0, std::numeric_limits<float>::quiet_NaN()},
                          {0.0, std::numeric_limits<float>::infinity()},
                          {kNaN, 5.0f},
                          {kInf, 5.0f}};
    for (const Case& c : cases) {
        SpatialGrid grid(Mercator(c.originX, 0.0), c.cellSize);
        grid.insertNode(*makeNode(1, 1.0f, 1.0f));
        grid.insertMapPolygon(*makePolygon(2, 0.0f, 0.0f, 10.0f, 10.0f));
        EXPECT_TRUE(grid.getIndicies(Mercator(1.0, 1.0), 2).empty()) << c.originX << " " << c.cellSize;
        EXPECT_TRUE(isEmpty(*grid.getCell(Mercator(1.0, 1.0), 10.0f))) << c.originX << " " << c.cellSize;
        EXPECT_FALSE(grid.isPointInsideGrid(Mercator(1.0, 1.0)));
    }
}

// The merged cell of a shape equals the merge of its index list, whichever way the grid gathers the cells
// (looking each index up, or walking its cells when the cover is larger than the grid).
TEST_F(SpatialGridTest, MergedCellEqualsMergeOfIndexList) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-200.0f, 400.0f);
    std::uniform_real_distribution<float> extent(0.0f, 15.0f);
    for (int32_t id = 0; id < 40; ++id) {
        const float x = coordinate(random);
        const float y = coordinate(random);
        grid_.insertMapPolygon(*makePolygon(id, x, y, x + extent(random), y + extent(random)));
        grid_.insertNode(*makeNode(id, coordinate(random), coordinate(random)));
    }
    std::uniform_real_distribution<float> offset(-100.0f, 100.0f);
    const float buffers[] = {0.0f, 5.0f, 20.0f, 60.0f};
    for (int32_t query = 0; query < 40; ++query) {
        const Mercator a(coordinate(random), coordinate(random));
        const Mercator b(a.getX() + offset(random), a.getY() + offset(random));
        const float buffer = buffers[query % 4];
        const int32_t cells = grid_.bufferToCellBuffer(buffer);
        const BoundingBox box(std::min(a.getX(), b.getX()), std::max(a.getX(), b.getX()),
                              std::min(a.getY(), b.getY()), std::max(a.getY(), b.getY()));
        EXPECT_TRUE(sameCell(*grid_.getCell(a, buffer), *grid_.getCell(grid_.getIndicies(a, cells))));
        EXPECT_TRUE(sameCell(*grid_.getCell(box, buffer), *grid_.getCell(grid_.getIndicies(box, cells))));
        const Line line(a, b);
        EXPECT_TRUE(sameCell(*grid_.getCell(line, buffer), *grid_.getCell(grid_.getIndicies(line, cells))));
        const PointAccuracy position(a.getX(), a.getY(), extent(random) * 20.0f, extent(random) * 20.0f,
                                     0.0f);
        EXPECT_TRUE(sameCell(*grid_.getCell(position, 0.95f, buffer),
                             *grid_.getCell(grid_.getIndicies(position, 0.95f, cells))));
    }
}

}  // namespace
}  // namespace VelnoraCpp
