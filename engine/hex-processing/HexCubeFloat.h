#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace VelnoraCpp {

class HexCube;

// Fractional cube coordinates: the intermediate form of every point-to-hexagon conversion and of hex
// lines. Three single-precision values without an invariant; a plain value, safe to read from any
// thread while nobody changes it.
class HexCubeFloat {
  public:
    // The fractional point (x, y, z).
    HexCubeFloat(float x, float y, float z);
    // The indices of `cube` converted to single precision.
    explicit HexCubeFloat(const HexCube& cube);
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
    HexCube toHexCube() const;
    // The same hexagon in a new object; never null.
    std::shared_ptr<HexCube> toHexCubePtr() const;

    // The largest magnitude a rounded component takes before the recomputation step.
    static constexpr int32_t kMaxRoundedIndex = (1 << 30) - 1;

  private:
    float xIdx_;
    float yIdx_;
    float zIdx_;
};

// `cube` times `factor`, as `cube * factor`.
HexCubeFloat operator*(double factor, const HexCubeFloat& cube);

}  // namespace VelnoraCpp
