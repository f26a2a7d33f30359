#include "engine/map-data/models/general/RepeatedSum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VelnoraCpp {

namespace {

// `start` after `count` additions of `step`, each rounded, in a few operations per binade the sum passes
// through rather than one per addition; `record(firstK, baseK, base, increment)` is told of every single
// addition (increment 0) and of every run of equal additions done as one multiplication.
//
// Inside a binade [2^e, 2^(e+1)) the doubles are the multiples of one spacing u = 2^(e-52), so an
// addition whose operand and result lie well inside it (a spacing or more from its ends) moves the sum by
// `step` rounded to a multiple of u. That is the same multiple for every operand, except when `step` lies
// exactly halfway between two multiples: the tie then goes to the even multiple of u, so the first result
// in the binade is even and from it on every addition adds the same (even) multiple. Hence once two
// additions have stayed inside the binade, the next ones add the same amount until the sum nears the
// binade's end, and are done as one multiplication (exact: the result is a multiple of u in the binade).
// A sum that stops after fewer additions takes the same path up to there, so the value after any k
// additions is that of the piece holding k.
template <typename Record>
double followSum(double start, double step, int64_t count, Record record) {
    if (count <= 0) return start;
    if (!std::isfinite(start) || !std::isfinite(step)) {  // stays where it lands
        record(1, 1, start + step, 0.0);
        return start + step;
    }
    double x = start;
    int64_t k = 0;
    while (k < count) {
        const double before = x;
        x += step;
        ++k;
        record(k, k, x, 0.0);
        if (k == count || !std::isfinite(x)) break;
        if (!std::isnormal(x) || !std::isnormal(before) || std::signbit(x) != std::signbit(before)) continue;
        const int exponent = std::ilogb(x);
        // The top binade's end, 2^1024, is not a double; it is left to single additions.
        if (std::ilogb(before) != exponent || exponent >= std::numeric_limits<double>::max_exponent - 1) {
            continue;
        }
        const double spacing = std::ldexp(1.0, exponent - std::numeric_limits<double>::digits + 1);
        const double low = std::ldexp(1.0, exponent) + spacing;
        const double high = std::ldexp(1.0, exponent + 1) - spacing;
        const double next = x + step;
        const auto inside = [low, high](double value) {
            const double magnitude = std::fabs(value);
            return magnitude >= low && magnitude <= high;
        };
        if (!inside(before) || !inside(x) || !inside(next)) continue;
        const double increment = next - x;  // exact: both lie in one binade
        if (increment == 0.0) return x;     // the step is lost in rounding for good
        const bool outward = (increment > 0.0) == (x > 0.0);
        const double room = outward ? high - std::fabs(x) : std::fabs(x) - low;  // exact, a multiple of u
        const auto roomUnits = static_cast<int64_t>(room / spacing);
        const auto incrementUnits = static_cast<int64_t>(std::fabs(increment) / spacing);
        const int64_t jump = std::min(count - k, roomUnits / incrementUnits);
        if (jump > 0) record(k + 1, k, x, increment);
        x += static_cast<double>(jump) * increment;
        k += jump;
    }
    return x;
}

}  // namespace

RepeatedSum::RepeatedSum(double start, double step, int64_t count)
    : step_(step), count_(std::max<int64_t>(count, 0)) {
    pieces_.push_back(Piece{0, 0, start, 0.0});
    followSum(start, step, count, [this](int64_t firstK, int64_t baseK, double base, double increment) {
        pieces_.push_back(Piece{firstK, baseK, base, increment});
    });
}

double RepeatedSum::sum(double start, double step, int64_t count) {
    return followSum(start, step, count, [](int64_t, int64_t, double, double) {});
}

double RepeatedSum::at(int64_t k) const {
    k = std::clamp<int64_t>(k, 0, count_);
    const auto after =
        std::upper_bound(pieces_.begin(), pieces_.end(), k,
                         [](int64_t value, const Piece& piece) { return value < piece.firstK; });
    const Piece& piece = *(after - 1);
    if (k == piece.baseK || piece.increment == 0.0) return piece.base;
    return piece.base + static_cast<double>(k - piece.baseK) * piece.increment;
}

}  // namespace VelnoraCpp
