#include "engine/utils/math/ExpBatch.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELNORA_EXP_AVX2 1
#endif

namespace VelnoraCpp {

namespace {

// 2^(i/32) for i in [0, 32), each as its double's bits less i << 47: adding k << 47 for any k with
// k mod 32 = i then gives 2^(k/32) in one integer add, k's upper bits landing in the exponent.
alignas(32) constexpr uint64_t kTable[32] = {
    0x3ff0000000000000ULL, 0x3fefd9b0d3158574ULL, 0x3fefb5586cf9890fULL, 0x3fef9301d0125b51ULL,
    0x3fef72b83c7d517bULL, 0x3fef54873168b9aaULL, 0x3fef387a6e756238ULL, 0x3fef1e9df51fdee1ULL,
    0x3fef06fe0a31b715ULL, 0x3feef1a7373aa9cbULL, 0x3feedea64c123422ULL, 0x3feece086061892dULL,
    0x3feebfdad5362a27ULL, 0x3feeb42b569d4f82ULL, 0x3feeab07dd485429ULL, 0x3feea47eb03a5585ULL,
    0x3feea09e667f3bcdULL, 0x3fee9f75e8ec5f74ULL, 0x3feea11473eb0187ULL, 0x3feea589994cce13ULL,
    0x3feeace5422aa0dbULL, 0x3feeb737b0cdc5e5ULL, 0x3feec49182a3f090ULL, 0x3feed503b23e255dULL,
    0x3feee89f995ad3adULL, 0x3feeff76f2fb5e47ULL, 0x3fef199bdd85529cULL, 0x3fef3720dcef9069ULL,
    0x3fef5818dcfba487ULL, 0x3fef7c97337b9b5fULL, 0x3fefa4afa2a490daULL, 0x3fefd0765b6e4540ULL,
};

constexpr double kScaledInvLn2 = 0x1.71547652b82fep+5;  // 32 / ln 2
// Added and taken away again, it rounds a double of magnitude below 2^51 to an integer (ties to even),
// and leaves that integer in the low bits of the sum's representation.
constexpr double kRoundShift = 0x1.8p+52;
// 2^(r/32) ≈ 1 + kC2·r + kC1·r² + kC0·r³ for r in [-1/2, 1/2].
constexpr double kC0 = 0x1.c6af84b912394p-20;
constexpr double kC1 = 0x1.ebfce50fac4f3p-13;
constexpr double kC2 = 0x1.62e42ff0c52d6p-6;

// The top 12 bits of |x| at which arguments leave the table path: |x| >= 88, infinities and NaN.
constexpr uint32_t kFirstLargeTop = 0x42b;

bool isLarge(float x) { return ((std::bit_cast<uint32_t>(x) >> 20) & 0x7ffU) >= kFirstLargeTop; }

float tablePath(float x) {
    const double xd = x;
    double kd = std::fma(kScaledInvLn2, xd, kRoundShift);
    const uint64_t ki = std::bit_cast<uint64_t>(kd);
    kd -= kRoundShift;
    const double r = std::fma(kScaledInvLn2, xd, -kd);
    const double s = std::bit_cast<double>(kTable[ki % 32] + (ki << 47));
    const double z = std::fma(r, kC0, kC1);
    const double r2 = r * r;
    double y = std::fma(r, kC2, 1.0);
    y = std::fma(z, r2, y);
    return static_cast<float>(y * s);
}

#if defined(VELNORA_EXP_AVX2)
#define VELNORA_EXP_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

// The exponentials of four values already known to be below the large ones.
VELNORA_EXP_INLINE __m128 fourOnTablePath(__m128 x) {
    const __m256d xd = _mm256_cvtps_pd(x);
    const __m256d scale = _mm256_set1_pd(kScaledInvLn2);
    const __m256d shift = _mm256_set1_pd(kRoundShift);
    __m256d kd = _mm256_fmadd_pd(scale, xd, shift);
    const __m256i ki = _mm256_castpd_si256(kd);
    kd = _mm256_sub_pd(kd, shift);
    const __m256d r = _mm256_fmsub_pd(scale, xd, kd);
    const __m256i index = _mm256_and_si256(ki, _mm256_set1_epi64x(31));
    const __m256i entry = _mm256_i64gather_epi64(reinterpret_cast<const long long*>(kTable), index, 8);
    const __m256d s = _mm256_castsi256_pd(_mm256_add_epi64(entry, _mm256_slli_epi64(ki, 47)));
    const __m256d z = _mm256_fmadd_pd(r, _mm256_set1_pd(kC0), _mm256_set1_pd(kC1));
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d y = _mm256_fmadd_pd(r, _mm256_set1_pd(kC2), _mm256_set1_pd(1.0));
    y = _mm256_fmadd_pd(z, r2, y);
    return _mm256_cvtpd_ps(_mm256_mul_pd(y, s));
}

// Whether any of eight values is large.
VELNORA_EXP_INLINE bool anyLarge(__m256 x) {
    const __m256i top = _mm256_and_si256(_mm256_srli_epi32(_mm256_castps_si256(x), 20), _mm256_set1_epi32(0x7ff));
    const __m256i large =
        _mm256_cmpgt_epi32(top, _mm256_set1_epi32(static_cast<int32_t>(kFirstLargeTop) - 1));
    return _mm256_movemask_epi8(large) != 0;
}

// The values of [0, returned) replaced, eight at a time; a block holding a large value one by one.
__attribute__((target("avx2,fma"))) std::size_t inPlaceAvx2(float* values, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 x = _mm256_loadu_ps(values + i);
        if (anyLarge(x)) {
            for (std::size_t j = i; j < i + 8; ++j) values[j] = ExpBatch::of(values[j]);
            continue;
        }
        const __m128 low = fourOnTablePath(_mm256_castps256_ps128(x));
        const __m128 high = fourOnTablePath(_mm256_extractf128_ps(x, 1));
        _mm_storeu_ps(values + i, low);
        _mm_storeu_ps(values + i + 4, high);
    }
    return i;
}
#endif

}  // namespace

float ExpBatch::of(float x) { return isLarge(x) ? std::exp(x) : tablePath(x); }

void ExpBatch::inPlace(float* values, std::size_t count) {
    std::size_t done = 0;
#if defined(VELNORA_EXP_AVX2)
    static const bool vector = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (vector) done = inPlaceAvx2(values, count);
#endif
    for (std::size_t i = done; i < count; ++i) values[i] = of(values[i]);
}

void ExpBatch::inPlacePortable(float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) values[i] = of(values[i]);
}

}  // namespace VelnoraCpp
