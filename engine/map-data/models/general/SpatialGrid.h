#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/IndexPair.h"
#include "engine/map-data/models/general/RepeatedSum.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/models/general/SpatialGridCellTable.h"
#include "engine/map-data/models/general/SpatialGridIndexSet.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class BoundingBox;
class BuildingEntrance;
class Cluster;
class IMercator;
class IPoint;
class IPointAccuracy;
class Line;
class MapPolygon;
class MapPolyline;
class Node;
class Polygon;
class Polyline;

// The coarse index of one floor's map objects: the plane is cut into square cells of a fixed edge length
// (map metres) anchored at an origin, and each occupied cell records the ids of the clusters, nodes,
// polygons and entrances that touch it. A query returns the union of the cells its shape covers; the
// caller then tests the few objects named there exactly.
//
// Cell indices: x index = floor((x - origin x) / cell size), likewise for y, in double precision; a point
// on a cell edge belongs to the cell above and to the right of it. Indices are 32-bit ints. Bounds on
// outside input, none of which changes a result for realistic coordinates:
//  - a coordinate that is not a number names no cell; the conversion to an index saturates (far beyond the
//    32-bit range), so infinite or huge coordinates never convert undefinedly and a far-off point covers
//    no cell, while a box reaching to infinity covers every cell in its direction;
//  - queries clip each covered index box (the box of a point, a shape or an ellipse, or the square of one
//    densified line point) to the occupied extent, the least index box of all cells, and then either look
//    up each of its indices or, when it holds more indices than the grid has cells, walk the cells once.
//    A huge accuracy ellipse or buffer thus costs at most one pass over the cells instead of an
//    enumeration of millions of empty ones, and every result stays exact;
//  - a line's or polyline's merged cell walks only the densified points near the occupied extent (with the
//    buffer), and along a long stretch over few occupied blocks of 16 x 16 cells only those near the
//    blocks: a line with one far-off end, or across a grid of a few cells spread far apart, costs what its
//    parts near the cells cost, and gives exactly the cells of the whole walk (getIndicies still lists the
//    whole walk); when the squares of its points would visit more than kMaxSquareVisits cells in all (a
//    huge buffer around a long line), the cells are swept once in x order against the points instead;
//    and when the buffer is wider than 132 cells (twice the reach of a piece of the walk) and the occupied
//    cells are few for the length of the walk near them, each occupied cell is tested on its own against
//    the points and pieces of the walk near it, in a few bisections over the densified points (a point
//    is looked up in RepeatedSum's pieces, not summed again), so a huge buffer around a long line near a
//    few hundred cells costs what those bisections cost, with exactly the cells of the walk; should the
//    tests walk more than an eighth of the points that the walk would build, they give way to it;
//  - getIndicies lists every covered index up to kMaxListedIndices; a larger cover lists only the covered
//    indices that have a cell, which merges into the same cell;
//  - an insert that would cover more than kMaxCellsPerInsert cells (or no representable cell) is refused
//    with an error log line: such a shape is broken map data, not a room; so is an insert that would take
//    the cells that all inserts into the grid cover, counted with repeats, past kMaxCoveredCells (a
//    floor's map data covers a few times its own cells; many huge shapes over one another are broken
//    data whose indexing would take seconds);
//  - a grid whose origin is not finite or whose cell size is not a finite positive number indexes nothing.
//
// No lock: the owner fills the grid on its building thread and keeps queries away until it is done;
// afterwards any number of threads may query it. Every query returns fresh objects.
class SpatialGrid {
  public:
    static constexpr char kLogTag[] = "SpatialGrid:";
    // The most indices getIndicies lists one by one (a square of 1024 x 1024 cells: over 5 km of 5 m cells).
    static constexpr uint64_t kMaxListedIndices = uint64_t{1} << 20;
    // The most cells one inserted object may cover: 362 x 362 cells, a box of 1.8 km of 5 m cells (11 km of
    // 30 m); over a hundred times the largest shape of the real malls measured (1,058 cells). A building's
    // data is built once per data type, each with its floors' grids, so a larger bound multiplies into
    // seconds.
    static constexpr uint64_t kMaxCellsPerInsert = uint64_t{1} << 17;
    // The most cells all inserts into one grid may cover together, counted once per insert: two of the
    // largest shapes, and 25 times the 10,500 that the busiest floor of a nine-floor mall covers.
    static constexpr uint64_t kMaxCoveredCells = uint64_t{1} << 18;
    // The cell visits up to which the squares around a line's cells are listed one by one; beyond them the
    // cells are swept once (a huge buffer around a long line).
    static constexpr uint64_t kMaxSquareVisits = uint64_t{1} << 20;
    // The occupied cells up to which a line's walk near the grid keeps only the cells that first reach one
    // of them within the buffer (each walked cell is compared with each cell not yet reached).
    static constexpr size_t kMaxWitnessedCells = 16;

