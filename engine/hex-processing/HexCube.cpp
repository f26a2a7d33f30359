#include "engine/hex-processing/HexCube.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCell.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Single-precision pi widened to double: the corner angles use this form.
constexpr double kPiCorner = static_cast<double>(3.1415927F);

// `value` saturated to the 32-bit signed range.
int32_t saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// The remainder of `a` by `b`, truncated with the sign of `a`; `a` itself when `b` is 0. A divisor
// of -1 gives 0 directly, since the smallest integer divided by -1 overflows.
int32_t remainderOrSame(int32_t a, int32_t b) {
    if (b == 0) {
        return a;
    }
    if (b == -1) {
        return 0;
    }
    return a % b;
}

// Takes `count` steps of `direction` from `current`, appending the hexagon reached by each step.
void walk(std::vector<HexCube>& out, HexCube& current, const HexCube& direction, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        current = current + direction;
        out.push_back(current);
    }
}

template <typename T>
std::vector<std::shared_ptr<T>> toShared(const std::vector<T>& values) {
    std::vector<std::shared_ptr<T>> shared;
    shared.reserve(values.size());
    for (const T& value : values) {
        shared.push_back(std::make_shared<T>(value));
    }
    return shared;
}

}  // namespace

uint64_t HexCube::Hash::operator()(const HexCube& cube) const {
    return mixHashKey(packHashKey(cube.getXIdx(), cube.getYIdx()));
}

HexCube::HexCube(int32_t x, int32_t y) : xIdx_(x), yIdx_(y), zIdx_(saturate(-int64_t{x} - int64_t{y})) {}

void HexCube::logInvalid(int32_t x, int32_t y, int32_t z) {
    debugLog.e("%s Invalid HexCube (%d, %d, %d)", kLogTag, x, y, z);
}

bool HexCube::operator==(const HexCube& other) const {
    return xIdx_ == other.xIdx_ && yIdx_ == other.yIdx_ && zIdx_ == other.zIdx_;
}

bool HexCube::operator!=(const HexCube& other) const { return !(*this == other); }

HexCube HexCube::operator+() const { return HexCube(xIdx_, yIdx_, zIdx_); }

HexCube HexCube::operator-() const {
    return HexCube(saturate(-int64_t{xIdx_}), saturate(-int64_t{yIdx_}), saturate(-int64_t{zIdx_}));
}

HexCube HexCube::operator+(const HexCube& other) const {
    return HexCube(saturate(int64_t{xIdx_} + other.xIdx_), saturate(int64_t{yIdx_} + other.yIdx_),
                   saturate(int64_t{zIdx_} + other.zIdx_));
}

HexCube HexCube::operator-(const HexCube& other) const {
    return HexCube(saturate(int64_t{xIdx_} - other.xIdx_), saturate(int64_t{yIdx_} - other.yIdx_),
                   saturate(int64_t{zIdx_} - other.zIdx_));
}

HexCube HexCube::operator*(int32_t factor) const {
    return HexCube(saturate(int64_t{xIdx_} * factor), saturate(int64_t{yIdx_} * factor),
                   saturate(int64_t{zIdx_} * factor));
}

HexCube HexCube::operator%(const HexCube& other) const {
    return HexCube(remainderOrSame(xIdx_, other.xIdx_), remainderOrSame(yIdx_, other.yIdx_),
                   remainderOrSame(zIdx_, other.zIdx_));
}

HexCube& HexCube::operator+=(const HexCube& other) {
    xIdx_ = saturate(int64_t{xIdx_} + other.xIdx_);
    yIdx_ = saturate(int64_t{yIdx_} + other.yIdx_);
    zIdx_ = saturate(int64_t{zIdx_} + other.zIdx_);
    return *this;
}

HexCube& HexCube::operator-=(const HexCube& other) {
    xIdx_ = saturate(int64_t{xIdx_} - other.xIdx_);
    yIdx_ = saturate(int64_t{yIdx_} - other.yIdx_);
    zIdx_ = saturate(int64_t{zIdx_} - other.zIdx_);
    return *this;
}

