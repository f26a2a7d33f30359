#include "engine/geometry/models/core-models/LineSegment.h"

#include <cmath>

#include "engine/hex-processing/HexCubeFloat.h"

namespace VelnoraCpp {

namespace {

// Beyond this magnitude the cube rounding clamps the indices, so the cell found would not hold the
// point; such points (and not-a-number coordinates, for which the comparison is false) have no cell.
bool isUsableCubeCoordinate(float value) {
    return std::fabs(value) <= static_cast<float>(HexCubeFloat::kMaxRoundedIndex);
}

}  // namespace

LineSegment::LineSegment(const Mercator& a, const Mercator& b) : a_(a), b_(b) {}

void LineSegment::setA(const Mercator& a) { a_ = a; }

void LineSegment::setB(const Mercator& b) { b_ = b; }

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

}  // namespace VelnoraCpp
