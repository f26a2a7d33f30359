/*
 * Value arithmetic and integer rounding for fractional cube coordinates. The operators return new
 * points without adjusting the sum of the components; the two conversions share roundToCube, so
 * they agree on the hexagon.
 */
#include "engine/hex-processing/HexCubeFloat.h"

#include <cmath>
#include <limits>

#include "engine/hex-processing/HexCube.h"
#include "engine/utils/math/NumericCast.h"

namespace VelnoraCpp {

bool HexCubeFloat::operator==(const HexCubeFloat& other) const {
    // A NaN component makes a point unequal even to itself, while 0.0 and -0.0 compare equal.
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
    // Each product is formed in double and rounded to single precision once, at the end.
    return HexCubeFloat(narrowToFloat(static_cast<double>(xIdx_) * factor),
                        narrowToFloat(static_cast<double>(yIdx_) * factor),
                        narrowToFloat(static_cast<double>(zIdx_) * factor));
}

HexCubeFloat HexCubeFloat::operator/(float divisor) const {
    return HexCubeFloat(xIdx_ / divisor, yIdx_ / divisor, zIdx_ / divisor);
}

std::vector<int32_t> HexCubeFloat::toHexCubeIdxArrayXYZ() const {
    // For (0.4, 0.4, -0.8) the rounding gives (0, 0, -1); y has the largest error after the tie
    // with x, so it becomes 1 and the result is (0, 1, -1).
    const std::array<int32_t, 3> indices = roundToCube();
    return {indices[0], indices[1], indices[2]};
}

std::shared_ptr<HexCube> HexCubeFloat::toHexCubePtr() const {
    const std::array<int32_t, 3> indices = roundToCube();
    return std::make_shared<HexCube>(indices[0], indices[1], indices[2]);
}

HexCubeFloat operator*(double factor, const HexCubeFloat& cube) { return cube * factor; }

}  // namespace VelnoraCpp