int32_t HexCube::length() const {
    return saturate((std::llabs(xIdx_) + std::llabs(yIdx_) + std::llabs(zIdx_)) / 2);
}

int32_t HexCube::distanceFrom(const HexCube& other) const {
    // Differences in 64 bits, so that far-apart hexagons never overflow.
    const int64_t dx = int64_t{xIdx_} - other.xIdx_;
    const int64_t dy = int64_t{yIdx_} - other.yIdx_;
    const int64_t dz = int64_t{zIdx_} - other.zIdx_;
    return saturate((std::llabs(dx) + std::llabs(dy) + std::llabs(dz)) / 2);
}

std::vector<HexCube> HexCube::getHexLineTo(const HexCube& other) const {
    const int32_t n = distanceFrom(other);
    if (n == 0) {
        return {*this};
    }
    if (int64_t{n} + 1 > kMaxHexesPerResult) {
        return {};
    }
    const HexCubeFloat start(*this);
    const HexCubeFloat step = (HexCubeFloat(other) - start) / static_cast<float>(n);
    std::vector<HexCube> line;
    line.reserve(static_cast<size_t>(n) + 1);
    for (int32_t i = 0; i <= n; ++i) {
        line.push_back((start + step * static_cast<double>(i)).toHexCube());
    }
    return line;
}

// Only used in this file; inline, so that both callers get the arithmetic without a call.
inline std::pair<float, float> HexCube::centreOffset(const HexGridParams& params) const {
    // u = (cos1, sin1) and v = (cos3, sin3) are the grid's axes, and k = size * 3 / 2, all cached by
    // the parameters.
    const float ux = params.cos1_;
    const float uy = params.sin1_;
    const float vx = params.cos3_;
    const float vy = params.sin3_;
    const float k = params.step_;
    const auto x = static_cast<float>(xIdx_);
    const auto z = static_cast<float>(zIdx_);
    return {(vy * x - uy * z) * k / params.det_, (ux * z - vx * x) * k / params.det_};
}

Mercator HexCube::getShiftedMercatorPt(const HexGridParams& params) const {
    const auto [offsetX, offsetY] = centreOffset(params);
    return Mercator(static_cast<double>(offsetX), static_cast<double>(offsetY));
}

Mercator HexCube::toMercator(const HexGridParams& params) const {
    const auto [offsetX, offsetY] = centreOffset(params);
    return Mercator(params.origin_.getX() + static_cast<double>(offsetX),
                    params.origin_.getY() + static_cast<double>(offsetY));
}

std::shared_ptr<Mercator> HexCube::toMercatorPtr(const HexGridParams& params) const {
    return std::make_shared<Mercator>(toMercator(params));
}

std::vector<Mercator> HexCube::toPolygon(const HexGridParams& params) const {
    const Mercator centre = toMercator(params);
    const auto angle = static_cast<double>(params.getAngle());
    const auto size = static_cast<double>(params.getSize());
    std::vector<Mercator> corners;
    corners.reserve(6);
    for (int i = 0; i < 6; ++i) {
        const double theta = (2 * i + 1) * kPiCorner / 6.0 + angle;
        corners.emplace_back(centre.getX() + size * std::cos(theta), centre.getY() + size * std::sin(theta));
    }
    return corners;
}

HexCell HexCube::toHexCell(const HexGridParams& params) const {
    return HexCell(toMercator(params), params.getSize(), params.getAngle());
}

HexCubeFloat HexCube::toHexCubeFloat() const { return HexCubeFloat(*this); }

std::vector<HexCube> HexCube::neighbors() const {
    std::vector<HexCube> result;
    result.reserve(6);
    for (const HexCube& direction : HexCubeExtensions::getNeighborDirections()) {
        result.push_back(*this + direction);
    }
    return result;
}

HexCube::PtrSet HexCube::neighborsPtrSet() const {
    PtrSet result;
    for (const HexCube& neighbor : neighbors()) {
        result.insert(std::make_shared<HexCube>(neighbor));
    }
    return result;
}