    // The hash of the grid's cell table and of its index sets. The index pair's standard hash drops the low
    // bit of x and mixes x and y only by XOR, so a floor of 41 x 31 cells around the origin shares 32 hash
    // values and every look-up walks a chain of about 40 cells; this one mixes all 64 bits of (x, y).
    struct CellHash {
        std::size_t operator()(const IndexPair& index) const noexcept;
    };
    // The index sets of the queries: distinct index pairs in one sorted array (walked in order of x, then
    // y), since a query may list a million of them.
    using IndexSet = SpatialGridIndexSet;

    // An empty grid with a copy of the origin's x and y and the cell edge length in map metres.
    SpatialGrid(const IMercator& origin, float cellSize);
    SpatialGrid(const SpatialGrid&) = delete;
    SpatialGrid& operator=(const SpatialGrid&) = delete;
    virtual ~SpatialGrid() = default;

    // Inserts. Each creates missing cells as empty ones and adds the object's id to every cell it covers;
    // an id already present stays once. Called only while the owner builds its map data.
    // The cluster id in every cell of the cluster's bounding box.
    void insertCluster(const Cluster& cluster);
    // The node id in the one cell that holds the node's point.
    void insertNode(const Node& node);
    // The polygon id in every cell of the polygon's bounding box.
    void insertMapPolygon(const MapPolygon& polygon);
    // The entrance id in every cell of the bounding box of the entrance's polygon, which the caller has
    // looked up (entrance floor id, entrance polygon id); a null polygon leaves the entrance unindexed.
    void insertEntrance(const BuildingEntrance& entrance, const MapPolygon* polygon);
    // The same with the entrance's polygon looked up through `polygons.getPolygon(floor id, polygon id)`
    // (the building's polygons or a building data part); a missing polygon leaves the entrance unindexed.
    template <typename Polygons>
    requires requires(const Polygons& polygons, int32_t id) { polygons.getPolygon(id, id).get(); }
    void insertEntrance(const BuildingEntrance& entrance, const Polygons& polygons) {
        const auto polygon = polygons.getPolygon(entranceFloorId(entrance), entrancePolygonId(entrance));
        insertEntrance(entrance, static_cast<const MapPolygon*>(polygon.get()));
    }

    // Index sets: the cells a shape covers, widened by `bufferCells` cells on every side (a negative
    // buffer gives an empty set). Each call returns a new set (see the class comment for its bound).
    // The (2 buffer + 1)^2 cells around the point's cell.
    IndexSet getIndicies(const IPoint& point, int32_t bufferCells) const;
    // The cells of the points of the line densified with the cell size as step, each widened.
    IndexSet getIndicies(const Line& line, int32_t bufferCells) const;
    IndexSet getIndicies(const Polyline& polyline, int32_t bufferCells) const;
    // The polyline of the map polyline's points, in order.
    IndexSet getIndicies(const MapPolyline& polyline, int32_t bufferCells) const;
    // The cells from the box's top-left to its bottom-right corner cell, widened.
    IndexSet getIndicies(const BoundingBox& box, int32_t bufferCells) const;
    // The cells of the shape's bounding box.
    IndexSet getIndicies(const Polygon& polygon, int32_t bufferCells) const;
    IndexSet getIndicies(const MapPolygon& polygon, int32_t bufferCells) const;
    IndexSet getIndicies(const Cluster& cluster, int32_t bufferCells) const;
    // The cells of the bounding box of the position's accuracy ellipse at the isoline level (a probability
    // in [0, 1)); empty when there is no ellipse. A call slower than one second is logged (verbose).
    IndexSet getIndicies(const IPointAccuracy& position, float isoline, int32_t bufferCells) const;

    // A buffer in map metres as a number of cells: ceil(buffer / cell size) in single precision for a
    // buffer above 0, else 0 (saturated to the int range).
    int32_t bufferToCellBuffer(float bufferMetres) const;

    // Merged cells: the union of the cells the shape covers with the buffer (converted by
    // bufferToCellBuffer). Never null; a fresh cell the caller may keep or change.
    std::shared_ptr<SpatialGridCell> getCell(const IPoint& point, float bufferMetres) const;
    std::shared_ptr<SpatialGridCell> getCell(const Line& line, float bufferMetres) const;
    std::shared_ptr<SpatialGridCell> getCell(const BoundingBox& box, float bufferMetres) const;
    std::shared_ptr<SpatialGridCell> getCell(const Polyline& polyline, float bufferMetres) const;
    std::shared_ptr<SpatialGridCell> getCell(const Polygon& polygon, float bufferMetres) const;
    // The cells of the accuracy ellipse at the isoline level; empty without an ellipse. A call slower than
    // one second is logged (verbose).
    std::shared_ptr<SpatialGridCell> getCell(const IPointAccuracy& position, float isoline,
                                             float bufferMetres) const;
    // The stored cell that holds the point (the one cell getCell(point, 0) merges), read in place rather
    // than copied; null when there is none. Allocates nothing, for per-point look-ups; valid while the grid
    // lives and no clusters are inserted.
    const SpatialGridCell* findStoredCell(const IPoint& point) const;
    // The union of the existing cells named in the set; indices without a cell add nothing.
    std::shared_ptr<SpatialGridCell> getCell(const IndexSet& indices) const;
    // The same for a set hashed with the index pair's standard hash.
    std::shared_ptr<SpatialGridCell> getCell(const HashSet<IndexPair>& indices) const;

