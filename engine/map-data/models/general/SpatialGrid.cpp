#include "engine/map-data/models/general/SpatialGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/models/interfaces/IPointAccuracy.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Ellipse.h"
#include "engine/geometry/models/core-models/GaussianIsoline.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/map-data/models/general/BuildingEntrance.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/MapPolyline.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/RepeatedSum.h"
#include "engine/utils/tools/DebugLog.h"
#include "engine/utils/tools/TimeHelper.h"

namespace VelnoraCpp {

namespace {

constexpr int64_t kIndexMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIndexMax = std::numeric_limits<int32_t>::max();
// Coordinates convert to indices saturated at +-2^62: far beyond the 32-bit index range, so a far-off
// coordinate stays far off, and still far below the int64 limits, so that buffers add without overflow.
constexpr int64_t kSaturatedIndex = int64_t{1} << 62;
constexpr double kSaturatedIndexAsDouble = 4611686018427387904.0;
// The cost of a binary search in a large index set (about 20 steps for a million indices) counted in
// look-ups of the cell table, for choosing which of the two to walk.
constexpr uint64_t kSearchesPerLookUp = 32;
// A query slower than this is logged.
constexpr double kSlowEllipseMs = 1000.0;

// Merges stored cells into one, each run of the same shared cell once (the union of a cell with itself
// adds nothing, and the cells of one large shape are often one object).
class CellMerger {
  public:
    explicit CellMerger(SpatialGridCell* merged) : merged_(merged) {}
    void add(const SpatialGridCell* cell) {
        if (cell == nullptr || cell == last_) return;
        merged_->unionWith(*cell);
        last_ = cell;
    }

