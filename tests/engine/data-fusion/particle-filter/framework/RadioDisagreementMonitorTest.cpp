/*
 * Replays short sequences of fingerprints against an estimate fixed at the origin and checks at
 * which of them RadioDisagreementMonitor calls for a reset. The table test sends its rows through
 * resetsOf, which feeds one monitor in time order and collects the indices that triggered, while
 * the second test calls the monitor directly to check clear(). The monitor carries its run of far
 * fingerprints from call to call, so the order of the observations is part of each case.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/RadioDisagreementMonitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace VelnoraCpp {
namespace {

// One fingerprint against an estimate at the origin: its position (metres, map scale 1), its accuracy and
// the seconds since the walk's start.
struct Fingerprint {
    double x;
    double y;
    double accuracy_m;
    double time_s;
};

// The fingerprints at which the monitor calls for a reset, by their index in `fingerprints`.
std::vector<size_t> resetsOf(const std::vector<Fingerprint>& fingerprints, double mapToMetres = 1.0) {
    // A new monitor for each call, so a run left unfinished by one row of the table cannot count
    // towards the next.
    RadioDisagreementMonitor monitor;
    std::vector<size_t> resets;
    for (size_t i = 0; i < fingerprints.size(); ++i) {
        const Fingerprint& f = fingerprints[i];
        // The table gives seconds and the monitor is fed milliseconds: 3 becomes 3000.
        if (monitor.observe(f.x, f.y, f.accuracy_m, 0.0, 0.0, mapToMetres, f.time_s * 1000.0)) resets.push_back(i);
    }
    return resets;
}

TEST(RadioDisagreementMonitorTest, FourFarFingerprintsThatAgreeOnOnePlaceCallForAReset) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<Fingerprint> fingerprints;
        // Scales map units before the distance is judged: at 0.5, a position 30 units away is only
        // 15 m off, nearer than the 19 m that already fails to count.
        double mapToMetres;
        // Zero-based, so {3} means the fourth fingerprint triggered. In {3, 7} the reset at 3 uses
        // up the run and four more are needed.
        std::vector<size_t> resets;
    } cases[] = {
        {"four scans 40 m away, walking along", {{40, 0, 10, 0}, {42, 0, 10, 3}, {44, 1, 10, 6}, {46, 1, 10, 9}}, 1.0,
         {3}},
        {"three are not enough", {{40, 0, 10, 0}, {42, 0, 10, 3}, {44, 1, 10, 6}}, 1.0, {}},
        {"the count starts afresh after a reset",
         {{40, 0, 10, 0}, {40, 0, 10, 3}, {40, 0, 10, 6}, {40, 0, 10, 9}, {40, 0, 10, 12}, {40, 0, 10, 15},
          {40, 0, 10, 18}, {40, 0, 10, 21}},
         1.0, {3, 7}},
        {"a scan near the estimate ends the run", {{40, 0, 10, 0}, {42, 0, 10, 3}, {5, 0, 10, 6}, {44, 0, 10, 9}},
         1.0, {}},
        {"19 m is not far enough", {{19, 0, 10, 0}, {19, 0, 10, 3}, {19, 0, 10, 6}, {19, 0, 10, 9}}, 1.0, {}},
        {"an imprecise fingerprint must lie beyond 1.5 times its accuracy",
         {{25, 0, 20, 0}, {25, 0, 20, 3}, {25, 0, 20, 6}, {25, 0, 20, 9}}, 1.0, {}},
        {"fingerprints less precise than 30 m prove nothing",
         {{80, 0, 31, 0}, {80, 0, 31, 3}, {80, 0, 31, 6}, {80, 0, 31, 9}}, 1.0, {}},
        {"scattered far fingerprints are noise, not a place",
         {{40, 0, 10, 0}, {0, 40, 10, 3}, {-40, 0, 10, 6}, {0, -40, 10, 9}}, 1.0, {}},
        {"a scattered one starts a new run", {{40, 0, 10, 0}, {0, 40, 10, 3}, {0, 41, 10, 6}, {0, 42, 10, 9},
                                             {0, 43, 10, 12}},
         1.0, {4}},
        {"a longer gap allows a longer walk", {{40, 0, 10, 0}, {40, 20, 10, 10}, {40, 40, 10, 20}, {40, 60, 10, 30}},
         1.0, {3}},
        {"map units are turned into metres", {{30, 0, 10, 0}, {30, 0, 10, 3}, {30, 0, 10, 6}, {30, 0, 10, 9}}, 0.5,
         {}},
        {"a position or accuracy that is not a number counts as agreement",
         {{40, 0, 10, 0}, {kNaN, 0, 10, 3}, {40, 0, kNaN, 6}, {40, 0, 10, 9}, {40, 0, 10, 12}}, 1.0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(resetsOf(c.fingerprints, c.mapToMetres), c.resets);
    }
}

TEST(RadioDisagreementMonitorTest, ClearingForgetsTheRun) {
    RadioDisagreementMonitor monitor;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(monitor.observe(40, 0, 10, 0, 0, 1.0, i * 3000.0));
    monitor.clear();
    // Without clear() this would be the fourth far fingerprint at the same place, 3 s after the
    // third, and would call for a reset.
    EXPECT_FALSE(monitor.observe(40, 0, 10, 0, 0, 1.0, 9000.0));
}

}  // namespace
}  // namespace VelnoraCpp
