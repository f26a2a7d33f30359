#include "engine/hex-processing/HexCubeExtensions.h"

#include <limits>

#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/utils/math/NumericCast.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace VelnoraCpp {

namespace {

// The single-point conversion of points [begin, end).
void hexCubeIndicesOneByOne(const double* xs, const double* ys, size_t begin, size_t end,
                            const HexGridParams& params, int32_t* xIdx, int32_t* yIdx, int32_t* zIdx) {
    for (size_t j = begin; j < end; ++j) {
        const HexCube cube = HexCubeExtensions::toHexCube(xs[j], ys[j], params);
        xIdx[j] = cube.getXIdx();
        yIdx[j] = cube.getYIdx();
        zIdx[j] = cube.getZIdx();
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VELNORA_HEX_AVX2 1
// The grid's constants of the point-to-cube arithmetic.
struct GridAxes {
    double ox, oy;
    float step, cos1, sin1, cos2, sin2, cos3, sin3;
};

#define VELNORA_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// HexCubeFloat's roundIndex of eight floats below 2^29 in magnitude (no NaN): adding a half of the
// sign in double and truncating is truncating, then stepping one away from zero where the dropped
// fraction is at least a half. The fraction f - trunc(f) is exact in single precision.
VELNORA_AVX2_INLINE __m256i roundSmall8(__m256 value) {
    const __m256i truncated = _mm256_cvttps_epi32(value);
    const __m256 fraction = _mm256_sub_ps(value, _mm256_cvtepi32_ps(truncated));
    const __m256 size = _mm256_andnot_ps(_mm256_set1_ps(-0.0F), fraction);
    const __m256i up = _mm256_and_si256(
        _mm256_castps_si256(_mm256_cmp_ps(size, _mm256_set1_ps(0.5F), _CMP_GE_OQ)), _mm256_set1_epi32(1));
    const __m256i sign = _mm256_srai_epi32(_mm256_castps_si256(value), 31);
    return _mm256_add_epi32(truncated, _mm256_sub_epi32(_mm256_xor_si256(up, sign), sign));
}

// |float(rounded) - value|, eight lanes.
VELNORA_AVX2_INLINE __m256 roundingError8(__m256i rounded, __m256 value) {
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0F), _mm256_sub_ps(_mm256_cvtepi32_ps(rounded), value));
}

VELNORA_AVX2_INLINE __m256i select8(__m256i mask, __m256i whenSet, __m256i otherwise) {
    return _mm256_or_si256(_mm256_and_si256(mask, whenSet), _mm256_andnot_si256(mask, otherwise));
}

// Lanes whose |d| is beyond the float range.
VELNORA_AVX2_INLINE __m256d beyondFloat(__m256d d) {
    const __m256d floatMax = _mm256_set1_pd(static_cast<double>(std::numeric_limits<float>::max()));
    return _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), d), floatMax, _CMP_GT_OQ);
}

// Lanes whose |f| is below 2^29 (false for NaN).
VELNORA_AVX2_INLINE __m256 smallCube(__m256 f) {
    return _mm256_cmp_ps(_mm256_andnot_ps(_mm256_set1_ps(-0.0F), f), _mm256_set1_ps(0x1p29F), _CMP_LT_OQ);
}

