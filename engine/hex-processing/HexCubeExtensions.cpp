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
// narrowToFloat of two doubles: beyond the float range an infinity of the value's sign (a plain
// conversion would give the largest float for values within half a step of it), NaN stays NaN.
[[gnu::always_inline]] inline __m128 narrowPair(__m128d value) {
    const __m128d max = _mm_set1_pd(static_cast<double>(std::numeric_limits<float>::max()));
    const __m128d above = _mm_cmpgt_pd(value, max);
    const __m128d below = _mm_cmplt_pd(value, _mm_sub_pd(_mm_setzero_pd(), max));
    const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
    __m128d held = _mm_or_pd(_mm_andnot_pd(_mm_or_pd(above, below), value), _mm_and_pd(above, inf));
    held = _mm_or_pd(held, _mm_and_pd(below, _mm_sub_pd(_mm_setzero_pd(), inf)));
    return _mm_cvtpd_ps(held);
}

// HexCubeFloat's roundIndex of two floats (the low two lanes of `value`), into the low two int lanes:
// NaN as 0, plus a half of the value's sign in double, clamped to the rounding range, truncated.
[[gnu::always_inline]] inline __m128i roundPair(__m128 value) {
    const __m128d widened = _mm_cvtps_pd(value);
    const __m128d number = _mm_cmpeq_pd(widened, widened);
    const __m128d clean = _mm_and_pd(widened, number);
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d half = _mm_or_pd(_mm_and_pd(clean, signBit), _mm_set1_pd(0.5));
    const __m128d shifted = _mm_add_pd(clean, half);
    const __m128d limit = _mm_set1_pd(static_cast<double>(HexCubeFloat::kMaxRoundedIndex));
    const __m128d held = _mm_min_pd(_mm_max_pd(shifted, _mm_sub_pd(_mm_setzero_pd(), limit)), limit);
    return _mm_cvttpd_epi32(held);
}

// roundIndex of four floats.
[[gnu::always_inline]] inline __m128i roundQuad(__m128 value) {
    const __m128i low = roundPair(value);
    const __m128i high = roundPair(_mm_movehl_ps(value, value));
    return _mm_unpacklo_epi64(low, high);
}

// |float(rounded) - value|.
[[gnu::always_inline]] inline __m128 roundingError(__m128i rounded, __m128 value) {
    const __m128 diff = _mm_sub_ps(_mm_cvtepi32_ps(rounded), value);
    return _mm_andnot_ps(_mm_set1_ps(-0.0F), diff);
}

[[gnu::always_inline]] inline __m128i select(__m128i mask, __m128i whenSet, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(mask, whenSet), _mm_andnot_si128(mask, otherwise));
}
#endif

}  // namespace

void HexCubeExtensions::toHexCubeIndices(const double* xs, const double* ys, size_t count,
                                         const HexGridParams& params, int32_t* xIdx, int32_t* yIdx,
                                         int32_t* zIdx) {
    size_t i = 0;
#if defined(__SSE2__)
    // fractionalCube and HexCubeFloat::roundToCube, lane by lane: the same operations in the same order
    // and precision, so every lane holds what the scalar conversion gives.
    const __m128d ox = _mm_set1_pd(params.origin_.getX());
    const __m128d oy = _mm_set1_pd(params.origin_.getY());
    const __m128 k = _mm_set1_ps(params.step_);
    const __m128 cos1 = _mm_set1_ps(params.cos1_);
    const __m128 sin1 = _mm_set1_ps(params.sin1_);
    const __m128 cos2 = _mm_set1_ps(params.cos2_);
    const __m128 sin2 = _mm_set1_ps(params.sin2_);
    const __m128 cos3 = _mm_set1_ps(params.cos3_);
    const __m128 sin3 = _mm_set1_ps(params.sin3_);
    for (; i + 4 <= count; i += 4) {
        const __m128 dx = _mm_movelh_ps(narrowPair(_mm_sub_pd(_mm_loadu_pd(xs + i), ox)),
                                        narrowPair(_mm_sub_pd(_mm_loadu_pd(xs + i + 2), ox)));
        const __m128 dy = _mm_movelh_ps(narrowPair(_mm_sub_pd(_mm_loadu_pd(ys + i), oy)),
                                        narrowPair(_mm_sub_pd(_mm_loadu_pd(ys + i + 2), oy)));
        const __m128 fx = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, cos1), _mm_mul_ps(dy, sin1)), k);
        const __m128 fy = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, cos2), _mm_mul_ps(dy, sin2)), k);
        const __m128 fz = _mm_div_ps(_mm_add_ps(_mm_mul_ps(dx, cos3), _mm_mul_ps(dy, sin3)), k);
        const __m128i rx = roundQuad(fx);
        const __m128i ry = roundQuad(fy);
        const __m128i rz = roundQuad(fz);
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
    for (; i < count; ++i) {
        const HexCube cube = toHexCube(xs[i], ys[i], params);
        xIdx[i] = cube.getXIdx();
        yIdx[i] = cube.getYIdx();
        zIdx[i] = cube.getZIdx();
    }
}

std::shared_ptr<HexCube> HexCubeExtensions::toHexCubePtr(const IPoint& point, const HexGridParams& params) {
    return std::make_shared<HexCube>(toHexCube(point, params));
}

std::vector<HexCube> HexCubeExtensions::getNeighborDirections() {
    return {HexCube(1, 0, -1), HexCube(1, -1, 0), HexCube(0, -1, 1),
            HexCube(-1, 0, 1), HexCube(-1, 1, 0), HexCube(0, 1, -1)};
}

}  // namespace VelnoraCpp