std::vector<HexCell> HexCube::neighborHexCells(const HexGridParams& params) const {
    std::vector<HexCell> cells;
    cells.reserve(6);
    for (const HexCube& neighbor : neighbors()) {
        cells.push_back(neighbor.toHexCell(params));
    }
    return cells;
}

std::vector<HexCube> HexCube::getHexRing(int32_t radius) const {
    if (radius == 0) {
        return {*this};
    }
    const int64_t r = std::llabs(radius);
    if (6 * r > kMaxHexesPerResult) {
        return {};
    }
    // The ring's sides in anticlockwise order; a negative radius mirrors every offset through the
    // centre, which keeps the turning sense and starts at the opposite corner.
    const int32_t sign = radius > 0 ? 1 : -1;
    const HexCube start = *this + HexCube(1, 0, -1) * static_cast<int32_t>(sign * r);
    const HexCube sides[6] = {HexCube(-1, 1, 0) * sign, HexCube(-1, 0, 1) * sign, HexCube(0, -1, 1) * sign,
                              HexCube(1, -1, 0) * sign, HexCube(1, 0, -1) * sign, HexCube(0, 1, -1) * sign};
    std::vector<HexCube> ring;
    ring.reserve(static_cast<size_t>(6 * r));
    HexCube current = start;
    ring.push_back(current);
    for (int side = 0; side < 5; ++side) {
        walk(ring, current, sides[side], r);
    }
    walk(ring, current, sides[5], r - 1);
    return ring;
}

std::vector<std::shared_ptr<HexCube>> HexCube::getHexRingPtr(int32_t radius) const {
    return toShared(getHexRing(radius));
}

std::vector<HexCube> HexCube::getHexSpiral(int32_t radius) const {
    if (radius < 0) {
        return {};
    }
    const int64_t r = radius;
    // The radius bound first keeps the count itself from overflowing.
    const int64_t count = r < kMaxHexesPerResult ? 1 + 3 * r * (r + 1) : kMaxHexesPerResult + 1;
    if (count > kMaxHexesPerResult) {
        return {};
    }
    std::vector<HexCube> spiral;
    spiral.reserve(static_cast<size_t>(count));
    for (int32_t ringRadius = 0; ringRadius <= radius; ++ringRadius) {
        const std::vector<HexCube> ring = getHexRing(ringRadius);
        spiral.insert(spiral.end(), ring.begin(), ring.end());
    }
    return spiral;
}

std::vector<std::shared_ptr<HexCube>> HexCube::getHexSpiralPtr(int32_t radius) const {
    return toShared(getHexSpiral(radius));
}

std::string HexCube::toString() const {
    return "(" + std::to_string(xIdx_) + ", " + std::to_string(yIdx_) + ", " + std::to_string(zIdx_) + ")";
}

HexCube::PtrSet HexCube::setUnion(PtrSet a, PtrSet b) {
    PtrSet result;
    for (const auto& cube : a) {
        if (cube != nullptr) {
            result.insert(cube);
        }
    }
    for (const auto& cube : b) {
        if (cube != nullptr) {
            result.insert(cube);
        }
    }
    return result;
}

HexCube::PtrSet HexCube::setIntersection(PtrSet a, PtrSet b) {
    PtrSet result;
    for (const auto& cube : a) {
        if (cube != nullptr && b.containsKey(cube)) {
            result.insert(cube);
        }
    }
    return result;
}

HexCube::PtrSet HexCube::setMinus(PtrSet a, PtrSet b) {
    PtrSet result;
    for (const auto& cube : a) {
        if (cube != nullptr && !b.containsKey(cube)) {
            result.insert(cube);
        }
    }
    return result;
}

HexCube::PtrSet HexCube::setSymDifference(PtrSet a, PtrSet b) {
    return setMinus(setUnion(a, b), setIntersection(a, b));
}

HexCube operator*(int32_t factor, const HexCube& cube) { return cube * factor; }

}  // namespace VelnoraCpp
