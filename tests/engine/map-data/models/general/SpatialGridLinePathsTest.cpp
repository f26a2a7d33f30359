#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/proto/PositioningProto.pb.h"

namespace VelnoraCpp {

// The two ways the grid merges the cells near a line's walk, called directly.
struct SpatialGridTestAccess {
    static std::vector<int32_t> byWalk(const SpatialGrid& grid, const Polyline& polyline, int64_t buffer) {
        SpatialGridCell merged;
        grid.mergeSquares(grid.polylineBaseCellsNear(polyline, buffer), buffer, &merged);
        return sortedPolygons(merged);
    }
    static std::vector<int32_t> byCellTests(const SpatialGrid& grid, const Polyline& polyline,
                                            int64_t buffer) {
        SpatialGridCell merged;
        EXPECT_TRUE(grid.mergeCellsNearWalk(polyline, buffer, std::numeric_limits<int64_t>::max(), &merged));
        return sortedPolygons(merged);
    }
    static std::vector<int32_t> sortedPolygons(const SpatialGridCell& cell) {
        std::vector<int32_t> ids(cell.getPolygonIds().begin(), cell.getPolygonIds().end());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

namespace {

const ParentMercatorOffset kFloor(1, 2, 3, 0.0, 0.0);

// A polygon of one point, which marks the one cell that holds it.
void mark(SpatialGrid* grid, int32_t id, double x, double y) {
    PositioningProto::MapPolygon message;
    PositioningProto::LocalPoint* point = message.add_boundarylocal();
    point->set_x(static_cast<float>(x));
    point->set_y(static_cast<float>(y));
    grid->insertMapPolygon(MapPolygon(message, kFloor, id));
}

std::shared_ptr<const IPoint> at(double x, double y) { return std::make_shared<Mercator>(x, y); }

struct GridCase {
    const char* name;
    double originX;
    double originY;
    float cellSize;
};

// Testing each occupied cell against the walk must merge exactly the cells that walking the line near the
// grid and sweeping its squares merges: for random marks (few and many, clustered and spread), lines
// inside, across and past them, with far-off and huge ends, polylines that turn back, and buffers from
// none to beyond the index range, on grids near and far from the map origin.
TEST(SpatialGridLinePathsTest, CellTestsMergeWhatTheWalkMerges) {
    const GridCase grids[] = {
        {"near the map origin", 100.0, 200.0, 5.0f},
        {"odd cell size", 0.7, -0.3, 0.3f},
        {"far from the map origin", 1e15, -1e15, 5.0f},
        // Doubles 4 m apart along x: most steps along x round away, so runs of points share a cell.
        {"doubles coarser than the cells", 3e16, 10.0, 1.0f},
    };
    const int64_t buffers[] = {0,   1,   3,    40,      133,
                               140, 300, 2000, 1000000, std::numeric_limits<int32_t>::max()};
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int compared = 0;
    for (const GridCase& g : grids) {
        for (const int marks : {20, 150}) {
            for (const double spreadCells : {60.0, 4000.0}) {
                SCOPED_TRACE(std::string(g.name) + ", " + std::to_string(marks) + " marks over " +
                             std::to_string(spreadCells) + " cells");
                SpatialGrid grid(Mercator(g.originX, g.originY), g.cellSize);
                const double cell = g.cellSize;
                const auto near = [&](double reachCells) {
                    return at(g.originX + unit(random) * reachCells * cell,
                              g.originY + unit(random) * reachCells * cell);
                };
                for (int32_t id = 1; id <= marks; ++id) {
                    const auto point = near(spreadCells);
                    mark(&grid, id, point->getX(), point->getY());
                }
                const double far = 1e7 * spreadCells * cell;
                std::vector<std::pair<std::string, Polyline>> lines = {
                    {"far ends across", Polyline({at(g.originX - far, g.originY + 3.3 * cell),
                                                  at(g.originX + far, g.originY - 2.1 * cell)})},
                    {"one far end", Polyline({near(spreadCells), at(g.originX + far, g.originY + far / 3)})},
                    {"huge ends", Polyline({at(1e300, -1e300), near(spreadCells)})},
                    {"not a number", Polyline({near(spreadCells), at(std::nan(""), g.originY)})},
                    {"one point", Polyline({near(spreadCells)})},
                };
                for (int i = 0; i < 16; ++i) {
                    std::vector<std::shared_ptr<const IPoint>> points;
                    const int count = 2 + i % 3;
                    for (int p = 0; p < count; ++p)
                        points.push_back(near(spreadCells * (p % 2 == 0 ? 1.5 : 8.0)));
                    lines.emplace_back("random " + std::to_string(i), Polyline(std::move(points)));
                }
                for (const auto& [name, polyline] : lines) {
                    for (const int64_t buffer : buffers) {
                        SCOPED_TRACE(name + ", buffer " + std::to_string(buffer));
                        const std::vector<int32_t> walked =
                            SpatialGridTestAccess::byWalk(grid, polyline, buffer);
                        EXPECT_EQ(SpatialGridTestAccess::byCellTests(grid, polyline, buffer), walked);
                        // And the path getCell chooses by cost, which may give up on the cell tests.
                        const float metres = static_cast<float>(buffer) * g.cellSize;
                        if (grid.bufferToCellBuffer(metres) == buffer) {
                            EXPECT_EQ(SpatialGridTestAccess::sortedPolygons(*grid.getCell(polyline, metres)),
                                      walked);
                        }
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

// The shape that made the walk slow: a long line near a few hundred cells with a buffer of hundreds of
// cells on each side. getCell then tests the cells one by one; its answer is the walk's, and it holds the
// cells within the buffer of the line and none past it.
TEST(SpatialGridLinePathsTest, HugeBufferAroundALongLineNearManyCells) {
    SpatialGrid grid(Mercator(0.0, 0.0), 1.0f);
    // Rows 0, 600 and 1200 of marks every 10 columns; the line runs along row -400 for 400 000 cells.
    int32_t id = 0;
    std::vector<int32_t> withinBuffer;
    for (const int32_t row : {0, 600, 1200}) {
        for (int32_t column = 0; column < 500; column += 10) {
            mark(&grid, ++id, column + 0.5, row + 0.5);
            if (row <= 600) withinBuffer.push_back(id);
        }
    }
    const Line line(Mercator(-2e5 + 0.5, -399.5), Mercator(2e5 + 0.5, -399.5));
    const int64_t buffer = 1000;
    const std::vector<int32_t> merged =
        SpatialGridTestAccess::sortedPolygons(*grid.getCell(line, static_cast<float>(buffer)));
    EXPECT_EQ(merged, withinBuffer);
    EXPECT_EQ(SpatialGridTestAccess::byCellTests(grid, line.toPolyline(), buffer), merged);
    EXPECT_EQ(SpatialGridTestAccess::byWalk(grid, line.toPolyline(), buffer), merged);
}

}  // namespace
}  // namespace VelnoraCpp