  private:
    SpatialGridCell* merged_;
    const SpatialGridCell* last_ = nullptr;
};

// floor((value - origin) / cellSize) in double precision, saturated; false for a value that is not a
// number (it names no cell).
bool axisIndex(double value, double origin, double cellSize, int64_t* index) {
    const double cells = std::floor((value - origin) / cellSize);
    if (std::isnan(cells)) return false;
    if (cells <= -kSaturatedIndexAsDouble) {
        *index = -kSaturatedIndex;
    } else if (cells >= kSaturatedIndexAsDouble) {
        *index = kSaturatedIndex;
    } else {
        *index = static_cast<int64_t>(cells);
    }
    return true;
}

// A shape without points gives the inverted box (minimum above maximum): it covers nothing, which is no
// error. Written so that a box with a coordinate that is not a number does not count as inverted.
bool isInvertedBox(const BoundingBox& box) {
    return box.getMinX() > box.getMaxX() || box.getMinY() > box.getMaxY();
}

int32_t clampToInt(uint64_t value) {
    return static_cast<int32_t>(std::min<uint64_t>(value, static_cast<uint64_t>(kIndexMax)));
}

// A straight piece between two points of a chain is walked cell by cell when its end cells are at most
// this many cells apart (x plus y). A longer one (a line so long that its densification was capped)
// keeps only the cells of its ends, which bounds the work on absurd coordinates.
constexpr int64_t kMaxWalkedCells = 64;
// How far (in cells) from a range the points of a chain may lie and still add cells in it. A walked piece
// names cells at most kMaxWalkedCells + 2 from its first end's cell (rounding may carry the walk up to
// two cells past its end) and its second end lies at most kMaxWalkedCells from the first, so both ends of
// a piece that names a cell of the range lie within this margin of the range.
constexpr int64_t kChainMargin = 2 * kMaxWalkedCells + 4;
// A segment of at most this many densified points is walked whole; a stretch of a longer segment's points
// longer than kLongStretch is cut down to the parts near the occupied blocks when those are few along it
// (a grid of a few cells spread over a huge extent).
constexpr int64_t kShortSegment = 32;
constexpr int64_t kLongStretch = 256;
// The walked cells that testing one occupied cell against one segment costs about as much as.
constexpr int64_t kCellTestCost = 64;

// The first k in [1, count] for which `holds(k)` is true, count + 1 when none; `holds` must be false up to
// some k and true from there on.
template <typename Predicate>
int64_t firstHolding(int64_t count, Predicate holds) {
    int64_t low = 1;
    int64_t high = count + 1;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (holds(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

// The densified points k = 1 .. count of a segment along one axis: coordinate sums.at(k),
// index as axisIndex gives it. Returns the k whose index lies in [minIndex, maxIndex], an interval
// because each addition moves the coordinate, and so the index, the same way; first > last when no k
// does.
std::pair<int64_t, int64_t> pointsWithin(const RepeatedSum& sums, double origin, double cellSize,
                                         int64_t minIndex, int64_t maxIndex) {
    const int64_t count = sums.count();
    const auto indexAt = [&](int64_t k) {
        int64_t index = 0;
        // The coordinates are finite or infinite, never not a number: start and step are finite.
        axisIndex(sums.at(k), origin, cellSize, &index);
        return index;
    };
    if (sums.step() >= 0.0) {
        return {firstHolding(count, [&](int64_t k) { return indexAt(k) >= minIndex; }),
                firstHolding(count, [&](int64_t k) { return indexAt(k) > maxIndex; }) - 1};
    }
    return {firstHolding(count, [&](int64_t k) { return indexAt(k) <= maxIndex; }),
            firstHolding(count, [&](int64_t k) { return indexAt(k) < minIndex; }) - 1};
}

// Sorts cells by x, then y, and drops repeats. The cells of a walked chain span few columns and rows for
// their number, so they are counted into place, by y and then stably by x, in time linear in the cells
// and their extent, rather than compared; cells spread far wider than their number are compared.
void sortUniqueCells(std::vector<std::pair<int64_t, int64_t>>* cells) {
    // A walk along one axis, or one that only passes cell corners seldom, comes in order or in reverse.
    if (std::is_sorted(cells->rbegin(), cells->rend())) std::reverse(cells->begin(), cells->end());
    if (!std::is_sorted(cells->begin(), cells->end())) {
        int64_t minX = cells->front().first;
        int64_t maxX = minX;
        int64_t minY = cells->front().second;
        int64_t maxY = minY;
        for (const auto& [x, y] : *cells) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // In unsigned arithmetic: the extent of saturated indices does not fit an int64.
        const uint64_t limit = 2 * static_cast<uint64_t>(cells->size()) + 1024;
        const uint64_t width = static_cast<uint64_t>(maxX) - static_cast<uint64_t>(minX);
        const uint64_t height = static_cast<uint64_t>(maxY) - static_cast<uint64_t>(minY);
        if (width >= limit || height >= limit) {
            std::sort(cells->begin(), cells->end());
        } else {
            std::vector<std::pair<int64_t, int64_t>> sorted(cells->size());
            std::vector<size_t> starts;
            // A stable counting pass by the key's offset from `low` (extent `extent`), from *cells into
            // `sorted`; the two are then swapped.
            const auto countBy = [&](auto key, int64_t low, uint64_t extent) {
                if (extent == 0) return;  // one value: the order stays
                starts.assign(static_cast<size_t>(extent) + 2, 0);
                for (const auto& cell : *cells) ++starts[static_cast<size_t>(key(cell) - low) + 1];
                for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
                for (const auto& cell : *cells) sorted[starts[static_cast<size_t>(key(cell) - low)]++] = cell;
                cells->swap(sorted);
            };
            countBy([](const std::pair<int64_t, int64_t>& cell) { return cell.second; }, minY, height);
            countBy([](const std::pair<int64_t, int64_t>& cell) { return cell.first; }, minX, width);
        }
    }
    cells->erase(std::unique(cells->begin(), cells->end()), cells->end());
}

}  // namespace

std::size_t SpatialGrid::CellHash::operator()(const IndexPair& index) const noexcept {
    // The finaliser of splitmix64 over the two 32-bit indices side by side.
    uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(index.getFirst())) << 32) |
                 static_cast<uint32_t>(index.getSecond());
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

uint64_t SpatialGrid::IndexRange::count() const {
    if (empty()) return 0;
    const uint64_t width = static_cast<uint64_t>(maxX - minX) + 1;
    const uint64_t height = static_cast<uint64_t>(maxY - minY) + 1;
    if (width > std::numeric_limits<uint64_t>::max() / height) return std::numeric_limits<uint64_t>::max();
    return width * height;
}

bool SpatialGrid::IndexRange::contains(const IndexPair& index) const {
    return minX <= index.getFirst() && index.getFirst() <= maxX && minY <= index.getSecond() &&
           index.getSecond() <= maxY;
}

SpatialGrid::IndexRange SpatialGrid::IndexRange::intersect(const IndexRange& other) const {
    return IndexRange{std::max(minX, other.minX), std::min(maxX, other.maxX), std::max(minY, other.minY),
                      std::min(maxY, other.maxY)};
}

SpatialGrid::SpatialGrid(const IMercator& origin, float cellSize)
    : origin_(origin.getX(), origin.getY()),
      cellSize_(cellSize),
      usable_(std::isfinite(origin.getX()) && std::isfinite(origin.getY()) && std::isfinite(cellSize) &&
              cellSize > 0.0f),
      occupied_{0, -1, 0, -1} {
    if (!usable_) {
        debugLog.e("%s origin (%g, %g) or cell size %g cannot index anything; the grid stays empty", kLogTag,
                   origin.getX(), origin.getY(), static_cast<double>(cellSize));
    }
}

int32_t SpatialGrid::entranceFloorId(const BuildingEntrance& entrance) { return entrance.getFloorId(); }

int32_t SpatialGrid::entrancePolygonId(const BuildingEntrance& entrance) { return entrance.getPolygonId(); }

// ---- Index ranges ----

SpatialGrid::IndexRange SpatialGrid::pointRange(double x, double y, int64_t bufferCells) const {
    int64_t ix = 0;
    int64_t iy = 0;
    if (!usable_ || !axisIndex(x, origin_.getX(), cellSize_, &ix) ||
        !axisIndex(y, origin_.getY(), cellSize_, &iy)) {
        return IndexRange{0, -1, 0, -1};
    }
    return IndexRange{std::max(ix - bufferCells, kIndexMin), std::min(ix + bufferCells, kIndexMax),
                      std::max(iy - bufferCells, kIndexMin), std::min(iy + bufferCells, kIndexMax)};
}

SpatialGrid::IndexRange SpatialGrid::boxRange(const BoundingBox& box, int64_t bufferCells) const {
    // The top-left corner (min x, max y) and the bottom-right corner (max x, min y), indexed as points.
    int64_t left = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    int64_t top = 0;
    if (!usable_ || !axisIndex(box.getMinX(), origin_.getX(), cellSize_, &left) ||
        !axisIndex(box.getMaxX(), origin_.getX(), cellSize_, &right) ||
        !axisIndex(box.getMinY(), origin_.getY(), cellSize_, &bottom) ||
        !axisIndex(box.getMaxY(), origin_.getY(), cellSize_, &top)) {
        return IndexRange{0, -1, 0, -1};
    }
    return IndexRange{std::max(left - bufferCells, kIndexMin), std::min(right + bufferCells, kIndexMax),
                      std::max(bottom - bufferCells, kIndexMin), std::min(top + bufferCells, kIndexMax)};
}

std::vector<std::pair<int64_t, int64_t>> SpatialGrid::polylineBaseCells(const Polyline& polyline) const {
    std::vector<std::pair<int64_t, int64_t>> cells;
    if (!usable_) return cells;
    // The densified points are at most about two cells apart, and a straight piece between two of them
    // can still pass through a cell that holds neither (cutting across a cell's corner), so every cell
    // that each piece passes through is named, not only the cells of the points.
    ChainEnd last;
    const std::vector<std::shared_ptr<const IPoint>> points = polyline.densify(cellSize_).getPoints();
    for (const auto& point : points) {
        if (point) appendChainPoint(point->getX(), point->getY(), &last, &cells);
    }
    if (!cells.empty()) sortUniqueCells(&cells);
    return cells;
}

std::vector<std::pair<int64_t, int64_t>> SpatialGrid::polylineBaseCellsNear(const Polyline& polyline,
                                                                            int64_t bufferCells) const {
    std::vector<std::pair<int64_t, int64_t>> cells;
    if (!usable_ || occupied_.empty() || bufferCells < 0) return cells;
    // Only a point whose buffer square reaches an occupied cell adds anything, and a point whose buffer
    // square holds the whole occupied extent adds every cell: it then serves alone.
    const IndexRange keep{occupied_.minX - bufferCells, occupied_.maxX + bufferCells,
                          occupied_.minY - bufferCells, occupied_.maxY + bufferCells};
    const IndexRange enough{occupied_.maxX - bufferCells, occupied_.minX + bufferCells,
                            occupied_.maxY - bufferCells, occupied_.minY + bufferCells};
    // With few occupied cells, a walked cell is kept only when it is the first to lie within the buffer of
    // one of them (its witness): the squares of the witnesses cover exactly the cells that the squares of
    // the whole walk would, and a long walk near a sparse grid then stores, sorts and sweeps nothing but a
    // few cells. The walk ends once every occupied cell has its witness.
    std::vector<std::pair<int64_t, int64_t>> unwitnessed;
    if (cells_.size() <= kMaxWitnessedCells) {
        cells_.forEach([&unwitnessed](const IndexPair& index, const std::shared_ptr<SpatialGridCell>&) {
            unwitnessed.emplace_back(index.getFirst(), index.getSecond());
        });
    }
    const bool witnessed = !unwitnessed.empty();
    const auto withinBuffer = [bufferCells](const std::pair<int64_t, int64_t>& a,
                                            const std::pair<int64_t, int64_t>& b) {
        // In unsigned arithmetic: saturated indices lie further apart than an int64 holds.
        const auto apart = [](int64_t u, int64_t v) {
            return u < v ? static_cast<uint64_t>(v) - static_cast<uint64_t>(u)
                         : static_cast<uint64_t>(u) - static_cast<uint64_t>(v);
        };
        return apart(a.first, b.first) <= static_cast<uint64_t>(bufferCells) &&
               apart(a.second, b.second) <= static_cast<uint64_t>(bufferCells);
    };
    size_t checked = 0;
    const auto reachedEnough = [&] {
        // With witnesses, the cells from `checked` on are new: those that witness nothing are dropped.
        size_t kept = checked;
        for (; checked < cells.size(); ++checked) {
            const std::pair<int64_t, int64_t> cell = cells[checked];
            const auto& [x, y] = cell;
            if (enough.minX <= x && x <= enough.maxX && enough.minY <= y && y <= enough.maxY) {
                cells.assign(1, cell);
                return true;
            }
            if (!witnessed) continue;
            const size_t before = unwitnessed.size();
            unwitnessed.erase(
                std::remove_if(unwitnessed.begin(), unwitnessed.end(),
                               [&](const auto& occupied) { return withinBuffer(cell, occupied); }),
                unwitnessed.end());
            if (unwitnessed.size() < before) cells[kept++] = cell;
            if (unwitnessed.empty()) {
                cells.resize(kept);
                return true;
            }
        }
        if (witnessed) cells.resize(kept);
        checked = cells.size();
        return false;
    };
    // The chain is the one polylineBaseCells walks: each given point, then the points that densify puts
    // between it and the next one, computed here the same way. Of those only the stretches near the
    // occupied cells are built (see keptStretches); a piece of the chain with an end outside them names
    // no cell of `keep`, so the chain is cut where a stretch begins or ends.
    const IndexRange near{keep.minX - kChainMargin, keep.maxX + kChainMargin, keep.minY - kChainMargin,
                          keep.maxY + kChainMargin};
    const std::vector<std::shared_ptr<const IPoint>>& points = polyline.getPoints();
    ChainEnd last;
    for (size_t i = 0; i < points.size(); ++i) {
        const IPoint& from = *points[i];
        appendChainPoint(from.getX(), from.getY(), &last, &cells);
        if (reachedEnough()) return cells;
        if (i + 1 == points.size()) break;
        const IPoint& to = *points[i + 1];
        const int32_t steps = Polyline::densifySteps(from.distance(to), cellSize_);
        // Densify ends the last segment at its true end point, not at its last step.
        const int64_t count = i + 2 == points.size() ? steps - 1 : steps;
        if (count < 1) continue;
        const double stepX = (to.getX() - from.getX()) / steps;
        const double stepY = (to.getY() - from.getY()) / steps;
        // A short segment is walked whole: finding its stretch would cost more than the few points outside.
        std::optional<SegmentPoints> sums;
        std::vector<std::pair<int64_t, int64_t>> stretches{{1, count}};
        if (count > kShortSegment) {
            sums.emplace(SegmentPoints{RepeatedSum(from.getX(), stepX, count),
                                       RepeatedSum(from.getY(), stepY, count)});
            stretches = keptStretches(sums->xs, sums->ys, near, bufferCells + kChainMargin);
        }
        // The last point walked: 0 stands for the segment's first point.
        int64_t walked = 0;
        for (const auto& [firstOfStretch, lastOfStretch] : stretches) {
            if (firstOfStretch > walked + 1) last.reset();
            double x =
                sums ? sums->xs.at(firstOfStretch) : RepeatedSum::sum(from.getX(), stepX, firstOfStretch);
            double y =
                sums ? sums->ys.at(firstOfStretch) : RepeatedSum::sum(from.getY(), stepY, firstOfStretch);
            for (int64_t k = firstOfStretch;; ++k) {
                appendChainPoint(x, y, &last, &cells);
                if (reachedEnough()) return cells;
                if (k == lastOfStretch) break;
                x += stepX;
                y += stepY;
            }
            walked = lastOfStretch;
        }
        if (walked < count) last.reset();
    }
    if (!cells.empty()) sortUniqueCells(&cells);
    return cells;
}

std::pair<int64_t, int64_t> SpatialGrid::stretchWithin(const RepeatedSum& xs, const RepeatedSum& ys,
                                                       const IndexRange& box) const {
    const auto [firstX, lastX] = pointsWithin(xs, origin_.getX(), cellSize_, box.minX, box.maxX);
    const auto [firstY, lastY] = pointsWithin(ys, origin_.getY(), cellSize_, box.minY, box.maxY);
    return {std::max(firstX, firstY), std::min(lastX, lastY)};
}

std::vector<std::pair<int64_t, int64_t>> SpatialGrid::keptStretches(const RepeatedSum& xs,
                                                                    const RepeatedSum& ys,
                                                                    const IndexRange& near,
                                                                    int64_t blockReach) const {
    const std::pair<int64_t, int64_t> whole = stretchWithin(xs, ys, near);
    if (whole.first > whole.second) return {};
    if (whole.second - whole.first < kLongStretch) return {whole};
    // The stretch's cells lie in the box of its end points' cells, since each coordinate moves one way.
    int64_t firstX = 0;
    int64_t firstY = 0;
    int64_t lastX = 0;
    int64_t lastY = 0;
    axisIndex(xs.at(whole.first), origin_.getX(), cellSize_, &firstX);
    axisIndex(ys.at(whole.first), origin_.getY(), cellSize_, &firstY);
    axisIndex(xs.at(whole.second), origin_.getX(), cellSize_, &lastX);
    axisIndex(ys.at(whole.second), origin_.getY(), cellSize_, &lastY);
    const IndexRange span{std::min(firstX, lastX), std::max(firstX, lastX), std::min(firstY, lastY),
                          std::max(firstY, lastY)};
    std::vector<IndexRange> boxes;
    for (const IndexPair& block : blocks_) {
        const int64_t x = block.getFirst();
        const int64_t y = block.getSecond();
        const IndexRange box{x * kBlockCells - blockReach, (x + 1) * kBlockCells - 1 + blockReach,
                             y * kBlockCells - blockReach, (y + 1) * kBlockCells - 1 + blockReach};
        if (!box.intersect(span).empty()) boxes.push_back(box);
    }
    // Where blocks lie all along the stretch, walking it whole costs less than a bisection per block. The
    // walk names about a cell per cell the stretch moves along either axis (its points may lie many cells
    // apart), so it is weighed in cells, not in points.
    const double walkedCells = (static_cast<double>(span.maxX) - static_cast<double>(span.minX)) +
                               (static_cast<double>(span.maxY) - static_cast<double>(span.minY)) + 1.0;
    if (static_cast<double>(boxes.size()) * 4.0 * kBlockCells >= walkedCells) return {whole};
    std::vector<std::pair<int64_t, int64_t>> stretches;
    for (const IndexRange& box : boxes) {
        const std::pair<int64_t, int64_t> part = stretchWithin(xs, ys, box);
        if (part.first <= part.second) stretches.push_back(part);
    }
    // Sorted and joined where they overlap or meet, so that the chain is cut only across a gap.
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<int64_t, int64_t>> joined;
    for (const auto& part : stretches) {
        if (!joined.empty() && part.first <= joined.back().second + 1) {
            joined.back().second = std::max(joined.back().second, part.second);
        } else {
            joined.push_back(part);
        }
    }
    return joined;
}

std::vector<SpatialGrid::SegmentPoints> SpatialGrid::segmentPoints(const Polyline& polyline) const {
    const std::vector<std::shared_ptr<const IPoint>>& points = polyline.getPoints();
    std::vector<SegmentPoints> segments;
    segments.reserve(points.size());
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const IPoint& from = *points[i];
        const IPoint& to = *points[i + 1];
        // As polylineBaseCellsNear cuts the segment.
        const int32_t steps = Polyline::densifySteps(from.distance(to), cellSize_);
        const int64_t count = std::max<int64_t>(i + 2 == points.size() ? steps - 1 : steps, 0);
        const double stepX = count < 1 ? 0.0 : (to.getX() - from.getX()) / steps;
        const double stepY = count < 1 ? 0.0 : (to.getY() - from.getY()) / steps;
        segments.push_back(
            SegmentPoints{RepeatedSum(from.getX(), stepX, count), RepeatedSum(from.getY(), stepY, count)});
    }
    return segments;
}

int64_t SpatialGrid::cellTestBudget(const Polyline& polyline, const IndexRange& near) const {
    const std::vector<std::shared_ptr<const IPoint>>& points = polyline.getPoints();
    if (points.size() < 2) return 0;
    // A cell test costs about eight bisections over a segment's points; a walked cell costs a look-up
    // and its part of the sort and the sweep.
    const double cellTests = static_cast<double>(cells_.size()) * static_cast<double>(points.size() - 1) *
                             static_cast<double>(kCellTestCost);
    // The walk names about a cell per point, and the cells between points up to kMaxWalkedCells apart.
    const auto walkedPerPoint = [this](const IPoint& from, const IPoint& to, int32_t steps) {
        const double apart =
            (std::fabs(to.getX() - from.getX()) + std::fabs(to.getY() - from.getY())) / steps / cellSize_;
        return 1.0 + std::min(static_cast<double>(kMaxWalkedCells), apart);
    };
    // First an upper bound that needs no bisection: the whole walk. Short queries stop here.
    double whole = 0.0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const int32_t steps = Polyline::densifySteps(points[i]->distance(*points[i + 1]), cellSize_);
        whole += 1.0 + (steps < 1 ? 0.0 : steps * walkedPerPoint(*points[i], *points[i + 1], steps));
    }
    if (whole <= cellTests) return 0;
    // Then the points that the walk near the grid builds.
    const std::vector<SegmentPoints> segments = segmentPoints(polyline);
    double walked = 0.0;
    int64_t walkedPoints = 0;
    for (size_t i = 0; i < segments.size(); ++i) {
        const int64_t count = segments[i].xs.count();
        walked += 1.0;
        ++walkedPoints;
        if (count < 1) continue;
        const int32_t steps = Polyline::densifySteps(points[i]->distance(*points[i + 1]), cellSize_);
        const std::pair<int64_t, int64_t> stretch = count <= kShortSegment
                                                        ? std::pair<int64_t, int64_t>{1, count}
                                                        : stretchWithin(segments[i].xs, segments[i].ys, near);
        if (stretch.first > stretch.second) continue;
        walked += static_cast<double>(stretch.second - stretch.first + 1) *
                  walkedPerPoint(*points[i], *points[i + 1], steps);
        walkedPoints += stretch.second - stretch.first + 1;
    }
    // The tests may walk an eighth of those points near the cells they test (their squares' edges), so
    // that giving way to the walk after them costs little more than the walk.
    return walked > cellTests ? std::max<int64_t>(walkedPoints / 8, 1) : 0;
}

bool SpatialGrid::mergeCellsNearWalk(const Polyline& polyline, int64_t bufferCells, int64_t budget,
                                     SpatialGridCell* merged) const {
    if (!usable_ || occupied_.empty() || bufferCells < 0) return true;
    const std::vector<SegmentPoints> segments = segmentPoints(polyline);
    // Collected first and merged in the set's order, as mergeSquares does.
    CellSet covered;
    std::vector<std::pair<int64_t, int64_t>> named;
    bool withinBudget = true;
    cells_.forEach([&](const IndexPair& index, const std::shared_ptr<SpatialGridCell>&) {
        if (!withinBudget) return;
        // Not clipped to the index range: a cell of the walk may lie past it (a saturated index).
        const IndexRange square{index.getFirst() - bufferCells, index.getFirst() + bufferCells,
                                index.getSecond() - bufferCells, index.getSecond() + bufferCells};
        const std::optional<bool> reaches = chainReaches(polyline, segments, square, &budget, &named);
        if (!reaches) {
            withinBudget = false;
        } else if (*reaches) {
            covered.insert(index);
        }
    });
    if (!withinBudget) return false;
    CellMerger merger(merged);
    for (const IndexPair& index : covered) {
        if (const std::shared_ptr<SpatialGridCell>* cell = cells_.findEntry(index)) merger.add(cell->get());
    }
    return true;
}

std::optional<bool> SpatialGrid::chainReaches(const Polyline& polyline,
                                              const std::vector<SegmentPoints>& segments,
                                              const IndexRange& box, int64_t* budget,
                                              std::vector<std::pair<int64_t, int64_t>>* named) const {
    // The chain of polylineBaseCellsNear, cut to its points near the box: a piece of the chain that names
    // a cell of the box has both ends within kChainMargin of it.
    const IndexRange near{box.minX - kChainMargin, box.maxX + kChainMargin, box.minY - kChainMargin,
                          box.maxY + kChainMargin};
    const auto namesInBox = [&] {
        const bool found = std::any_of(named->begin(), named->end(), [&box](const auto& cell) {
            return box.minX <= cell.first && cell.first <= box.maxX && box.minY <= cell.second &&
                   cell.second <= box.maxY;
        });
        named->clear();
        return found;
    };
    const std::vector<std::shared_ptr<const IPoint>>& points = polyline.getPoints();
    ChainEnd last;
    for (size_t i = 0; i < points.size(); ++i) {
        appendChainPoint(points[i]->getX(), points[i]->getY(), &last, named);
        if (namesInBox()) return true;
        if (i + 1 == points.size()) break;
        const SegmentPoints& segment = segments[i];
        const int64_t count = segment.xs.count();
        if (count < 1) continue;
        // A point in the box names a cell of it; else only the pieces near it may.
        const std::pair<int64_t, int64_t> inside = stretchWithin(segment.xs, segment.ys, box);
        if (inside.first <= inside.second) return true;
        const auto [first, lastOfStretch] = stretchWithin(segment.xs, segment.ys, near);
        if (first > lastOfStretch) {
            last.reset();
            continue;
        }
        if (first > 1) last.reset();
        if (!appendSegmentChain(segment, first, lastOfStretch, &last, budget, named)) return std::nullopt;
        if (namesInBox()) return true;
        if (lastOfStretch < count) last.reset();
    }
    return false;
}

bool SpatialGrid::appendSegmentChain(const SegmentPoints& segment, int64_t first, int64_t last,
                                     ChainEnd* chainEnd, int64_t* budget,
                                     std::vector<std::pair<int64_t, int64_t>>* cells) const {
    // The cell of point k; the coordinates are finite or infinite, never not a number.
    const auto cellOf = [&](int64_t k) {
        std::pair<int64_t, int64_t> cell{0, 0};
        axisIndex(segment.xs.at(k), origin_.getX(), cellSize_, &cell.first);
        axisIndex(segment.ys.at(k), origin_.getY(), cellSize_, &cell.second);
        return cell;
    };
    for (int64_t k = first; k <= last; ++k) {
        if (--*budget < 0) return false;
        appendChainPoint(segment.xs.at(k), segment.ys.at(k), chainEnd, cells);
        if (k == last) break;
        const std::pair<int64_t, int64_t> cell = cellOf(k);
        if (cellOf(k + 1) != cell) continue;
        // The points of one cell are consecutive, since each coordinate moves one way; the next point
        // walked is the run's last, whose piece to the following point may name cells.
        const int64_t runEnd =
            k + firstHolding(last - k, [&](int64_t offset) { return cellOf(k + offset) != cell; }) - 1;
        k = runEnd - 1;
    }
    return true;
}

void SpatialGrid::appendChainPoint(double x, double y, ChainEnd* last,
                                   std::vector<std::pair<int64_t, int64_t>>* cells) const {
    int64_t ix = 0;
    int64_t iy = 0;
    if (!axisIndex(x, origin_.getX(), cellSize_, &ix) || !axisIndex(y, origin_.getY(), cellSize_, &iy)) {
        last->reset();
        return;
    }
    // The cells between first, so that the cells of a piece that goes one way along an axis come in order.
    if (last->has_value()) appendCellsBetween((*last)->first, (*last)->second, x, y, cells);
    cells->emplace_back(ix, iy);
    *last = std::make_pair(x, y);
}

void SpatialGrid::appendCellsBetween(double ax, double ay, double bx, double by,
                                     std::vector<std::pair<int64_t, int64_t>>* cells) const {
    const double dx = bx - ax;
    const double dy = by - ay;
    int64_t ix = 0;
    int64_t iy = 0;
    int64_t jx = 0;
    int64_t jy = 0;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !axisIndex(ax, origin_.getX(), cellSize_, &ix) ||
        !axisIndex(ay, origin_.getY(), cellSize_, &iy) || !axisIndex(bx, origin_.getX(), cellSize_, &jx) ||
        !axisIndex(by, origin_.getY(), cellSize_, &jy)) {
        return;
    }
    // In double precision: saturated indices of far-off ends would overflow an int64 difference.
    const double span = std::abs(static_cast<double>(jx) - static_cast<double>(ix)) +
                        std::abs(static_cast<double>(jy) - static_cast<double>(iy));
    if (span > static_cast<double>(kMaxWalkedCells)) return;
    const int64_t steps = static_cast<int64_t>(span);
    // A walk along the piece from cell boundary to cell boundary: tNextX is the fraction of the piece at
    // which it crosses the next vertical cell edge, tStepX the fraction between two such edges.
    const double cell = cellSize_;
    const int64_t stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
    const int64_t stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    const double inf = std::numeric_limits<double>::infinity();
    double tNextX =
        stepX == 0 ? inf : (origin_.getX() + static_cast<double>(ix + (stepX > 0)) * cell - ax) / dx;
    double tNextY =
        stepY == 0 ? inf : (origin_.getY() + static_cast<double>(iy + (stepY > 0)) * cell - ay) / dy;
    const double tStepX = stepX == 0 ? inf : cell / std::abs(dx);
    const double tStepY = stepY == 0 ? inf : cell / std::abs(dy);
    // Rounding may end the walk a cell early or late; the bound stops it and the end cell is named by the
    // caller, so a cell is at worst named needlessly.
    for (int64_t walked = 0; walked < steps + 2 && (ix != jx || iy != jy); ++walked) {
        if (tNextX < tNextY) {
            ix += stepX;
            tNextX += tStepX;
        } else if (tNextY < tNextX) {
            iy += stepY;
            tNextY += tStepY;
        } else {
            // Through a cell corner: both cells beside it are named as well.
            cells->emplace_back(ix + stepX, iy);
            cells->emplace_back(ix, iy + stepY);
            ix += stepX;
            iy += stepY;
            tNextX += tStepX;
            tNextY += tStepY;
        }
        cells->emplace_back(ix, iy);
    }
}

