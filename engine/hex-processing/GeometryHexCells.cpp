// The hex cells of the plane geometry's values: the cell of a point (IPoint), the cells along a segment
// (LineSegment) and a line (Line), and the cells along a polygon's boundary (Polygon). They are members
// of the geometry classes but need the hex grid's code, so they are defined here with it: the geometry
// library links no hex code, and a caller of these members links velnora_hex.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/core-models/LineSegment.h"
#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/HexGridParams.h"

namespace VelnoraCpp {

namespace {

// Beyond this magnitude the cube rounding clamps the indices, so the cell found would not hold the
// point; such points (and not-a-number coordinates, for which the comparison is false) have no cell.
bool isUsableCubeCoordinate(float value) {
    return std::fabs(value) <= static_cast<float>(HexCubeFloat::kMaxRoundedIndex);
}

}  // namespace

// The grid's cached axes give the same single-precision cosines and sines as computing them here.
HexCubeFloat IPoint::toHexCubeFloat(const HexGridParams& params) const {
    return HexCubeExtensions::fractionalCube(*this, params);
}

HexCube IPoint::toHexCube(const HexGridParams& params) const {
    return HexCubeExtensions::fractionalCube(*this, params).toHexCube();
}

std::shared_ptr<HexCube> IPoint::toHexCubePtr(const HexGridParams& params) const {
    return HexCubeExtensions::fractionalCube(*this, params).toHexCubePtr();
}

std::optional<HexCube> LineSegment::cellOf(const IPoint& point, const HexGridParams& params) {
    if (!std::isfinite(point.getX()) || !std::isfinite(point.getY())) return std::nullopt;
    const HexCubeFloat fractional = point.toHexCubeFloat(params);
    if (!isUsableCubeCoordinate(fractional.getXIdx()) || !isUsableCubeCoordinate(fractional.getYIdx()) ||
        !isUsableCubeCoordinate(fractional.getZIdx())) {
        return std::nullopt;
    }
    return fractional.toHexCube();
}

std::vector<HexCube> LineSegment::cellsBetween(const HexCube& from, const HexCube& to) {
    if (from.distanceFrom(to) > kMaxHexDistance) return {};
    return from.getHexLineTo(to);
}

std::vector<HexCube> LineSegment::getHexOutLine(const HexGridParams& params) const {
    const std::optional<HexCube> first = cellOf(a_, params);
    const std::optional<HexCube> last = cellOf(b_, params);
    if (!first || !last) return {};
    return cellsBetween(*first, *last);
}

Line::HexCubeSet Line::getHexOutline(const HexGridParams& params) const {
    HexCubeSet outline;
    const std::optional<HexCube> startCell = LineSegment::cellOf(*start_, params);
    const std::optional<HexCube> endCell = LineSegment::cellOf(*end_, params);
    if (!startCell || !endCell) return outline;
    for (const HexCube& cell : LineSegment::cellsBetween(*startCell, *endCell)) {
        outline.insert(std::make_shared<HexCube>(cell));
    }
    return outline;
}

Line::HexCubeSet Polygon::getHexOutline(const HexGridParams& params) const {
    Line::HexCubeSet outline;
    for (size_t i = 1; i < points_.size(); ++i) {
        const Line::HexCubeSet edge = Line(*points_[i - 1], *points_[i]).getHexOutline(params);
        if (edge.empty()) return Line::HexCubeSet();
        outline.unionWith(edge);
    }
    return outline;
}

}  // namespace VelnoraCpp