    // Whether the cell that holds the point exists.
    bool isPointInsideGrid(const IPoint& point) const;
    // Whether every point within `marginMetres` of the point on each axis falls in the point's own cell;
    // false for a point that names no cell. For such a point the stored cell lists every shape whose
    // bounding box reaches within the margin of it, so a containment test that rounds by less than the
    // margin finds every shape holding the point there.
    bool isPointClearOfCellEdges(const IPoint& point, double marginMetres) const;

  private:
    // An inclusive box of cell indices; empty when a minimum exceeds its maximum. Wider than the 32-bit
    // indices so that saturated coordinates and buffers add without overflow.
    struct IndexRange {
        int64_t minX;
        int64_t maxX;
        int64_t minY;
        int64_t maxY;

        bool empty() const { return minX > maxX || minY > maxY; }
        // Number of indices, saturated at UINT64_MAX.
        uint64_t count() const;
        bool contains(const IndexPair& index) const;
        // The part that lies in both.
        IndexRange intersect(const IndexRange& other) const;
    };

    static int32_t entranceFloorId(const BuildingEntrance& entrance);
    static int32_t entrancePolygonId(const BuildingEntrance& entrance);

    // Range of a point with the buffer, and of a box's corner cells with the buffer, within the 32-bit
    // index range; empty for coordinates that are not numbers.
    IndexRange pointRange(double x, double y, int64_t bufferCells) const;
    IndexRange boxRange(const BoundingBox& box, int64_t bufferCells) const;
    // The square of the buffer around a cell (given in saturated 64-bit indices), within the index range.
    static IndexRange squareRange(const std::pair<int64_t, int64_t>& base, int64_t bufferCells);
    // The distinct cells that the polyline passes through: those of its points densified with the cell size
    // as step, and those that the straight pieces between them cross.
    std::vector<std::pair<int64_t, int64_t>> polylineBaseCells(const Polyline& polyline) const;
    // The cells of polylineBaseCells whose square of `bufferCells` reaches an occupied cell, and some
    // others near them: the densified points far from the occupied cells are skipped without being built,
    // so a line with one far-off end costs what its part near the grid costs. When the walk reaches a cell
    // whose square holds every occupied cell, that cell alone. With at most kMaxWitnessedCells occupied
    // cells, only the first walked cell to reach each of them, and the walk ends when all are reached.
    std::vector<std::pair<int64_t, int64_t>> polylineBaseCellsNear(const Polyline& polyline,
                                                                   int64_t bufferCells) const;
    // The last point of a chain of points, if the chain has one.
    using ChainEnd = std::optional<std::pair<double, double>>;
    // The densified points k = 1 .. count of a segment, given by their coordinates along each axis, whose
    // cells lie in `box`: an interval of k (first > last when empty), since each coordinate moves one way.
    std::pair<int64_t, int64_t> stretchWithin(const RepeatedSum& xs, const RepeatedSum& ys,
                                              const IndexRange& box) const;
    // The stretches of a long segment's points that polylineBaseCellsNear walks: those in `near`, and on a
    // long stretch over few occupied blocks only those within `blockReach` cells of a block. Sorted,
    // disjoint, and none adjacent to the next.
    std::vector<std::pair<int64_t, int64_t>> keptStretches(const RepeatedSum& xs, const RepeatedSum& ys,
                                                           const IndexRange& near, int64_t blockReach) const;
    // The densified points of each segment of a polyline but the last point's: k = 1 .. count after the
    // segment's first point, as densify places them.
    struct SegmentPoints {
        RepeatedSum xs;
        RepeatedSum ys;
    };
    std::vector<SegmentPoints> segmentPoints(const Polyline& polyline) const;
    // When testing each occupied cell against the walk near it costs less than walking the points of the
    // segments that lie in `near` and naming their cells, the number of points the tests may walk (an
    // eighth of those); else 0.
    int64_t cellTestBudget(const Polyline& polyline, const IndexRange& near) const;
    // Merges the existing cells within `bufferCells` of a cell of the polyline's walk (those that
    // mergeSquares(polylineBaseCellsNear(...)) merges), found by testing each occupied cell with
    // chainReaches. False, with nothing merged, when the tests would walk more than `budget` points.
    bool mergeCellsNearWalk(const Polyline& polyline, int64_t bufferCells, int64_t budget,
                            SpatialGridCell* merged) const;
    // Whether the polyline's walk names a cell in `box`: a densified point in it, or a cell between two
    // points of the chain near it; none when that would walk more than `*budget` points (each walked
    // point is taken off it). `named` is scratch space.
    std::optional<bool> chainReaches(const Polyline& polyline, const std::vector<SegmentPoints>& segments,
                                     const IndexRange& box, int64_t* budget,
                                     std::vector<std::pair<int64_t, int64_t>>* named) const;
    // Appends the cells of the chain points k = first .. last of the segment (and the cells between them),
    // continuing the chain ended by `chainEnd`; false once more than `*budget` points are walked. A run
    // of points in one cell is passed in a bisection: the pieces between them name no cell.
    bool appendSegmentChain(const SegmentPoints& segment, int64_t first, int64_t last, ChainEnd* chainEnd,
                            int64_t* budget, std::vector<std::pair<int64_t, int64_t>>* cells) const;
    // Appends, when the chain has a last point, the cells between that point and (x, y), then the cell of
    // (x, y), which then ends the chain. A point that names no cell appends nothing and breaks the chain.
    void appendChainPoint(double x, double y, ChainEnd* last,
                          std::vector<std::pair<int64_t, int64_t>>* cells) const;
    // Appends the cells that the straight piece from (ax, ay) to (bx, by) passes through between its end
    // cells.
    void appendCellsBetween(double ax, double ay, double bx, double by,
                            std::vector<std::pair<int64_t, int64_t>>* cells) const;
    // The box of the position's accuracy ellipse with the buffer; false without an ellipse. The areas are
    // those of the ellipse and of its box, for the log line of slow calls.
    bool ellipseRange(const IPointAccuracy& position, float isoline, int64_t bufferCells, IndexRange* range,
                      float* ellipseArea, float* boxArea) const;
    void logSlowEllipse(const IPointAccuracy& position, float isoline, float ellipseArea, float boxArea,
                        double startMs, uint64_t numIndices) const;