SpatialGrid::IndexRange SpatialGrid::squareRange(const std::pair<int64_t, int64_t>& base,
                                                 int64_t bufferCells) {
    return IndexRange{
        std::max(base.first - bufferCells, kIndexMin), std::min(base.first + bufferCells, kIndexMax),
        std::max(base.second - bufferCells, kIndexMin), std::min(base.second + bufferCells, kIndexMax)};
}

bool SpatialGrid::ellipseRange(const IPointAccuracy& position, float isoline, int64_t bufferCells,
                               IndexRange* range, float* ellipseArea, float* boxArea) const {
    const std::shared_ptr<Ellipse> ellipse =
        gaussianIsoline(position.getVector(), position.getCovar_f(), isoline);
    if (!ellipse) return false;
    const BoundingBox box = ellipse->getBoundingBox();
    *ellipseArea = ellipse->getArea();
    *boxArea = box.area();
    *range = boxRange(box, bufferCells);
    return true;
}

void SpatialGrid::logSlowEllipse(const IPointAccuracy& position, float isoline, float ellipseArea,
                                 float boxArea, double startMs, uint64_t numIndices) const {
    const double elapsedMs = TimeHelper::unixTime_ms() - startMs;
    if (elapsedMs > kSlowEllipseMs) {
        debugLog.v(
            "%s dT > 1s:  pointAccuracy: %.1f, isoline: %.2f, ellipseArea: %.1f, boxArea: %.1f, dT_tot(ms): "
            "%.1f, numIndices: %d",
            kLogTag, static_cast<double>(position.getAccuracy()), static_cast<double>(isoline),
            static_cast<double>(ellipseArea), static_cast<double>(boxArea), elapsedMs,
            clampToInt(numIndices));
    }
}

