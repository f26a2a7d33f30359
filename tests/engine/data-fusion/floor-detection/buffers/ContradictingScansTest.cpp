/*
 * Checks, scan by scan, when a run of scans that contradict the decided floor names a replacement.
 * A table of cases feeds floor and scan pairs in order to one stateful detector and compares the
 * whole list of returned values; a second test covers clearing the run midway.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/data-fusion/positioning-indoor/floor-detection/ContradictingScans.h"

namespace VelnoraCpp {
namespace {

using Scan = std::vector<LocationStateEstimate>;

// Keeps the given order and neither sorts nor normalises, so shares need not add up to 1; an empty
// list gives a scan without estimates.
Scan scan(std::initializer_list<std::pair<int32_t, double>> floors) {
    Scan result;
    for (const auto& [floorId, prob] : floors) result.emplace_back(floorId, Prob(prob));
    return result;
}

// Each case feeds its scans one by one, each judged against its decided floor, and expects what each
// scan returns: the named floor when it completes a run of three, else -1.
TEST(ContradictingScansTest, ThreeScansInARowThatContradictTheFloorAndAgreeNameTheirFloor) {
    const Scan names2 = scan({{2, 1.0}});
    // Floor 1 has 0.02, below the 0.03 limit, so this still counts towards floor 2 although 2
    // leads with only 0.6.
    const Scan names2Weakly = scan({{2, 0.6}, {3, 0.38}, {1, 0.02}});
    const Scan names3 = scan({{3, 0.97}, {1, 0.02}});
    // Floor 2 leads clearly, yet floor 1's 0.1 is above the limit and so the run ends.
    const Scan supports1 = scan({{2, 0.9}, {1, 0.1}});
    const Scan gives1TheThreshold = scan({{2, 0.97}, {1, 0.03}});
    const struct {
        std::string name;
        std::vector<std::pair<int32_t, Scan>> steps;  // (decided floor, scan)
        std::vector<int32_t> expected;
    } cases[] = {
        {"three agreeing scans", {{1, names2}, {1, names2Weakly}, {1, names2}}, {-1, -1, 2}},
        {"a run starts anew after it named a floor",
         {{1, names2}, {1, names2}, {1, names2}, {1, names2}, {1, names2}, {1, names2}},
         {-1, -1, 2, -1, -1, 2}},
        {"a scan naming another floor restarts the run",
         {{1, names2}, {1, names2}, {1, names3}, {1, names3}, {1, names3}},
         {-1, -1, -1, -1, 3}},
        {"a scan that gives the floor its share ends the run",
         {{1, names2}, {1, names2}, {1, supports1}, {1, names2}, {1, names2}, {1, names2}},
         {-1, -1, -1, -1, -1, 2}},
        {"the threshold itself is no contradiction",
         {{1, names2}, {1, gives1TheThreshold}, {1, names2}, {1, names2}},
         {-1, -1, -1, -1}},
        {"a scan naming the decided floor ends the run",
         {{1, names2}, {1, names2}, {1, scan({{1, 1.0}})}, {1, names2}},
         {-1, -1, -1, -1}},
        {"a scan without a floor above 0 ends the run",
         {{1, names2}, {1, names2}, {1, scan({{2, 0.0}})}, {1, scan({})}, {1, names2}},
         {-1, -1, -1, -1, -1}},
        {"another decided floor ends the run",
         {{1, names2}, {1, names2}, {3, names2}, {3, names2}},
         {-1, -1, -1, -1}},
        {"no decided floor gives nothing up", {{-1, names2}, {-1, names2}, {-1, names2}}, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        // A fresh detector for each case, since a run left over from the previous case would shift
        // the results.
        ContradictingScans run(0.03f);
        std::vector<int32_t> got;
        for (const auto& [decided, s] : c.steps) got.push_back(run.observe(decided, s));
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(ContradictingScansTest, ClearForgetsTheRun) {
    ContradictingScans run(0.03f);
    const Scan names2 = scan({{2, 1.0}});
    run.observe(1, names2);
    run.observe(1, names2);
    EXPECT_EQ(run.length(), 2);
    // Two scans are already counted, so without this call the next one would complete the run and
    // return 2.
    run.clear();
    EXPECT_EQ(run.length(), 0);
    EXPECT_EQ(run.observe(1, names2), -1);
    EXPECT_EQ(run.observe(1, names2), -1);
    EXPECT_EQ(run.observe(1, names2), 2);
}

}  // namespace
}  // namespace VelnoraCpp
