#include "engine/map-data/models/general/RepeatedSum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace VelnoraCpp {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// The sums the way densify adds them up: one rounded addition after the other.
std::vector<double> addedOneByOne(double start, double step, int64_t count) {
    std::vector<double> sums{start};
    double x = start;
    for (int64_t k = 1; k <= count; ++k) {
        x += step;
        sums.push_back(x);
    }
    return sums;
}

// Equal as doubles bit for bit (so +0 and -0 differ), or both not a number.
bool same(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

struct SumCase {
    std::string name;
    double start;
    double step;
    int64_t count;
};

// Every sum k = 0 .. count looked up in the pieces, and the one-off sum, must be the double that adding
// one step at a time gives: the walk near the grid and the cell tests find densify's points this way.
TEST(RepeatedSumTest, EverySumIsTheOneAddingStepByStepGives) {
    const double k2To50 = 1125899906842624.0;
    std::vector<SumCase> cases = {
        {"no additions", 3.5, 1.0, 0},
        {"small steps near 0", 100.0, 5.0, 2000},
        {"across 0 upwards", -1234.5, 0.3, 10000},
        {"across 0 downwards", 77.0, -0.0137, 10000},
        {"through many binades from 0", 0.0, 1.0 / 3.0, 100000},
        {"far from 0, most additions round", 1e15, 0.3, 50000},
        {"ties within one binade", 1e15 - 2000.0, 40.5 * 0.125, 3000},
        {"ties from a binade's start on", k2To50 - 1000.0, 20.5 * 0.25, 3000},
        {"binade's end downwards", k2To50 + 600.0, -0.375, 5000},
        {"step lost in rounding", 1e20, 1.0, 1000},
        {"huge coordinates", 1e300, -3e290, 5000},
        {"overflow to infinity", kMax / 2, kMax / 1000, 2000},
        {"infinite start", kInf, 1.0, 10},
        {"tiny step", 0.0, 1e-310, 300},
    };
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-20, 40);
    for (int i = 0; i < 60; ++i) {
        const double scale = std::ldexp(1.0, exponent(random));
        cases.push_back(SumCase{"random " + std::to_string(i), unit(random) * scale * 1e3,
                                unit(random) * scale / 7.0, 1 + static_cast<int64_t>(random() % 20000)});
    }
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> expected = addedOneByOne(c.start, c.step, c.count);
        const RepeatedSum sums(c.start, c.step, c.count);
        EXPECT_EQ(sums.count(), c.count);
        int mismatches = 0;
        for (int64_t k = 0; k <= c.count && mismatches < 3; ++k) {
            if (!same(sums.at(k), expected[static_cast<size_t>(k)])) {
                ++mismatches;
                ADD_FAILURE() << "k " << k << ": " << sums.at(k) << " instead of " << expected[k];
            }
        }
        for (const int64_t k : {int64_t{0}, std::min<int64_t>(1, c.count), c.count / 2, c.count}) {
            EXPECT_TRUE(same(RepeatedSum::sum(c.start, c.step, k), expected[static_cast<size_t>(k)])) << k;
        }
        // Outside [0, count] the lookup keeps to its ends.
        EXPECT_TRUE(same(sums.at(-5), c.start));
        EXPECT_TRUE(same(sums.at(c.count + 5), expected.back()));
    }
}

}  // namespace
}  // namespace VelnoraCpp
