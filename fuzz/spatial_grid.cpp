// The spatial grid fed with arbitrary doubles (NaN, infinities, huge and tiny values included): origin and
// cell size, inserted nodes and polygons, and point, box, line and accuracy-ellipse queries with arbitrary
// buffers and isoline levels. Besides the sanitizers' checks (no undefined float-to-int conversion, no
// overflow), every merged cell must equal the merge of the query's index list, and the lists stay bounded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Ellipse.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::FuzzInput;

void check(bool condition) {
    if (!condition) std::abort();
}

// A buffer in metres whose cell count stays small or lies far beyond the list cap (where only occupied
// cells are listed), so that a run never spends its time listing a million indices.
float quickBuffer(const SpatialGrid& grid, float metres) {
    const int32_t cells = grid.bufferToCellBuffer(metres);
    return cells >= 16 && cells < (1 << 20) ? std::numeric_limits<float>::infinity() : metres;
}

bool sameCell(const SpatialGridCell& a, const SpatialGridCell& b) {
    const auto same = [](const HashSet<int32_t>& x, const HashSet<int32_t>& y) {
        if (x.size() != y.size()) return false;
        for (const int32_t id : x) {
            if (!y.containsKey(id)) return false;
        }
        return true;
    };
    return same(a.getClusterIds(), b.getClusterIds()) && same(a.getNodeIds(), b.getNodeIds()) &&
           same(a.getPolygonIds(), b.getPolygonIds()) && same(a.getEntranceIds(), b.getEntranceIds());
}

bool isEmpty(const SpatialGridCell& cell) {
    return cell.getClusterIds().empty() && cell.getNodeIds().empty() && cell.getPolygonIds().empty() &&
           cell.getEntranceIds().empty();
}

// Whether listing the indices of a box of that extent (map metres) with the buffer is quick: up to 65 536
// indices, or so many that the grid lists only its occupied cells. Lists in between are sound but slow.
bool quickList(double width, double height, double cellSize, int32_t bufferCells) {
    const double cover = (std::fabs(width) / cellSize + 2.0 * bufferCells + 2.0) *
                         (std::fabs(height) / cellSize + 2.0 * bufferCells + 2.0);
    return !(cover > 65536.0 && cover < 4.0 * static_cast<double>(SpatialGrid::kMaxListedIndices));
}

// Whether the whole walk of the line, which its index list densifies with the cell size as step, is quick:
// up to 4 096 steps. Longer walks are sound but slow (one allocation a step); the merged cell of a long
// line, which walks only its part near the cells, is compared with the whole walk in the unit tests.
bool quickWalk(const Line& line, float cellSize) {
    return Polyline::densifySteps(line.getStartPt()->distance(*line.getEndPt()), cellSize) <= 4096;
}

void checkList(const SpatialGrid& grid, const SpatialGrid::IndexSet& indices, const SpatialGridCell& merged) {
    check(indices.size() <= SpatialGrid::kMaxListedIndices + 1000);
    check(sameCell(merged, *grid.getCell(indices)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const Mercator origin(in.next<double>(), in.next<double>());
    const float cellSize = in.nextDoubleAsFloat();
    SpatialGrid grid(origin, cellSize);
    const ParentMercatorOffset floor(1, 2, 3, 0.0, 0.0);

    // Inserts: a node per pair of values, then rectangles. Rectangles that would create many thousands of
    // cells are left out here (the refusal of the huge ones is a unit test), so that every run stays quick.
    const int32_t nodes = static_cast<int32_t>(std::min<size_t>(in.remainingCount<double>() / 8, 4));
    for (int32_t id = 0; id < nodes; ++id) {
        PositioningProto::Node message;
        message.set_xlocal(in.nextDoubleAsFloat());
        message.set_ylocal(in.nextDoubleAsFloat());
        grid.insertNode(Node(message, nullptr, id));
    }
    const int32_t polygons = static_cast<int32_t>(std::min<size_t>(in.remainingCount<double>() / 12, 3));
    for (int32_t id = 0; id < polygons; ++id) {
        const float x0 = in.nextDoubleAsFloat();
        const float y0 = in.nextDoubleAsFloat();
        const float x1 = in.nextDoubleAsFloat();
        const float y1 = in.nextDoubleAsFloat();
        // Roughly the cells the box covers; the grid refuses the boxes well beyond its cap at once.
        const double cover = (std::fabs(static_cast<double>(x1) - x0) / cellSize + 2.0) *
                             (std::fabs(static_cast<double>(y1) - y0) / cellSize + 2.0);
        if (cover > 4096.0 && cover < 8.0 * static_cast<double>(SpatialGrid::kMaxCellsPerInsert)) continue;
        PositioningProto::MapPolygon message;
        for (const auto& [x, y] :
             {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}}) {
            PositioningProto::LocalPoint* point = message.add_boundarylocal();
            point->set_x(x);
            point->set_y(y);
        }
        grid.insertMapPolygon(MapPolygon(message, floor, id));
    }

    // Queries.
    const Mercator a(in.next<double>(), in.next<double>());
    const Mercator b(in.next<double>(), in.next<double>());
    const float bufferMetres = quickBuffer(grid, in.nextDoubleAsFloat());
    const int32_t cells = grid.bufferToCellBuffer(bufferMetres);

    const SpatialGridCell pointCell = *grid.getCell(a, 0.0f);
    check(grid.isPointInsideGrid(a) == !isEmpty(pointCell));
    checkList(grid, grid.getIndicies(a, cells), *grid.getCell(a, bufferMetres));

    const BoundingBox box(std::min(a.getX(), b.getX()), std::max(a.getX(), b.getX()),
                          std::min(a.getY(), b.getY()), std::max(a.getY(), b.getY()));
    const Line line(a, b);
    if (quickList(b.getX() - a.getX(), b.getY() - a.getY(), cellSize, cells)) {
        checkList(grid, grid.getIndicies(box, cells), *grid.getCell(box, bufferMetres));
    } else {
        grid.getCell(box, bufferMetres);
    }
    if (quickList(b.getX() - a.getX(), b.getY() - a.getY(), cellSize, cells) && quickWalk(line, cellSize)) {
        checkList(grid, grid.getIndicies(line, cells), *grid.getCell(line, bufferMetres));
    } else {
        grid.getCell(line, bufferMetres);
    }

    const PointAccuracy position(a.getX(), a.getY(), in.nextDoubleAsFloat(), in.nextDoubleAsFloat(),
                                 in.nextDoubleAsFloat());
    const float isoline = in.nextDoubleAsFloat();
    const std::shared_ptr<Ellipse> ellipse = GaussianCalc::getGaussianIsoline(position, isoline);
    const BoundingBox ellipseBox = ellipse ? ellipse->getBoundingBox() : BoundingBox(0.0, 0.0, 0.0, 0.0);
    if (quickList(ellipseBox.getMaxX() - ellipseBox.getMinX(), ellipseBox.getMaxY() - ellipseBox.getMinY(),
                  cellSize, cells)) {
        checkList(grid, grid.getIndicies(position, isoline, cells),
                  *grid.getCell(position, isoline, bufferMetres));
    } else {
        grid.getCell(position, isoline, bufferMetres);
    }
    return 0;
}
