// The long walk of floor detection end to end (see FloorDetectionWalks.h): ten minutes up and down the
// ground-floor corridor, with and without the barometer, at 50 Hz motion. Each walk is a test of its own
// and takes minutes under the sanitizers, so this target has a longer time limit and stays out of the
// thread-sanitizer run (the climbs' target covers the same threads there).

#include <gtest/gtest.h>

#include "tests/engine/data-fusion/floor-detection/endtoend/FloorDetectionWalks.h"

namespace VelnoraCpp::FloorDetectionWalks {
namespace {

// The floor never changes and no zone change is asked for.
class TenMinutesOnOneFloorTest : public FloorDetectionWalkTest {};

TEST_P(TenMinutesOnOneFloorTest, NeverChangeTheFloor) {
    const WalkCase& c = GetParam();
    const RunResult r = run(c);
    report(c, r);
    expectFloors(c, r);
    EXPECT_EQ(r.zoneChangeConfirmations, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, TenMinutesOnOneFloorTest,
    testing::Values(WalkCase{"with barometer 50 Hz", tenMinutes, 50.0, 25.0, {StandardVenue::kB1Floor0}},
                    WalkCase{"without barometer 50 Hz", tenMinutes, 50.0, 0.0, {StandardVenue::kB1Floor0}}),
    caseName);

}  // namespace
}  // namespace VelnoraCpp::FloorDetectionWalks
