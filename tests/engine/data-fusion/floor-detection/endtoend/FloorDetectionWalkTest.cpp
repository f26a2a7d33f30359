// The climbs of floor detection end to end (see FloorDetectionWalks.h): up the stairs and up two storeys
// in the elevator, with the barometer at 100 Hz and 50 Hz motion, and without it from radio alone.

#include <gtest/gtest.h>

#include "tests/engine/data-fusion/floor-detection/endtoend/FloorDetectionWalks.h"

namespace VelnoraCpp::FloorDetectionWalks {
namespace {

// With the barometer: the controller starts on floor 0 and changes floor exactly once, to the floor
// reached, no earlier than the climb's start and within 10 s of arriving there.
class ClimbWithBarometerTest : public FloorDetectionWalkTest {};

TEST_P(ClimbWithBarometerTest, ChangesTheFloorOnceWithinTenSecondsOfArriving) {
    const WalkCase& c = GetParam();
    const RunResult r = run(c);
    report(c, r);
    expectFloors(c, r);
}

INSTANTIATE_TEST_SUITE_P(Walks, ClimbWithBarometerTest,
                         testing::Values(WalkCase{"stairs 100 Hz",
                                                  stairsUpThroughTheStairwell,
                                                  100.0,
                                                  25.0,
                                                  {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1}},
                                         WalkCase{"stairs 50 Hz",
                                                  stairsUpThroughTheStairwell,
                                                  50.0,
                                                  25.0,
                                                  {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1}},
                                         WalkCase{"elevator 100 Hz",
                                                  elevatorRide,
                                                  100.0,
                                                  25.0,
                                                  {StandardVenue::kB1Floor0, StandardVenue::kB1Floor2}},
                                         WalkCase{"elevator 50 Hz",
                                                  elevatorRide,
                                                  50.0,
                                                  25.0,
                                                  {StandardVenue::kB1Floor0, StandardVenue::kB1Floor2}}),
                         caseName);

// Without a barometer the floor comes from radio alone (fingerprint positions and the smoothed scans'
// floor densities): the controller ends on the floor reached after one change. No time is asked for:
// radio needs several scans to outweigh the floor left.
class ClimbWithoutBarometerTest : public FloorDetectionWalkTest {};

TEST_P(ClimbWithoutBarometerTest, IsFoundFromRadioWithOneChange) {
    const WalkCase& c = GetParam();
    const RunResult r = run(c);
    report(c, r);
    EXPECT_EQ(floorsText(r.floors), floorsText(c.floors));
}

INSTANTIATE_TEST_SUITE_P(Walks, ClimbWithoutBarometerTest,
                         testing::Values(WalkCase{"stairs without barometer 100 Hz",
                                                  stairsUpThroughTheStairwell,
                                                  100.0,
                                                  0.0,
                                                  {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1}},
                                         WalkCase{"elevator without barometer 50 Hz",
                                                  elevatorRide,
                                                  50.0,
                                                  0.0,
                                                  {StandardVenue::kB1Floor0, StandardVenue::kB1Floor2}}),
                         caseName);

}  // namespace
}  // namespace VelnoraCpp::FloorDetectionWalks
