#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/hex-processing/HexCube.h"

namespace VelnoraCpp {

// Fractional cube coordinates: the intermediate form of every point-to-hexagon conversion and of hex
// lines. Three single-precision values without an invariant; a plain value, safe to read from any
// thread while nobody changes it.
class HexCubeFloat {
  public:
    // The fractional point (x, y, z).
    HexCubeFloat(float x, float y, float z) : xIdx_(x), yIdx_(y), zIdx_(z) {}
    // The indices of `cube` converted to single precision.
    explicit HexCubeFloat(const HexCube& cube)
        : xIdx_(static_cast<float>(cube.getXIdx())),
          yIdx_(static_cast<float>(cube.getYIdx())),
          zIdx_(static_cast<float>(cube.getZIdx())) {}
    HexCubeFloat(const HexCubeFloat&) = default;
    HexCubeFloat& operator=(const HexCubeFloat&) = default;
    virtual ~HexCubeFloat() = default;

    float getXIdx() const { return xIdx_; }
    float getYIdx() const { return yIdx_; }
    float getZIdx() const { return zIdx_; }
    void setXIdx(float x) { xIdx_ = x; }
    void setYIdx(float y) { yIdx_ = y; }
    void setZIdx(float z) { zIdx_ = z; }

    // Exact equality of all three components, and its negation.
    bool operator==(const HexCubeFloat& other) const;
    bool operator!=(const HexCubeFloat& other) const;

    // Component-wise arithmetic; `*` multiplies in double precision and narrows to single precision
    // (values beyond the single-precision range become infinities), `/` divides in single precision.
    HexCubeFloat operator+() const;
    HexCubeFloat operator-() const;
    HexCubeFloat operator+(const HexCubeFloat& other) const;
    HexCubeFloat operator-(const HexCubeFloat& other) const;
    HexCubeFloat operator*(double factor) const;
    HexCubeFloat operator/(float divisor) const;

    // The cube rounding (x, y, z) of the point: each component rounded to the nearest integer, halves
    // away from zero, then the component with the largest rounding error (ties to the later one)
    // recomputed from the other two, so the sum is always 0. Components are first clamped to
    // [-kMaxRoundedIndex, kMaxRoundedIndex] (NaN counts as 0), so the result never overflows.
    std::vector<int32_t> toHexCubeIdxArrayXYZ() const;
    // The hexagon of that rounding.
    HexCube toHexCube() const {
        const std::array<int32_t, 3> indices = roundToCube();
        return HexCube(indices[0], indices[1], indices[2]);
    }
    // The same hexagon in a new object; never null.
    std::shared_ptr<HexCube> toHexCubePtr() const;

    // The largest magnitude a rounded component takes before the recomputation step.
    static constexpr int32_t kMaxRoundedIndex = (1 << 30) - 1;

  private:
    // `value` rounded to the nearest integer, halves away from zero, clamped to the rounding range; NaN
    // counts as 0 (converting a non-finite or out-of-range float to an integer directly is undefined).
    // Adding a half of the value's sign is exact in double for every float below 2^52, so truncating
    // the sum is the rounding (and beyond that every float is already whole).
    static int32_t roundIndex(float value) {
        constexpr double kLimit = kMaxRoundedIndex;
        const double widened = std::isnan(value) ? 0.0 : static_cast<double>(value);
        const double shifted = widened + std::copysign(0.5, widened);
        return static_cast<int32_t>(std::min(std::max(shifted, -kLimit), kLimit));
    }

    // The cube rounding, without allocating; inline, as it sits in the per-point conversions.
    std::array<int32_t, 3> roundToCube() const {
        int32_t rx = roundIndex(xIdx_);
        int32_t ry = roundIndex(yIdx_);
        int32_t rz = roundIndex(zIdx_);
        const float dx = std::fabs(static_cast<float>(rx) - xIdx_);
        const float dy = std::fabs(static_cast<float>(ry) - yIdx_);
        const float dz = std::fabs(static_cast<float>(rz) - zIdx_);
        // The rounded components stay within kMaxRoundedIndex, so the recomputed one fits in 32 bits.
        // Plain branches measure faster here than a branch-free select: the predicted path lets the
        // caller's next steps start before the rounding errors are known.
        if (dx > dy && dx > dz) {
            rx = -ry - rz;
        } else if (dy > dz) {
            ry = -rx - rz;
        } else {
            rz = -rx - ry;
        }
        return {rx, ry, rz};
    }

    float xIdx_;
    float yIdx_;
    float zIdx_;
};

// `cube` times `factor`, as `cube * factor`.
HexCubeFloat operator*(double factor, const HexCubeFloat& cube);

}  // namespace VelnoraCpp