// ---- Listing and merging ----

template <typename Add>
void SpatialGrid::listOccupied(const IndexRange& range, Add add) const {
    const IndexRange clipped = range.intersect(occupied_);
    if (clipped.empty()) return;
    if (clipped.count() <= cells_.size()) {
        for (int64_t x = clipped.minX; x <= clipped.maxX; ++x) {
            for (int64_t y = clipped.minY; y <= clipped.maxY; ++y) {
                const IndexPair index(static_cast<int32_t>(x), static_cast<int32_t>(y));
                if (cells_.containsKey(index)) add(index);
            }
        }
        return;
    }
    cells_.forEach([&](const IndexPair& index, const std::shared_ptr<SpatialGridCell>&) {
        if (clipped.contains(index)) add(index);
    });
}

void SpatialGrid::listRange(const IndexRange& range, std::vector<IndexPair>* indices) const {
    if (range.empty()) return;
    if (range.count() > kMaxListedIndices) {
        listOccupied(range, [indices](const IndexPair& index) { indices->push_back(index); });
        return;
    }
    indices->reserve(indices->size() + range.count());
    for (int64_t x = range.minX; x <= range.maxX; ++x) {
        for (int64_t y = range.minY; y <= range.maxY; ++y) {
            indices->emplace_back(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
    }
}

void SpatialGrid::mergeRange(const IndexRange& range, SpatialGridCell* merged) const {
    const IndexRange clipped = range.intersect(occupied_);
    if (clipped.empty()) return;
    CellMerger merger(merged);
    if (clipped.count() <= cells_.size()) {
        for (int64_t x = clipped.minX; x <= clipped.maxX; ++x) {
            for (int64_t y = clipped.minY; y <= clipped.maxY; ++y) {
                const std::shared_ptr<SpatialGridCell>* cell =
                    cells_.findEntry(IndexPair(static_cast<int32_t>(x), static_cast<int32_t>(y)));
                if (cell != nullptr) merger.add(cell->get());
            }
        }
        return;
    }
    cells_.forEach([&](const IndexPair& index, const std::shared_ptr<SpatialGridCell>& cell) {
        if (clipped.contains(index)) merger.add(cell.get());
    });
}

SpatialGrid::IndexSet SpatialGrid::listSquares(const std::vector<std::pair<int64_t, int64_t>>& baseCells,
                                               int64_t bufferCells) const {
    if (bufferCells < 0) return IndexSet();
    // An upper bound of the cover: the squares may overlap.
    uint64_t total = 0;
    for (const auto& base : baseCells) {
        const uint64_t count = squareRange(base, bufferCells).count();
        total = count > kMaxListedIndices - std::min(total, kMaxListedIndices) ? kMaxListedIndices + 1
                                                                               : total + count;
    }
    if (total > kMaxListedIndices) {
        CellSet occupied;
        listOccupiedInSquares(baseCells, bufferCells, &occupied);
        return IndexSet(std::vector<IndexPair>(occupied.begin(), occupied.end()));
    }
    // Squares of neighbouring cells overlap: each square is cut into its columns, a run of y indices each,
    // and the runs of one column are joined before any index is listed, so that every index is listed
    // once, in order.
    struct Run {
        int64_t x;
        int64_t minY;
        int64_t maxY;
    };
    std::vector<Run> runs;
    for (const auto& base : baseCells) {
        const IndexRange square = squareRange(base, bufferCells);
        if (square.empty()) continue;
        for (int64_t x = square.minX; x <= square.maxX; ++x) runs.push_back(Run{x, square.minY, square.maxY});
    }
    const auto before = [](const Run& a, const Run& b) { return a.x != b.x ? a.x < b.x : a.minY < b.minY; };
    // Without a buffer the runs are the base cells, sorted already.
    if (!std::is_sorted(runs.begin(), runs.end(), before)) std::sort(runs.begin(), runs.end(), before);
    size_t joined = 0;
    uint64_t count = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (joined > 0 && runs[joined - 1].x == runs[i].x && runs[i].minY <= runs[joined - 1].maxY + 1) {
            count -= static_cast<uint64_t>(runs[joined - 1].maxY - runs[joined - 1].minY + 1);
            runs[joined - 1].maxY = std::max(runs[joined - 1].maxY, runs[i].maxY);
        } else {
            runs[joined++] = runs[i];
        }
        count += static_cast<uint64_t>(runs[joined - 1].maxY - runs[joined - 1].minY + 1);
    }
    runs.resize(joined);
    std::vector<IndexPair> listed;
    listed.reserve(static_cast<size_t>(count));
    for (const Run& run : runs) {
        for (int64_t y = run.minY; y <= run.maxY; ++y) {
            listed.emplace_back(static_cast<int32_t>(run.x), static_cast<int32_t>(y));
        }
    }
    return IndexSet(std::move(listed));
}

void SpatialGrid::listOccupiedInSquares(const std::vector<std::pair<int64_t, int64_t>>& baseCells,
                                        int64_t bufferCells, CellSet* indices) const {
    // Square by square, each costs at most min(its cells, all cells): quick for small buffers, but a huge
    // buffer around a long line would visit every cell once per base cell. Past a budget of visits the
    // cells are swept once in x order instead.
    const uint64_t occupiedCells = cells_.size();
    uint64_t visits = 0;
    for (const auto& base : baseCells) {
        visits +=
            std::min<uint64_t>(squareRange(base, bufferCells).intersect(occupied_).count(), occupiedCells);
        if (visits > kMaxSquareVisits) break;
    }
    if (visits <= kMaxSquareVisits) {
        for (const auto& base : baseCells) {
            listOccupied(squareRange(base, bufferCells),
                         [indices](const IndexPair& index) { indices->insert(index); });
            // Once every cell is listed no square adds any.
            if (indices->size() == cells_.size()) break;
        }
        return;
    }
    // A cell is covered when a base cell lies within the buffer of it on both axes. Cells and bases go by
    // x; the bases within the buffer of the cell's x are counted by y (a Fenwick tree over their y values,
    // so that the sweep allocates nothing per base), and the count of those between the cell's y minus
    // and plus the buffer says whether one is within the buffer of it.
    std::vector<IndexPair> cells;
    cells.reserve(cells_.size());
    cells_.forEach([&cells](const IndexPair& index, const std::shared_ptr<SpatialGridCell>&) {
        cells.push_back(index);
    });
    std::sort(cells.begin(), cells.end(),
              [](const IndexPair& a, const IndexPair& b) { return a.getFirst() < b.getFirst(); });
    // The base cells of a line come sorted already.
    std::vector<std::pair<int64_t, int64_t>> unsorted;
    if (!std::is_sorted(baseCells.begin(), baseCells.end())) {
        unsorted = baseCells;
        std::sort(unsorted.begin(), unsorted.end());
    }
    const std::vector<std::pair<int64_t, int64_t>>& sorted = unsorted.empty() ? baseCells : unsorted;
    if (sorted.empty()) return;
    // Only the union of the squares counts, and a long line names far more bases than its squares need:
    // a base whose square lies in the union of two others of its column (or row) on either side of it, no
    // more than a square's width plus one apart, adds nothing. Each column and then each row keeps the
    // bases that the next base along it does not make needless, so that a cell's answer is unchanged.
    const uint64_t reach = 2 * static_cast<uint64_t>(bufferCells) + 1;
    const auto within = [reach](int64_t low, int64_t high) {
        return static_cast<uint64_t>(high) - static_cast<uint64_t>(low) <= reach;
    };
    std::vector<std::pair<int64_t, int64_t>> bases;
    bases.reserve(sorted.size());
    {
        // When `pending`, the last base is one of the column of the base before it not yet decided on.
        bool pending = false;
        for (const std::pair<int64_t, int64_t>& base : sorted) {
            const size_t kept = bases.size() - (pending ? 1 : 0);
            if (kept > 0 && bases[kept - 1].first == base.first) {
                if (pending && within(bases[kept - 1].second, base.second)) {
                    bases.back() = base;
                } else {
                    bases.push_back(base);
                }
                pending = true;
            } else {
                bases.push_back(base);
                pending = false;
            }
        }
    }
    // Each base's slot in the tree, found once. The y values of a line's bases mostly fill their range, so
    // the slot is y less the smallest, with no search; a range far wider than the bases (a few far-apart
    // points) is compressed to the distinct values instead.
    int64_t minY = bases.front().second;
    int64_t maxY = minY;
    for (const auto& base : bases) {
        minY = std::min(minY, base.second);
        maxY = std::max(maxY, base.second);
    }
    const uint64_t range = static_cast<uint64_t>(maxY) - static_cast<uint64_t>(minY) + 1;
    const bool direct = range <= 2 * static_cast<uint64_t>(bases.size()) + 1024;
    std::vector<int64_t> ys;
    if (!direct) {
        ys.reserve(bases.size());
        for (const auto& base : bases) ys.push_back(base.second);
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    }
    const size_t slots = direct ? static_cast<size_t>(range) : ys.size();
    // The first slot whose y is at or above `y`, and the first above it (`slots` when none is).
    const auto slotAtOrAbove = [&](int64_t y) -> size_t {
        if (!direct) return static_cast<size_t>(std::lower_bound(ys.begin(), ys.end(), y) - ys.begin());
        if (y <= minY) return 0;
        return y > maxY ? slots : static_cast<size_t>(y - minY);
    };
    const auto slotAbove = [&](int64_t y) -> size_t {
        if (!direct) return static_cast<size_t>(std::upper_bound(ys.begin(), ys.end(), y) - ys.begin());
        if (y < minY) return 0;
        return y >= maxY ? slots : static_cast<size_t>(y - minY) + 1;
    };
    std::vector<uint32_t> baseSlots;
    baseSlots.reserve(bases.size());
    for (const auto& base : bases) baseSlots.push_back(static_cast<uint32_t>(slotAtOrAbove(base.second)));
    {
        // The same along each row (a slot), in x order: the last kept base of the row and the one not yet
        // decided on.
        constexpr size_t kNone = std::numeric_limits<size_t>::max();
        std::vector<size_t> keptIn(slots, kNone);
        std::vector<size_t> pendingIn(slots, kNone);
        std::vector<char> keep(bases.size(), 0);
        for (size_t i = 0; i < bases.size(); ++i) {
            const size_t slot = baseSlots[i];
            if (keptIn[slot] == kNone) {
                keep[i] = 1;
                keptIn[slot] = i;
                continue;
            }
            if (pendingIn[slot] != kNone && !within(bases[keptIn[slot]].first, bases[i].first)) {
                keep[pendingIn[slot]] = 1;
                keptIn[slot] = pendingIn[slot];
            }
            pendingIn[slot] = i;
        }
        for (const size_t last : pendingIn) {
            if (last != kNone) keep[last] = 1;
        }
        size_t kept = 0;
        for (size_t i = 0; i < bases.size(); ++i) {
            if (!keep[i]) continue;
            bases[kept] = bases[i];
            baseSlots[kept++] = baseSlots[i];
        }
        bases.resize(kept);
        baseSlots.resize(kept);
    }
    std::vector<int64_t> counts(slots + 1, 0);
    const auto addAt = [&counts](size_t position, int64_t delta) {
        for (size_t i = position + 1; i < counts.size(); i += i & (~i + 1)) counts[i] += delta;
    };
    // The number of counted bases in the first `end` slots.
    const auto countBelow = [&counts](size_t end) {
        int64_t sum = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1)) sum += counts[i];
        return sum;
    };
    size_t entered = 0;
    size_t left = 0;
    for (const IndexPair& index : cells) {
        const int64_t x = index.getFirst();
        const int64_t y = index.getSecond();
        for (; entered < bases.size() && bases[entered].first <= x + bufferCells; ++entered) {
            addAt(baseSlots[entered], 1);
        }
        for (; left < entered && bases[left].first < x - bufferCells; ++left) addAt(baseSlots[left], -1);
        // Slots of the y values in [y - buffer, y + buffer].
        if (entered == left) continue;
        const size_t from = slotAtOrAbove(y - bufferCells);
        const size_t to = slotAbove(y + bufferCells);
        if (to <= from) continue;
        // A buffer wider than the bases' rows reaches every slot: any counted base then covers the cell.
        const bool covered = from == 0 && to == slots ? true
                             : from == 0              ? countBelow(to) > 0
                                                      : countBelow(to) - countBelow(from) > 0;
        if (covered) indices->insert(index);
    }
}