    // A set of index pairs hashed with CellHash, for sets that are built by inserts.
    using CellSet = HashSet<IndexPair, CellHash>;

    // Every index of the range appended to `indices`, in order of x, then y; beyond kMaxListedIndices only
    // those with a cell (then in no particular order).
    void listRange(const IndexRange& range, std::vector<IndexPair>* indices) const;
    // The indices covered by the squares of the buffer around each base cell, capped like listRange.
    IndexSet listSquares(const std::vector<std::pair<int64_t, int64_t>>& baseCells,
                         int64_t bufferCells) const;
    // The existing cells of the range merged into `merged`: at most min(range, cells) look-ups.
    void mergeRange(const IndexRange& range, SpatialGridCell* merged) const;
    // The existing cells of the squares around the base cells, each merged once.
    void mergeSquares(const std::vector<std::pair<int64_t, int64_t>>& baseCells, int64_t bufferCells,
                      SpatialGridCell* merged) const;
    // `add(index)` for each existing cell of the range, once each.
    template <typename Add>
    void listOccupied(const IndexRange& range, Add add) const;
    // The existing cells of the squares of the buffer around each base cell added to `indices`, in time
    // bounded by the cells and base cells together (not their product).
    void listOccupiedInSquares(const std::vector<std::pair<int64_t, int64_t>>& baseCells, int64_t bufferCells,
                               CellSet* indices) const;

    // The cells of the range, created when missing; false (and nothing changed) when the range is empty,
    // larger than kMaxCellsPerInsert or would take the covered cells past kMaxCoveredCells.
    template <typename AddId>
    bool insertRange(const IndexRange& range, AddId addId);
    void logRefusedInsert(const char* kind, int32_t id, const IndexRange& range) const;

    Mercator origin_;
    float cellSize_;
    // Whether origin and cell size allow indexing at all.
    bool usable_;
    // The occupied cells. Indices with the same ids may share one cell object, which is then never changed
    // in place: an insert gives the indices it touches a copy with its id.
    SpatialGridCellTable<CellHash> cells_;
    // The blocks of kBlockCells x kBlockCells cells (cell index >> kBlockShift) that hold a cell.
    static constexpr int kBlockShift = 4;
    static constexpr int64_t kBlockCells = int64_t{1} << kBlockShift;
    CellSet blocks_;
    // The least index box that holds every cell; empty while there are no cells.
    IndexRange occupied_;
    // The cells the inserts so far have covered, counted once per insert.
    uint64_t coveredCells_ = 0;

    // The tests compare the two ways of merging a line's cells.
    friend struct SpatialGridTestAccess;
};

}  // namespace VelnoraCpp
