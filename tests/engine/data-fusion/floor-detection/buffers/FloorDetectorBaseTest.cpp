/*
 * Pins down the fixed lookups of the floor detector and its helpers, together with the starting
 * state of an evidence report. Most tests walk a local table of cases and open a SCOPED_TRACE per
 * row, so a failure names the row that caused it. The lookups are called as static members, so no
 * detector is constructed. Only the short-name test needs map data, which a scoped object
 * provides.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/LocationStateUpdateEvent.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

// Uses find so that a missing source yields the caller's marker instead of looking like a stored
// 0: NONE has a real weight of 0, while INDOOR_TO_OUTDOOR has no entry.
float entryOr(const DataSourceWeightMap& map, DataSources source, float absent) {
    const auto it = map.find(source);
    return it == map.end() ? absent : it->second;
}

TEST(FloorDetectorBaseTest, SourceWeightsAndInitialisationPrioritiesAreTheFixedTables) {
    const struct {
        DataSources source;
        float weight;  // -100: no entry
        // -100 marks a missing entry here too, whereas -1 is a stored priority, as for NONE.
        float priority;
    } cases[] = {
        {NONE, 0, -1},
        {BAROMETER, 30, 8},
        {BEACON_PROXIMITY, 2, 5},
        {BLE_AD_HOC_CLOSE_RANGE, 4, 4},
        {BLE_AD_HOC_FAR_RANGE, 0, 1},
        {BLE_RSS_DATA, 1, -1},
        {BLE_RSS_POSITIONS, 4, 6},
        {BUILDING_TO_BUILDING, 10, 7},
        {INDOOR_TO_OUTDOOR, -100, -100},
        {OUTDOOR_TO_INDOOR, 10, 7},
        {GPS, 1, 0},
        {USER_INPUT, 10, 10},
        {USER_INPUT_INIT_NOT_RELIABLE, -100, 1},
        {WIFI_CONNECTIVITY, 2, 1},
        {WIFI_RSS_POSITIONS, 5, 7},
        {WIFI_RSS_DATA, 2, -1},
        {IMDF_WIFI_POSITION, 9, 7},
    };
    const DataSourceWeightMap& weights = FloorDetector::getWeights();
    const DataSourceWeightMap& priorities = FloorDetector::getInitializationPriority();
    // The sizes catch entries for sources outside the table, which the loop could not see. Of 17
    // rows, two lack a weight (17 - 2 = 15) and one lacks a priority (17 - 1 = 16), so a new
    // source needs both a row and new counts.
    EXPECT_EQ(weights.size(), 15u);
    EXPECT_EQ(priorities.size(), 16u);
    for (const auto& c : cases) {
        SCOPED_TRACE(DetectorUtils::debugDataSources(c.source));
        // Exact float comparison works because the table holds only small whole numbers.
        EXPECT_EQ(entryOr(weights, c.source, -100), c.weight);
        EXPECT_EQ(entryOr(priorities, c.source, -100), c.priority);
    }
    EXPECT_EQ(&FloorDetector::getWeights(), &weights);  // built once, shared by every detector
}

TEST(FloorDetectorBaseTest, AnInitialisationSourceOutranksOnlyAStrictlyLowerOneUnlessEqualIsAllowed) {
    const struct {
        DataSources current;
        DataSources candidate;
        bool allowEqual;
        bool expected;
    } cases[] = {
        {WIFI_RSS_POSITIONS, IMDF_WIFI_POSITION, false, false},  // 7 against 7
        {WIFI_RSS_POSITIONS, IMDF_WIFI_POSITION, true, true},
        {NONE, BLE_RSS_DATA, false, false},  // -1 against -1
        {NONE, GPS, false, true},
        {INDOOR_TO_OUTDOOR, GPS, false, true},  // no entry counts as -1
        {WIFI_RSS_DATA, GPS, false, true},
        {BEACON_PROXIMITY, GPS, false, false},
        {BAROMETER, USER_INPUT, false, true},
        {USER_INPUT, USER_INPUT, false, false},
        {USER_INPUT, USER_INPUT, true, true},
        {USER_INPUT, BAROMETER, true, false},
        {INDOOR_TO_OUTDOOR, INDOOR_TO_OUTDOOR, false, false},
        {static_cast<DataSources>(-3), NONE, true, true},  // an unknown value ranks -1 as well
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DetectorUtils::debugDataSources(c.current) + " vs " +
                     DetectorUtils::debugDataSources(c.candidate) + (c.allowEqual ? " (equal allowed)" : ""));
        // Argument order matters: the current source comes first, the candidate second. GPS (0)
        // replaces WIFI_RSS_DATA (-1) but not BEACON_PROXIMITY (5). Allowing equality changes ties
        // only, so BAROMETER (8) still loses to USER_INPUT (10).
        EXPECT_EQ(FloorDetector::checkInitPriority(c.current, c.candidate, c.allowEqual), c.expected);
    }
}

TEST(FloorDetectorBaseTest, TransitionTypesMapToFloorChangeTypes) {
    const struct {
        // Types without a kind of their own, here 50, 0 and -1, fall back to STABILIZED.
        int32_t transitionType;
        FloorChangeType expected;
        const char* name;
    } cases[] = {
        {20, FloorChangeType::STAIRS, "STAIRS"},         {30, FloorChangeType::ESCALATOR, "ESCALATOR"},
        {40, FloorChangeType::ELEVATOR, "ELEVATOR"},     {100, FloorChangeType::RAMP, "RAMP"},
        {50, FloorChangeType::STABILIZED, "STABILIZED"}, {0, FloorChangeType::STABILIZED, "STABILIZED"},
        {-1, FloorChangeType::STABILIZED, "STABILIZED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transitionType);
        EXPECT_EQ(FloorDetector::getFloorChangeType(c.transitionType), c.expected);
        // Names the expected kind, not the returned one, so a wrong mapping does not also fail
        // this check.
        EXPECT_EQ(FloorDetector::debugFloorChangeType(c.expected), c.name);
    }
    EXPECT_EQ(FloorDetector::debugFloorChangeDirection(-1), "DOWN");
    EXPECT_EQ(FloorDetector::debugFloorChangeDirection(1), "UP");
    EXPECT_EQ(FloorDetector::debugFloorChangeDirection(0), "NO_CHANGE");
    // Only exactly 1 means up; a larger positive value is not read by its sign.
    EXPECT_EQ(FloorDetector::debugFloorChangeDirection(2), "NO_CHANGE");
}

TEST(FloorDetectorBaseTest, FloorShortNamesComeFromThePropertyDescriptionElseTheId) {
    TestSupport::ScopedMapData mapData;
    // Must run before the venue is installed, since afterwards floor 10 is called "G".
    EXPECT_EQ(FloorDetector::getFloorShortName(10), "10");  // nothing loaded yet
    // Stops the test on failure, because the names below depend on this description.
    ASSERT_NE(TestSupport::installVenueDescription(*TestSupport::standardVenue()), nullptr);
    const struct {
        // Short names are not unique: 11 and 21 both give "L1". Ids without a name, even negative
        // ones, come back as decimal text.
        int32_t floorId;
        const char* name;
    } cases[] = {{10, "G"}, {11, "L1"}, {12, "L2"}, {21, "L1"}, {13, "13"}, {-1, "-1"}, {999999, "999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.floorId);
        EXPECT_EQ(FloorDetector::getFloorShortName(c.floorId), c.name);
    }
}

TEST(FloorDetectorBaseTest, DataSourcesDisplayNames) {
    const struct {
        // Held as a plain integer so that rows can go outside the named sources, as 17 and -1 do.
        int32_t value;
        const char* name;
    } cases[] = {
        {0, "NONE"},        {7, "Building-to-Building"}, {8, "Indoor-to-Outdoor"}, {9, "Outdoor-to-Indoor"},
        {11, "USER_INPUT"}, {16, "IMDF_WIFI_POSITION"},  {17, "UNKNOWN"},          {-1, "UNKNOWN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DetectorUtils::debugDataSources(static_cast<DataSources>(c.value)), c.name);
    }
}

TEST(FloorDetectorBaseTest, AnEvidenceReportStartsWithoutEstimates) {
    LocationStateUpdateEvent event(GPS, 1234.5);
    EXPECT_EQ(event.dataSource, GPS);
    EXPECT_EQ(event.timestamp, 1234.5);
    EXPECT_TRUE(event.estimates.empty());
    event.estimates.emplace_back(7, Prob(0.25));
    // Copied after the estimate is added, so the checks below show that estimates travel with the
    // copy.
    const LocationStateUpdateEvent copy = event;
    // Guards the indexing that follows: an empty list ends the test here.
    ASSERT_EQ(copy.estimates.size(), 1u);
    EXPECT_EQ(copy.estimates[0].id, 7);
    // 0.25 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(copy.estimates[0].prob.get(), 0.25);
}

}  // namespace
}  // namespace VelnoraCpp