// toHexCubeIndices eight points at a time: fractionalCube and HexCubeFloat::roundToCube lane by lane,
// the same operations in the same order and precision (each operation, conversion and comparison has
// one exact result whatever the register width), so every lane holds what the single-point conversion
// gives. Eight points whose offsets leave the float range (where narrowing gives infinities) or whose
// fractional cube is large or not a number (where the rounding clamps) take the single-point
// conversion instead. Returns the number of points done, a multiple of eight.
__attribute__((target("avx2"))) size_t hexCubeIndicesAvx2(const double* xs, const double* ys, size_t count,
                                                          const GridAxes& axes, const HexGridParams& params,
                                                          int32_t* xIdx, int32_t* yIdx, int32_t* zIdx) {
    const __m256d ox = _mm256_set1_pd(axes.ox);
    const __m256d oy = _mm256_set1_pd(axes.oy);
    const __m256 k = _mm256_set1_ps(axes.step);
    const __m256 cos1 = _mm256_set1_ps(axes.cos1);
    const __m256 sin1 = _mm256_set1_ps(axes.sin1);
    const __m256 cos2 = _mm256_set1_ps(axes.cos2);
    const __m256 sin2 = _mm256_set1_ps(axes.sin2);
    const __m256 cos3 = _mm256_set1_ps(axes.cos3);
    const __m256 sin3 = _mm256_set1_ps(axes.sin3);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256d dx0 = _mm256_sub_pd(_mm256_loadu_pd(xs + i), ox);
        const __m256d dx1 = _mm256_sub_pd(_mm256_loadu_pd(xs + i + 4), ox);
        const __m256d dy0 = _mm256_sub_pd(_mm256_loadu_pd(ys + i), oy);
        const __m256d dy1 = _mm256_sub_pd(_mm256_loadu_pd(ys + i + 4), oy);
        const __m256d outside = _mm256_or_pd(_mm256_or_pd(beyondFloat(dx0), beyondFloat(dx1)),
                                             _mm256_or_pd(beyondFloat(dy0), beyondFloat(dy1)));
        if (_mm256_movemask_pd(outside) != 0) {
            hexCubeIndicesOneByOne(xs, ys, i, i + 8, params, xIdx, yIdx, zIdx);
            continue;
        }
        const __m256 dx = _mm256_set_m128(_mm256_cvtpd_ps(dx1), _mm256_cvtpd_ps(dx0));
        const __m256 dy = _mm256_set_m128(_mm256_cvtpd_ps(dy1), _mm256_cvtpd_ps(dy0));
        const __m256 fx = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(dx, cos1), _mm256_mul_ps(dy, sin1)), k);
        const __m256 fy = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(dx, cos2), _mm256_mul_ps(dy, sin2)), k);
        const __m256 fz = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(dx, cos3), _mm256_mul_ps(dy, sin3)), k);
        if (_mm256_movemask_ps(_mm256_and_ps(smallCube(fx), _mm256_and_ps(smallCube(fy), smallCube(fz)))) !=
            0xFF) {
            hexCubeIndicesOneByOne(xs, ys, i, i + 8, params, xIdx, yIdx, zIdx);
            continue;
        }
        const __m256i rx = roundSmall8(fx);
        const __m256i ry = roundSmall8(fy);
        const __m256i rz = roundSmall8(fz);
        const __m256 ex = roundingError8(rx, fx);
        const __m256 ey = roundingError8(ry, fy);
        const __m256 ez = roundingError8(rz, fz);
        const __m256i pickX = _mm256_castps_si256(
            _mm256_and_ps(_mm256_cmp_ps(ex, ey, _CMP_GT_OQ), _mm256_cmp_ps(ex, ez, _CMP_GT_OQ)));
        const __m256i pickY =
            _mm256_andnot_si256(pickX, _mm256_castps_si256(_mm256_cmp_ps(ey, ez, _CMP_GT_OQ)));
        const __m256i pickZ = _mm256_andnot_si256(_mm256_or_si256(pickX, pickY), _mm256_set1_epi32(-1));
        const __m256i zero = _mm256_setzero_si256();
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(xIdx + i),
                            select8(pickX, _mm256_sub_epi32(_mm256_sub_epi32(zero, ry), rz), rx));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(yIdx + i),
                            select8(pickY, _mm256_sub_epi32(_mm256_sub_epi32(zero, rx), rz), ry));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(zIdx + i),
                            select8(pickZ, _mm256_sub_epi32(_mm256_sub_epi32(zero, rx), ry), rz));
    }
    return i;
}
#endif

}  // namespace

void HexCubeExtensions::toHexCubeIndices(const double* xs, const double* ys, size_t count,
                                         const HexGridParams& params, int32_t* xIdx, int32_t* yIdx,
                                         int32_t* zIdx) {
    size_t done = 0;
#if defined(VELNORA_HEX_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        const GridAxes axes{params.origin_.getX(), params.origin_.getY(), params.step_,
                            params.cos1_,          params.sin1_,          params.cos2_,
                            params.sin2_,          params.cos3_,          params.sin3_};
        done = hexCubeIndicesAvx2(xs, ys, count, axes, params, xIdx, yIdx, zIdx);
    }
#endif
    hexCubeIndicesOneByOne(xs, ys, done, count, params, xIdx, yIdx, zIdx);
}

std::shared_ptr<HexCube> HexCubeExtensions::toHexCubePtr(const IPoint& point, const HexGridParams& params) {
    return std::make_shared<HexCube>(toHexCube(point, params));
}

std::vector<HexCube> HexCubeExtensions::getNeighborDirections() {
    return {HexCube(1, 0, -1), HexCube(1, -1, 0), HexCube(0, -1, 1),
            HexCube(-1, 0, 1), HexCube(-1, 1, 0), HexCube(0, 1, -1)};
}

}  // namespace VelnoraCpp
