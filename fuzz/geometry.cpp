// Plane geometry fed with arbitrary doubles (NaN, infinities, huge and tiny values included): polygon
// construction and point classification, line and segment crossings, hex outlines, and densifying and
// walking a polyline. Besides the sanitizers' checks, the results must keep the promises the types make.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/geometry/models/core-models/Polyline.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/utils/helpers/MathCalc.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::FuzzInput;

void check(bool condition) {
    // Unlike assert, this also stops the run in builds that define NDEBUG, and libFuzzer keeps the
    // input as a crash.
    if (!condition) std::abort();
}

// Outlines and densified chains are bounded by caps that the unit tests cover; here the long but bounded
// ones are skipped, so that every run stays quick.
bool quickOutline(const IPoint& a, const IPoint& b, const HexGridParams& grid) {
    const auto from = LineSegment::cellOf(a, grid);
    const auto to = LineSegment::cellOf(b, grid);
    // An end without a cell has no distance to measure, so the outline call still runs and has to
    // cope with it.
    if (!from || !to) return true;
    const int32_t distance = from->distanceFrom(*to);
    // Distances from 2001 up to the cap are the slow ones and are skipped. Beyond the cap the call
    // runs again, so the limit itself is exercised.
    return distance <= 2000 || distance > LineSegment::kMaxHexDistance;
}

void checkFinite(const std::shared_ptr<Mercator>& point) {
    // Null passes, as the answer for no crossing; a point that is returned must have two finite
    // coordinates.
    if (point) check(std::isfinite(point->getX()) && std::isfinite(point->getY()));
}

}  // namespace

// The first twelve doubles fill five points, gridSize and spacing; the rest become vertices in
// pairs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const Mercator a(in.next<double>(), in.next<double>());
    const Mercator b(in.next<double>(), in.next<double>());
    const Mercator c(in.next<double>(), in.next<double>());
    const Mercator d(in.next<double>(), in.next<double>());
    const Mercator p(in.next<double>(), in.next<double>());
    const double gridSize = in.next<double>();
    const double spacing = in.next<double>();

    const Line first(a, b);
    const Line second(c, d);
    // One-way rule: a crossing found with true must also be found with false, but not the reverse.
    check(!first.isLineSegmentsIntersect(second, true) || first.isLineSegmentsIntersect(second, false));
    checkFinite(first.getIntersectionPoint(second));
    checkFinite(first.getLineIntersection(second));
    checkFinite(first.getSegmentIntersection(second));
    checkFinite(first.getIntersectionLineWithSegment(second));
    const int32_t side = p.relativeToLine(first);
    check(side >= -1 && side <= 1);
    first.projectPointOntoLineSegmentOrEndPoints(p);
    first.isParallel(second);
    // A gridSize of -37.5 gives 5.5 and so a count of 5. NaN or infinity gives NaN here, which
    // must become 0 because casting it to an integer is undefined.
    const double count = std::fmod(std::fabs(gridSize), 16.0);
    first.populateUniformPointsOnLineSegment(std::isfinite(count) ? static_cast<int32_t>(count) : 0);

    // Narrowing a double beyond the float range is undefined, so both values are first held within
    // 1e30 either way.
    const HexGridParams grid(c, static_cast<float>(std::clamp(gridSize, -1e30, 1e30)),
                             static_cast<float>(std::clamp(spacing, -1e30, 1e30)));
    if (quickOutline(a, b, grid)) {
        // A course of n steps has n + 1 cells, hence the extra one.
        check(first.getHexOutline(grid).size() <= static_cast<uint64_t>(LineSegment::kMaxHexDistance) + 1);
        check(LineSegment(a, b).getHexOutLine(grid).size() <=
              static_cast<size_t>(LineSegment::kMaxHexDistance) + 1);
    }

    // The rest of the input: the vertices of a polygon (at most 16).
    std::vector<std::shared_ptr<const IPoint>> vertices;
    std::vector<Mercator> ring;
    // Two doubles must remain, so a leftover single value never makes half a vertex.
    while (in.remainingCount<double>() >= 2 && vertices.size() < 16) {
        const double x = in.next<double>();
        const double y = in.next<double>();
        vertices.push_back(std::make_shared<const Point>(x, y));
        ring.emplace_back(x, y);
    }
    Polygon polygon(vertices);
    const int32_t code = polygon.pointRelativeToPolygon(p);
    check(code == Polygon::kInside || code == Polygon::kOutside || code == Polygon::kBoundary);
    // Validity implies closure; a closed polygon may still be invalid.
    check(!polygon.isValid() || polygon.isClosed());
    // Written as a negation so that a NaN area passes.
    check(!(polygon.getArea() < 0.0f));
    polygon.getCentroid();
    polygon.distanceToPolygon(p);
    polygon.projectPointOntoPolygonBoundary(p);
    polygon.isIntersectsLine(first);
    polygon.isIntersectsLineSegment(first);
    polygon.enforceClockwise();
    MathCalc::pointInPolygon(p, ring);
    MathCalc::polygonArea(ring);
    MathCalc::distFromPointToPolygon(p, ring);
    for (const auto& point : first.getIntersectionPointsAndSegmentIndicesWithPolygonForInfiniteLine(ring)) {
        // The index names a segment's first vertex, so five ring points allow 0 to 3. Adding 1 on
        // the left avoids the wrap of size() - 1 on an empty ring.
        check(point.first >= 0 && static_cast<size_t>(point.first) + 1 < ring.size());
    }
    bool quickRing = vertices.size() <= 4;
    for (size_t i = 1; quickRing && i < vertices.size(); ++i) {
        quickRing = quickOutline(*vertices[i - 1], *vertices[i], grid);
    }
    if (quickRing) {
        check(polygon.getHexOutline(grid).size() <=
              vertices.size() * (static_cast<uint64_t>(LineSegment::kMaxHexDistance) + 1) + 1);
    }

    // A polyline of the first vertices: densified it keeps its end, and walking it to its length ends there.
    const std::vector<std::shared_ptr<const IPoint>> chain(
        vertices.begin(), vertices.begin() + std::min<size_t>(vertices.size(), 4));
    const Polyline polyline(chain);
    polyline.projectPointOntoPolyline(p);
    polyline.distanceToPoint(p);
    const float length = polyline.getLength();
    if (length > 0.0f && std::isfinite(length)) {
        const Mercator end = polyline.interpolatePointAlongPolyline(length);
        // Exact equality is intended: the full length must give the last vertex itself, not a
        // rounded neighbour.
        check(end.getX() == chain.back()->getX() && end.getY() == chain.back()->getY());
    }
    const float step = static_cast<float>(std::clamp(spacing, -1e30, 1e30));
    // Length 100 with step 0.01 gives 10000 and is skipped. The negated test lets NaN (0 / 0) and
    // negative steps through.
    if (!(length / step > 5000.0f)) {
        const Polyline dense = polyline.densify(step);
        // Compares pointers: densifying must keep the same end object, not an equal copy. The
        // empty test comes first because back() needs an element.
        check(chain.empty() || dense.getPoints().back().get() == chain.back().get());
        polyline.roundCorners(step, code - 2);
    }
    return 0;
}
