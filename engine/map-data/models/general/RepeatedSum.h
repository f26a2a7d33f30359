#pragma once

#include <cstdint>
#include <vector>

namespace VelnoraCpp {

// The sums of a densified coordinate: `start` after k additions of `step`, each rounded, for k = 0 ..
// count, as the loop `x += step` computes them (so densify places its points). The constructor follows
// the sum once, in a few operations per binade it passes through, and records where the added amount
// stays the same; any k is then looked up in a binary search over those pieces, with the very operations
// that sum(start, step, k) would do, so that both give the same double.
//
// A value type; copies are independent and any number of threads may read one.
class RepeatedSum {
  public:
    // The sums for k = 0 .. count (none beyond the start for a count below 1).
    RepeatedSum(double start, double step, int64_t count);

    // `start` after `count` additions of `step` (start itself for a count below 1), without recording.
    static double sum(double start, double step, int64_t count);

    // The sum after k additions, k clamped to [0, count].
    double at(int64_t k) const;
    double step() const { return step_; }
    int64_t count() const { return count_; }

  private:
    // The sums from `firstK` up to the next piece's: base + (k - baseK) * increment, or base alone for
    // k == baseK or an increment of 0.
    struct Piece {
        int64_t firstK;
        int64_t baseK;
        double base;
        double increment;
    };

    std::vector<Piece> pieces_;
    double step_;
    int64_t count_;
};

}  // namespace VelnoraCpp
