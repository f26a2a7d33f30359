#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/hex-processing/HexHashing.h"
#include "engine/utils/data-structures/HashSet.h"

namespace VelnoraCpp {

class HexCell;
class HexCubeFloat;
class HexGridParams;
class Mercator;

// A hexagon of a hex grid in integer cube coordinates (x, y, z) with x + y + z = 0. The three-index
// constructor checks the invariant and logs "Invalid HexCube" (keeping the given indices) when it does
// not hold; setters and the in-place operators do not check. Arithmetic saturates at the 32-bit range
// instead of overflowing. A plain value, safe to read from any thread while nobody changes it.
class HexCube {
  public:
    // Hash of a hexagon on x and y only (z takes no part): the two indices packed into 64 bits and
    // mixed by a multiply-xorshift finaliser, so that neighbouring hexagons spread over all buckets;
    // 0 for a null pointer. Transparent: pointer-keyed tables can be searched with a plain value.
    struct Hash : SharedValueHash<HexCube, Hash> {
        using SharedValueHash::operator();
        uint64_t operator()(const HexCube& cube) const;
    };
    // Equality of all three indices; for pointers false when either is null (two nulls included).
    // A pointer and a value are equal when the pointer is not null and points to an equal value.
    struct Compare : SharedValueEqual<HexCube> {};
    // A set of shared hexagons that holds each hexagon value once.
    using PtrSet = HashSet<std::shared_ptr<HexCube>, Hash, Compare>;

    // The log tag of the invariant check, "HexCube:".
    static constexpr char kLogTag[] = "HexCube:";

    // The hexagon (0, 0, 0).
    HexCube() : xIdx_(0), yIdx_(0), zIdx_(0) {}
    // The hexagon (x, y, -x - y) (z saturated at the 32-bit range).
    HexCube(int32_t x, int32_t y);
    // The hexagon (x, y, z); logs "Invalid HexCube" when the sum is not 0.
    HexCube(int32_t x, int32_t y, int32_t z) : xIdx_(x), yIdx_(y), zIdx_(z) {
        if (int64_t{x} + int64_t{y} + int64_t{z} != 0) [[unlikely]] {
            logInvalid(x, y, z);
        }
    }
    HexCube(const HexCube&) = default;
    HexCube& operator=(const HexCube&) = default;
    virtual ~HexCube() = default;

    int32_t getXIdx() const { return xIdx_; }
    int32_t getYIdx() const { return yIdx_; }
    int32_t getZIdx() const { return zIdx_; }
    // Set one index without any check.
    void setXIdx(int32_t x) { xIdx_ = x; }
    void setYIdx(int32_t y) { yIdx_ = y; }
    void setZIdx(int32_t z) { zIdx_ = z; }

    // All three indices equal, and its negation.
    bool operator==(const HexCube& other) const;
    bool operator!=(const HexCube& other) const;

    // Component-wise arithmetic through the checking constructor. `%` takes each component's remainder
    // by `other`'s (truncated, sign of the dividend), leaving a component whose divisor is 0 unchanged.
    HexCube operator+() const;
    HexCube operator-() const;
    HexCube operator+(const HexCube& other) const;
    HexCube operator-(const HexCube& other) const;
    HexCube operator*(int32_t factor) const;
    HexCube operator%(const HexCube& other) const;
    // In-place sum and difference, without the check.
    HexCube& operator+=(const HexCube& other);
    HexCube& operator-=(const HexCube& other);

    // (|x| + |y| + |z|) / 2: the number of steps from (0, 0, 0).
    int32_t length() const;
    // The number of steps between this hexagon and `other`; symmetric, 0 for the same hexagon.
    int32_t distanceFrom(const HexCube& other) const;

    // The hexagons on the straight line from this hexagon to `other`, both included (distance + 1 of
    // them). Lines longer than kMaxHexesPerResult hexagons give an empty list.
    std::vector<HexCube> getHexLineTo(const HexCube& other) const;

    // The offset of this hexagon's centre from the grid origin, map metres.
    Mercator getShiftedMercatorPt(const HexGridParams& params) const;
    // The centre of this hexagon on the grid `params` (z 0).
    Mercator toMercator(const HexGridParams& params) const;
    // The same centre in a new object; never null.
    std::shared_ptr<Mercator> toMercatorPtr(const HexGridParams& params) const;
    // The six corners, anticlockwise from the grid angle + 30 degrees; the first is not repeated.
    std::vector<Mercator> toPolygon(const HexGridParams& params) const;
    // The shape of this hexagon on the grid `params`.
    HexCell toHexCell(const HexGridParams& params) const;
    // The indices as single-precision values.
    HexCubeFloat toHexCubeFloat() const;

    // The six neighbours, in the order of HexCubeExtensions::getNeighborDirections.
    std::vector<HexCube> neighbors() const;
    // The six neighbours as a set of new shared hexagons.
    PtrSet neighborsPtrSet() const;
    // The shapes of the six neighbours on the grid `params`, in neighbour order.
    std::vector<HexCell> neighborHexCells(const HexGridParams& params) const;

    // The 6·|radius| hexagons at distance |radius|, anticlockwise; a positive radius starts at
    // this + radius·(1, 0, -1), a negative one at this + |radius|·(-1, 0, 1); radius 0 gives this
    // hexagon. Rings of more than kMaxHexesPerResult hexagons give an empty list.
    std::vector<HexCube> getHexRing(int32_t radius) const;
    // The same ring as new shared hexagons.
    std::vector<std::shared_ptr<HexCube>> getHexRingPtr(int32_t radius) const;
    // The rings of radius 0 to `radius` one after the other (1 + 3·r·(r + 1) hexagons); empty for a
    // negative radius or for more than kMaxHexesPerResult hexagons.
    std::vector<HexCube> getHexSpiral(int32_t radius) const;
    // The same spiral as new shared hexagons.
    std::vector<std::shared_ptr<HexCube>> getHexSpiralPtr(int32_t radius) const;

    // "(x, y, z)" in decimal, for example "(1, -1, 0)".
    std::string toString() const;

    // Set algebra on sets of shared hexagons, comparing by value and skipping null members. The results
    // share the pointed hexagons; of equal hexagons in both inputs the one met first stays.
    static PtrSet setUnion(PtrSet a, PtrSet b);
    static PtrSet setIntersection(PtrSet a, PtrSet b);
    static PtrSet setMinus(PtrSet a, PtrSet b);
    static PtrSet setSymDifference(PtrSet a, PtrSet b);

    // The largest number of hexagons a line, ring or spiral is built with.
    static constexpr int64_t kMaxHexesPerResult = int64_t{1} << 20;

  private:
    // Logs the rejected indices of the checking constructor; out of line, off the hot path.
    static void logInvalid(int32_t x, int32_t y, int32_t z);
    // The offset of the centre from the grid origin, single precision.
    std::pair<float, float> centreOffset(const HexGridParams& params) const;

    int32_t xIdx_;
    int32_t yIdx_;
    int32_t zIdx_;
};

// `cube` times `factor`, as `cube * factor`.
HexCube operator*(int32_t factor, const HexCube& cube);

}  // namespace VelnoraCpp