void SpatialGrid::mergeSquares(const std::vector<std::pair<int64_t, int64_t>>& baseCells, int64_t bufferCells,
                               SpatialGridCell* merged) const {
    if (bufferCells < 0) return;
    // Squares of neighbouring points overlap: the existing cells are collected first, so that each is
    // merged once.
    CellSet covered;
    listOccupiedInSquares(baseCells, bufferCells, &covered);
    CellMerger merger(merged);
    for (const IndexPair& index : covered) {
        if (const std::shared_ptr<SpatialGridCell>* cell = cells_.findEntry(index)) merger.add(cell->get());
    }
}

// ---- Inserts ----

template <typename AddId>
bool SpatialGrid::insertRange(const IndexRange& range, AddId addId) {
    if (range.empty() || range.count() > kMaxCellsPerInsert) return false;
    if (range.count() > kMaxCoveredCells - coveredCells_) return false;
    coveredCells_ += range.count();
    // Cells with the same ids may share one object: the indices of the range that had no cell all take
    // one new cell, and the indices that shared a cell with others all take the one copy of it with the
    // id added (the copy is made at the first of them; the old cell is kept alive meanwhile, so that its
    // address is not reused for a copy). A cell no other index shares gains the id in place. A large
    // shape thus costs a table entry per cell, not a cell object and its sets each.
    std::shared_ptr<SpatialGridCell> fresh;
    std::unordered_map<const SpatialGridCell*,
                       std::pair<std::shared_ptr<SpatialGridCell>, std::shared_ptr<SpatialGridCell>>>
        copies;
    for (int64_t x = range.minX; x <= range.maxX; ++x) {
        for (int64_t y = range.minY; y <= range.maxY; ++y) {
            std::shared_ptr<SpatialGridCell>& cell =
                cells_.entry(IndexPair(static_cast<int32_t>(x), static_cast<int32_t>(y)));
            if (!cell) {
                if (!fresh) {
                    fresh = std::make_shared<SpatialGridCell>();
                    addId(*fresh);
                }
                cell = fresh;
            } else if (cell.use_count() == 1) {
                addId(*cell);
            } else {
                auto [copy, made] = copies.try_emplace(cell.get());
                if (made) {
                    copy->second.first = cell;
                    copy->second.second = std::make_shared<SpatialGridCell>(*cell);
                    addId(*copy->second.second);
                }
                cell = copy->second.second;
            }
        }
    }
    // Every cell of the range exists now, so every block the range meets holds one.
    for (int64_t x = range.minX >> kBlockShift; x <= range.maxX >> kBlockShift; ++x) {
        for (int64_t y = range.minY >> kBlockShift; y <= range.maxY >> kBlockShift; ++y) {
            blocks_.insert(IndexPair(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        }
    }
    if (occupied_.empty()) {
        occupied_ = range;
    } else {
        occupied_ = IndexRange{std::min(occupied_.minX, range.minX), std::max(occupied_.maxX, range.maxX),
                               std::min(occupied_.minY, range.minY), std::max(occupied_.maxY, range.maxY)};
    }
    return true;
}

void SpatialGrid::logRefusedInsert(const char* kind, int32_t id, const IndexRange& range) const {
    if (range.empty()) {
        debugLog.e("%s %s %d not indexed: its coordinates name no cell", kLogTag, kind, id);
    } else if (range.count() <= kMaxCellsPerInsert) {
        debugLog.e(
            "%s %s %d not indexed: its %llu cells would take the cells the grid's shapes cover past "
            "%llu",
            kLogTag, kind, id, static_cast<unsigned long long>(range.count()),
            static_cast<unsigned long long>(kMaxCoveredCells));
    } else {
        debugLog.e("%s %s %d not indexed: it would cover %llu cells (at most %llu)", kLogTag, kind, id,
                   static_cast<unsigned long long>(range.count()),
                   static_cast<unsigned long long>(kMaxCellsPerInsert));
    }
}

void SpatialGrid::insertCluster(const Cluster& cluster) {
    const BoundingBox box = cluster.getBoundingBox();
    if (isInvertedBox(box)) return;
    const int32_t id = cluster.getClusterId();
    const IndexRange range = boxRange(box, 0);
    if (!insertRange(range, [id](SpatialGridCell& cell) { cell.clusterIds_.insert(id); })) {
        logRefusedInsert("cluster", id, range);
    }
}

void SpatialGrid::insertNode(const Node& node) {
    const int32_t id = node.getNodeId();
    const IndexRange range = pointRange(node.getX(), node.getY(), 0);
    if (!insertRange(range, [id](SpatialGridCell& cell) { cell.nodeIds_.insert(id); })) {
        logRefusedInsert("node", id, range);
    }
}

void SpatialGrid::insertMapPolygon(const MapPolygon& polygon) {
    const BoundingBox box = polygon.getBoundingBox();
    if (isInvertedBox(box)) return;
    const int32_t id = polygon.getPolygonId();
    const IndexRange range = boxRange(box, 0);
    if (!insertRange(range, [id](SpatialGridCell& cell) { cell.polygonIds_.insert(id); })) {
        logRefusedInsert("polygon", id, range);
    }
}

void SpatialGrid::insertEntrance(const BuildingEntrance& entrance, const MapPolygon* polygon) {
    if (polygon == nullptr) return;
    const BoundingBox box = polygon->getBoundingBox();
    if (isInvertedBox(box)) return;
    const int32_t id = entrance.getEntranceId();
    const IndexRange range = boxRange(box, 0);
    if (!insertRange(range, [id](SpatialGridCell& cell) { cell.entranceIds_.insert(id); })) {
        logRefusedInsert("entrance", id, range);
    }
}

// ---- Index sets ----

SpatialGrid::IndexSet SpatialGrid::getIndicies(const IPoint& point, int32_t bufferCells) const {
    std::vector<IndexPair> indices;
    listRange(pointRange(point.getX(), point.getY(), bufferCells), &indices);
    return IndexSet(std::move(indices));
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const Line& line, int32_t bufferCells) const {
    return getIndicies(line.toPolyline(), bufferCells);
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const Polyline& polyline, int32_t bufferCells) const {
    return listSquares(polylineBaseCells(polyline), bufferCells);
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const MapPolyline& polyline, int32_t bufferCells) const {
    std::vector<std::shared_ptr<const IPoint>> points;
    points.reserve(polyline.getPoints().size());
    for (const Mercator& point : polyline.getPoints())
        points.push_back(std::make_shared<const Mercator>(point));
    return getIndicies(Polyline(std::move(points)), bufferCells);
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const BoundingBox& box, int32_t bufferCells) const {
    std::vector<IndexPair> indices;
    listRange(boxRange(box, bufferCells), &indices);
    return IndexSet(std::move(indices));
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const Polygon& polygon, int32_t bufferCells) const {
    return getIndicies(polygon.getBoundingBox(), bufferCells);
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const MapPolygon& polygon, int32_t bufferCells) const {
    return getIndicies(polygon.getBoundingBox(), bufferCells);
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const Cluster& cluster, int32_t bufferCells) const {
    return getIndicies(cluster.getBoundingBox(), bufferCells);
}

SpatialGrid::IndexSet SpatialGrid::getIndicies(const IPointAccuracy& position, float isoline,
                                               int32_t bufferCells) const {
    const double startMs = TimeHelper::unixTime_ms();
    IndexRange range{0, -1, 0, -1};
    float ellipseArea = 0.0f;
    float boxArea = 0.0f;
    if (!ellipseRange(position, isoline, bufferCells, &range, &ellipseArea, &boxArea)) return IndexSet();
    std::vector<IndexPair> listed;
    listRange(range, &listed);
    IndexSet indices(std::move(listed));
    logSlowEllipse(position, isoline, ellipseArea, boxArea, startMs, indices.size());
    return indices;
}

// ---- Merged cells ----

int32_t SpatialGrid::bufferToCellBuffer(float bufferMetres) const {
    if (!(bufferMetres > 0.0f)) return 0;
    const float cells = std::ceil(bufferMetres / cellSize_);
    if (std::isnan(cells)) return 0;
    if (cells >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (cells <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cells);
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const IPoint& point, float bufferMetres) const {
    auto merged = std::make_shared<SpatialGridCell>();
    mergeRange(pointRange(point.getX(), point.getY(), bufferToCellBuffer(bufferMetres)), merged.get());
    return merged;
}

const SpatialGridCell* SpatialGrid::findStoredCell(const IPoint& point) const {
    const IndexRange range = pointRange(point.getX(), point.getY(), 0).intersect(occupied_);
    if (range.empty()) return nullptr;
    const std::shared_ptr<SpatialGridCell>* cell =
        cells_.findEntry(IndexPair(static_cast<int32_t>(range.minX), static_cast<int32_t>(range.minY)));
    return cell == nullptr ? nullptr : cell->get();
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const Line& line, float bufferMetres) const {
    return getCell(line.toPolyline(), bufferMetres);
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const BoundingBox& box, float bufferMetres) const {
    auto merged = std::make_shared<SpatialGridCell>();
    mergeRange(boxRange(box, bufferToCellBuffer(bufferMetres)), merged.get());
    return merged;
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const Polyline& polyline, float bufferMetres) const {
    auto merged = std::make_shared<SpatialGridCell>();
    const int64_t bufferCells = bufferToCellBuffer(bufferMetres);
    // A buffer wider than the chain's margin makes the walk's squares overlap many times over; the cells
    // may then be tested one by one, within the points the walk would build.
    if (usable_ && !occupied_.empty() && bufferCells > kChainMargin) {
        const int64_t budget =
            cellTestBudget(polyline, IndexRange{occupied_.minX - bufferCells - kChainMargin,
                                                occupied_.maxX + bufferCells + kChainMargin,
                                                occupied_.minY - bufferCells - kChainMargin,
                                                occupied_.maxY + bufferCells + kChainMargin});
        if (budget > 0 && mergeCellsNearWalk(polyline, bufferCells, budget, merged.get())) return merged;
    }
    mergeSquares(polylineBaseCellsNear(polyline, bufferCells), bufferCells, merged.get());
    return merged;
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const Polygon& polygon, float bufferMetres) const {
    return getCell(polygon.getBoundingBox(), bufferMetres);
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const IPointAccuracy& position, float isoline,
                                                      float bufferMetres) const {
    const double startMs = TimeHelper::unixTime_ms();
    auto merged = std::make_shared<SpatialGridCell>();
    IndexRange range{0, -1, 0, -1};
    float ellipseArea = 0.0f;
    float boxArea = 0.0f;
    if (!ellipseRange(position, isoline, bufferToCellBuffer(bufferMetres), &range, &ellipseArea, &boxArea)) {
        return merged;
    }
    mergeRange(range, merged.get());
    logSlowEllipse(position, isoline, ellipseArea, boxArea, startMs, range.count());
    return merged;
}

namespace {

template <typename Cells, typename Indices>
std::shared_ptr<SpatialGridCell> mergeIndices(const Cells& cells, const Indices& indices) {
    auto merged = std::make_shared<SpatialGridCell>();
    CellMerger merger(merged.get());
    for (const IndexPair& index : indices) {
        if (const std::shared_ptr<SpatialGridCell>* cell = cells.findEntry(index)) merger.add(cell->get());
    }
    return merged;
}

}  // namespace

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const IndexSet& indices) const {
    // A set far larger than the grid (a box of a million indices over a few cells) is tested cell by cell
    // instead: a binary search per cell rather than a look-up per index.
    if (indices.size() / kSearchesPerLookUp <= cells_.size()) return mergeIndices(cells_, indices);
    auto merged = std::make_shared<SpatialGridCell>();
    CellMerger merger(merged.get());
    cells_.forEach([&](const IndexPair& index, const std::shared_ptr<SpatialGridCell>& cell) {
        if (indices.containsKey(index)) merger.add(cell.get());
    });
    return merged;
}

std::shared_ptr<SpatialGridCell> SpatialGrid::getCell(const HashSet<IndexPair>& indices) const {
    return mergeIndices(cells_, indices);
}

bool SpatialGrid::isPointInsideGrid(const IPoint& point) const {
    const IndexRange range = pointRange(point.getX(), point.getY(), 0);
    if (range.empty()) return false;
    return cells_.containsKey(IndexPair(static_cast<int32_t>(range.minX), static_cast<int32_t>(range.minY)));
}

bool SpatialGrid::isPointClearOfCellEdges(const IPoint& point, double marginMetres) const {
    if (!usable_) return false;
    // The index is monotonic in the coordinate, so equal indices at both ends of the margin hold for
    // every point between them.
    const auto clearOnAxis = [&](double value, double origin) {
        int64_t low = 0;
        int64_t high = 0;
        return axisIndex(value - marginMetres, origin, cellSize_, &low) &&
               axisIndex(value + marginMetres, origin, cellSize_, &high) && low == high;
    };
    return clearOnAxis(point.getX(), origin_.getX()) && clearOnAxis(point.getY(), origin_.getY());
}

}  // namespace VelnoraCpp
