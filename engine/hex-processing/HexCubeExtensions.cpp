#include "engine/hex-processing/HexCubeExtensions.h"

#include <limits>

#include "engine/hex-processing/HexCubeFloat.h"
#include "engine/utils/math/NumericCast.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VelnoraCpp {

namespace {

#if defined(__SSE2__)
// Lane-wise |value|.
[[gnu::always_inline]] inline __m128 absolute(__m128 value) {
    return _mm_andnot_ps(_mm_set1_ps(-0.0F), value);
}
[[gnu::always_inline]] inline __m128d absolute(__m128d value) {
    return _mm_andnot_pd(_mm_set1_pd(-0.0), value);
}

// HexCubeFloat's roundIndex of four floats below 2^29 in magnitude (no NaN): adding a half of the
// sign in double and truncating is truncating, then stepping one away from zero where the dropped
// fraction is at least a half. The fraction f - trunc(f) is exact in single precision.
[[gnu::always_inline]] inline __m128i roundSmall(__m128 value) {
    const __m128i truncated = _mm_cvttps_epi32(value);
    const __m128 fraction = _mm_sub_ps(value, _mm_cvtepi32_ps(truncated));
    const __m128i up = _mm_and_si128(_mm_castps_si128(_mm_cmpge_ps(absolute(fraction), _mm_set1_ps(0.5F))),
                                     _mm_set1_epi32(1));
    // Negated for negative values: (up ^ s) - s with s all ones there.
    const __m128i sign = _mm_srai_epi32(_mm_castps_si128(value), 31);
    return _mm_add_epi32(truncated, _mm_sub_epi32(_mm_xor_si128(up, sign), sign));
}

// |float(rounded) - value|.
[[gnu::always_inline]] inline __m128 roundingError(__m128i rounded, __m128 value) {
    return absolute(_mm_sub_ps(_mm_cvtepi32_ps(rounded), value));
}

[[gnu::always_inline]] inline __m128i select(__m128i mask, __m128i whenSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}
#endif

}  // namespace

void HexCubeExtensions::toHexCubeIndices(const double* xs, const double* ys, size_t count,
                                         const HexGridParams& params, int32_t* xIdx, int32_t* yIdx,
                                         int32_t* zIdx) {
    const auto scalar = [&](size_t i) {
        const HexCube cube = toHexCube(xs[i], ys[i], params);
        xIdx[i] = cube.getXIdx();
        yIdx[i] = cube.getYIdx();
        zIdx[i] = cube.getZIdx();
    };
    size_t i = 0;
#if defined(__SSE2__)
    // fractionalCube and HexCubeFloat::roundToCube, lane by lane: the same operations in the same order
    // and precision, so every lane holds what the single-point conversion gives. Four points whose
    // offsets leave the float range (where narrowing gives infinities) or whose fractional cube is large
    // or not a number (where the rounding clamps) take the single-point conversion instead.
    const __m128d ox = _mm_set1_pd(params.origin_.getX());
    const __m128d oy = _mm_set1_pd(params.origin_.getY());
    const __m128d floatMax = _mm_set1_pd(static_cast<double>(std::numeric_limits<float>::max()));
    const __m128 small = _mm_set1_ps(0x1p29F);
    const __m128 k = _mm_set1_ps(params.step_);
    const __m128 cos1 = _mm_set1_ps(params.cos1_);
    const __m128 sin1 = _mm_set1_ps(params.sin1_);
    const __m128 cos2 = _mm_set1_ps(params.cos2_);
    const __m128 sin2 = _mm_set1_ps(params.sin2_);
    const __m128 cos3 = _mm_set1_ps(params.cos3_);
    const __m128 sin3 = _mm_set1_ps(params.sin3_);
    for (; i + 4 <= count; i += 4) {
        const __m128d dx0 = _mm_sub_pd(_mm_loadu_pd(xs + i), ox);
        const __m128d dx1 = _mm_sub_pd(_mm_loadu_pd(xs + i + 2), ox);
        const __m128d dy0 = _mm_sub_pd(_mm_loadu_pd(ys + i), oy);
        const __m128d dy1 = _mm_sub_pd(_mm_loadu_pd(ys + i + 2), oy);
        const __m128d outside = _mm_or_pd(
            _mm_or_pd(_mm_cmpgt_pd(absolute(dx0), floatMax), _mm_cmpgt_pd(absolute(dx1), floatMax)),
            _mm_or_pd(_mm_cmpgt_pd(absolute(dy0), floatMax), _mm_cmpgt_pd(absolute(dy1), floatMax)));
        if (_mm_movemask_pd(outside) != 0) {
            for (size_t j = i; j < i + 4; ++j) scalar(j);
            continue;
        }
        const __m128 dx = _mm_movelh_ps(_mm_cvtpd_ps(dx0), _mm_cvtpd_ps(dx1));
        const __m128 dy = _mm_movelh_ps(_mm_cvtpd_ps(dy0), _mm_cvtpd_ps(dy1));
        const __m128 fx = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, cos1), _mm_mul_ps(dy, sin1)), k);
        const __m128 fy = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, cos2), _mm_mul_ps(dy, sin2)), k);
        const __m128 fz = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, cos3), _mm_mul_ps(dy, sin3)), k);
        const __m128 inRange =
            _mm_and_ps(_mm_cmplt_ps(absolute(fx), small),
                       _mm_and_ps(_mm_cmplt_ps(absolute(fy), small), _mm_cmplt_ps(absolute(fz), small)));
        if (_mm_movemask_ps(inRange) != 0xF) {
            for (size_t j = i; j < i + 4; ++j) scalar(j);
            continue;
        }
        const __m128i rx = roundSmall(fx);
        const __m128i ry = roundSmall(fy);
        const __m128i rz = roundSmall(fz);
        const __m128 ex = roundingError(rx, fx);
        const __m128 ey = roundingError(ry, fy);
        const __m128 ez = roundingError(rz, fz);
        // x recomputed when its error is the largest, else y when above z's, else z.
        const __m128i pickX = _mm_castps_si128(_mm_and_ps(_mm_cmpgt_ps(ex, ey), _mm_cmpgt_ps(ex, ez)));
        const __m128i pickY = _mm_andnot_si128(pickX, _mm_castps_si128(_mm_cmpgt_ps(ey, ez)));
        const __m128i pickZ = _mm_andnot_si128(_mm_or_si128(pickX, pickY), _mm_set1_epi32(-1));
        const __m128i zero = _mm_setzero_si128();
        const __m128i outX = select(pickX, _mm_sub_epi32(_mm_sub_epi32(zero, ry), rz), rx);
        const __m128i outY = select(pickY, _mm_sub_epi32(_mm_sub_epi32(zero, rx), rz), ry);
        const __m128i outZ = select(pickZ, _mm_sub_epi32(_mm_sub_epi32(zero, rx), ry), rz);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(xIdx + i), outX);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yIdx + i), outY);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zIdx + i), outZ);
    }
#endif
    for (; i < count; ++i) scalar(i);
}

std::shared_ptr<HexCube> HexCubeExtensions::toHexCubePtr(const IPoint& point, const HexGridParams& params) {
    return std::make_shared<HexCube>(toHexCube(point, params));
}

std::vector<HexCube> HexCubeExtensions::getNeighborDirections() {
    return {HexCube(1, 0, -1), HexCube(1, -1, 0), HexCube(0, -1, 1),
            HexCube(-1, 0, 1), HexCube(-1, 1, 0), HexCube(0, 1, -1)};
}

}  // namespace VelnoraCpp
