#include "engine/hex-processing/HexCubeFloat.h"

#include <cmath>
#include <limits>

#include "engine/hex-processing/HexCube.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

namespace {

// `value` rounded to the nearest integer, halves away from zero, clamped to the rounding range; NaN
// counts as 0. Converting a non-finite or out-of-range float to an integer directly is undefined.
int32_t roundIndex(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kLimit = HexCubeFloat::kMaxRoundedIndex;
    const double rounded = std::round(static_cast<double>(value));
    if (rounded >= kLimit) {
        return HexCubeFloat::kMaxRoundedIndex;
    }
    if (rounded <= -kLimit) {
        return -HexCubeFloat::kMaxRoundedIndex;
    }
    return static_cast<int32_t>(rounded);
}

}  // namespace

HexCubeFloat::HexCubeFloat(float x, float y, float z) : xIdx_(x), yIdx_(y), zIdx_(z) {}

HexCubeFloat::HexCubeFloat(const HexCube& cube)
    : xIdx_(static_cast<float>(cube.getXIdx())),
      yIdx_(static_cast<float>(cube.getYIdx())),
      zIdx_(static_cast<float>(cube.getZIdx())) {}

bool HexCubeFloat::operator==(const HexCubeFloat& other) const {
    return xIdx_ == other.xIdx_ && yIdx_ == other.yIdx_ && zIdx_ == other.zIdx_;
}

bool HexCubeFloat::operator!=(const HexCubeFloat& other) const { return !(*this == other); }

HexCubeFloat HexCubeFloat::operator+() const { return *this; }

HexCubeFloat HexCubeFloat::operator-() const { return HexCubeFloat(-xIdx_, -yIdx_, -zIdx_); }

HexCubeFloat HexCubeFloat::operator+(const HexCubeFloat& other) const {
    return HexCubeFloat(xIdx_ + other.xIdx_, yIdx_ + other.yIdx_, zIdx_ + other.zIdx_);
}

HexCubeFloat HexCubeFloat::operator-(const HexCubeFloat& other) const {
    return HexCubeFloat(xIdx_ - other.xIdx_, yIdx_ - other.yIdx_, zIdx_ - other.zIdx_);
}

HexCubeFloat HexCubeFloat::operator*(double factor) const {
    return HexCubeFloat(narrowToFloat(static_cast<double>(xIdx_) * factor),
                        narrowToFloat(static_cast<double>(yIdx_) * factor),
                        narrowToFloat(static_cast<double>(zIdx_) * factor));
}

HexCubeFloat HexCubeFloat::operator/(float divisor) const {
    return HexCubeFloat(xIdx_ / divisor, yIdx_ / divisor, zIdx_ / divisor);
}

std::vector<int32_t> HexCubeFloat::toHexCubeIdxArrayXYZ() const {
    int32_t rx = roundIndex(xIdx_);
    int32_t ry = roundIndex(yIdx_);
    int32_t rz = roundIndex(zIdx_);
    const float dx = std::fabs(static_cast<float>(rx) - xIdx_);
    const float dy = std::fabs(static_cast<float>(ry) - yIdx_);
    const float dz = std::fabs(static_cast<float>(rz) - zIdx_);
    // The rounded components stay within kMaxRoundedIndex, so the recomputed one fits in 32 bits.
    if (dx > dy && dx > dz) {
        rx = -ry - rz;
    } else if (dy > dz) {
        ry = -rx - rz;
    } else {
        rz = -rx - ry;
    }
    return {rx, ry, rz};
}

HexCube HexCubeFloat::toHexCube() const {
    const std::vector<int32_t> indices = toHexCubeIdxArrayXYZ();
    return HexCube(indices[0], indices[1], indices[2]);
}

std::shared_ptr<HexCube> HexCubeFloat::toHexCubePtr() const {
    const std::vector<int32_t> indices = toHexCubeIdxArrayXYZ();
    return std::make_shared<HexCube>(indices[0], indices[1], indices[2]);
}

HexCubeFloat operator*(double factor, const HexCubeFloat& cube) { return cube * factor; }

}  // namespace VelnoraCpp
