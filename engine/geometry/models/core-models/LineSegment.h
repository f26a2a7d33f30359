#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/positioning-models/Mercator.h"

namespace VelnoraCpp {

class HexCube;
class HexGridParams;

// A plain pair of map points a and b, held by value. The hex grid lists the cells on the straight line
// between two hexagons with it. No locking: setA and setB need the caller's protection.
class LineSegment {
  public:
    // The largest hex distance between the end cells for which cells are listed; beyond it (or for a
    // coordinate that is not finite) the list is empty.
    static constexpr int32_t kMaxHexDistance = 100000;

    // Copies both points.
    LineSegment(const Mercator& a, const Mercator& b);
    virtual ~LineSegment() = default;
    LineSegment(const LineSegment&) = default;
    LineSegment& operator=(const LineSegment&) = default;

    const Mercator& getA() const { return a_; }
    const Mercator& getB() const { return b_; }
    // Replaces a stored point by a copy of the given one.
    void setA(const Mercator& a);
    void setB(const Mercator& b);

    // The hex cells of segments, defined with the hex grid (engine/hex-processing/), so a caller links
    // velnora_hex.
    // The hex cells from a's cell to b's cell in order, one sample per step of hex distance (hex
    // distance + 1 entries; a cell that rounding produces twice is listed twice). Empty when the end
    // cells are more than kMaxHexDistance apart or a coordinate is not finite.
    std::vector<HexCube> getHexOutLine(const HexGridParams& params) const;

    // The cells sampled evenly between the centres of two cells, from `from` to `to` (see
    // getHexOutLine); empty beyond kMaxHexDistance.
    static std::vector<HexCube> cellsBetween(const HexCube& from, const HexCube& to);
    // The cell of a point under the grid, or nothing when a coordinate is not finite or so far from the
    // grid's origin that no cell index can hold it (or the grid has no usable size).
    static std::optional<HexCube> cellOf(const IPoint& point, const HexGridParams& params);

  private:
    Mercator a_;
    Mercator b_;
};

}  // namespace VelnoraCpp
