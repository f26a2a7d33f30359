#pragma once

#include <cstddef>

namespace VelnoraCpp {

// e^x of single-precision values, many at a time. The log-domain normalisations of the particle filter
// take a few thousand exponentials per cycle; computed eight at a time in double-precision lanes they
// take about half the time of one library call each.
//
// The evaluation is the one the C library's expf uses on hardware with fused multiply-add: x·32/ln 2
// split into an integer k and a remainder r in [-1/2, 1/2], 2^(k/32) from a 32-entry table with k's
// upper bits added to its exponent, and 2^(r/32) from a cubic, every step in double precision and each
// multiply-add fused, then one rounding to float. Its results are therefore the same bits as std::exp
// there, and the same on every platform (std::fma is exact everywhere). Arguments of magnitude 88 or
// more, infinities and NaN are handed to std::exp, which rounds overflow and underflow its own way.
class ExpBatch {
  public:
    ExpBatch() = delete;

    // e^x, one value.
    static float of(float x);

    // Replaces each of `values[0, count)` by its exponential: the same results as of() for each.
    static void inPlace(float* values, std::size_t count);

    // inPlace() without the vector path: what another processor computes (for tests).
    static void inPlacePortable(float* values, std::size_t count);
};

}  // namespace VelnoraCpp
