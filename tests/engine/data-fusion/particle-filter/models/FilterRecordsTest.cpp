/*
 * Checks the small records that a particle filter hands between its stages: initialisation events,
 * fused position estimates, per-particle state rows, the algorithm service's zone, and fresh
 * observations and predictions. The tests build each record directly and read it back, so they pin
 * constructor argument order, copying, null defaults and the two accuracy calculations. Map scale
 * lives in static fields of Current; the fixture resets it around each test, and the accuracy
 * tests run at scales 1 and 1.25. Accuracies are stated in real metres while coordinates are in
 * map metres, so the tests must set the scale before they build a point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/PositionWeight.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/IAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/PFStateData.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleObservation.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticlePrediction.h"

namespace VelnoraCpp {
namespace {

// Runs with a map scale other than 1 where it says so, so that a slip between map and real metres shows.
class FilterRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override { Current::resetForTesting(); }
    void TearDown() override { Current::resetForTesting(); }

    // Both factors have to change together, since they are reciprocals: 1.25 map metres per real
    // metre goes with 0.8 real metres per map metre.
    static void setScale(float realToMap) {
        Current::real_to_map_scf = realToMap;
        Current::map_to_real_scf = 1.0F / realToMap;
    }
    // A point with an accuracy radius of `metres` (real metres) at the current scale.
    static PointAccuracy pointWithAccuracy(float metres) {
        // The unit variances are placeholders; setAccuracy replaces the radius they imply, using
        // the scale in force at that moment.
        PointAccuracy point(40.0, 25.0, 1.0F, 1.0F, 0.0F);
        point.setAccuracy(metres);
        return point;
    }
};

// The clamp depends on the source. GPS, Wi-Fi and beacon accuracies are forced into the given
// limits, while user input, barometer and the three transition sources keep theirs, even at 2 m or
// 50 m against limits of 15 and 30.
TEST_F(FilterRecordsTest, AnInitialisationEventClampsTheAccuracyOfMostSources) {
    struct Case {
        const char* name;
        DataSources source;
        float accuracy;
        float minAccuracy;
        float maxAccuracy;
        float expected;
    };
    // In the row with crossed limits, 20 m lies between a maximum of 15 and a minimum of 30, and
    // 30 is expected: the lower limit wins when the two contradict each other.
    const Case cases[] = {
        {"GPS 50 m", GPS, 50.0F, 15.0F, 30.0F, 30.0F},
        {"GPS 5 m", GPS, 5.0F, 15.0F, 30.0F, 15.0F},
        {"GPS 20 m", GPS, 20.0F, 15.0F, 30.0F, 20.0F},
        {"Wi-Fi 5 m for a reset", WIFI_RSS_POSITIONS, 5.0F, 7.5F, 22.5F, 7.5F},
        {"Wi-Fi 20 m, limits crossed", WIFI_RSS_POSITIONS, 20.0F, 30.0F, 15.0F, 30.0F},
        {"beacon 40 m", DataSources::BEACON_PROXIMITY, 40.0F, 15.0F, 30.0F, 30.0F},
        {"user input 50 m", USER_INPUT, 50.0F, 15.0F, 30.0F, 50.0F},
        {"user input 2 m", USER_INPUT, 2.0F, 15.0F, 30.0F, 2.0F},
        {"unreliable user input", USER_INPUT_INIT_NOT_RELIABLE, 50.0F, 15.0F, 30.0F, 50.0F},
        {"barometer", BAROMETER, 3.0F, 15.0F, 30.0F, 3.0F},
        {"building to building", BUILDING_TO_BUILDING, 45.0F, 15.0F, 30.0F, 45.0F},
        {"indoor to outdoor", INDOOR_TO_OUTDOOR, 3.0F, 15.0F, 30.0F, 3.0F},
        {"outdoor to indoor", OUTDOOR_TO_INDOOR, 45.0F, 15.0F, 30.0F, 45.0F},
    };
    for (float scale : {1.0F, 1.25F}) {
        setScale(scale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            const PointAccuracy given = pointWithAccuracy(c.accuracy);
            // The limits are real metres as well, so at scale 1.25 a 50 m fix must still come out
            // as 30 and not as 37.5 or 24.
            const AlgorithmInitializationEvent event(1, 2, 3, c.source, given, 1.5e12, true, c.minAccuracy,
                                                     c.maxAccuracy);
            EXPECT_NEAR(event.accuracy.getAccuracy(), c.expected, 1e-3F);
            // Clamping may change the radius only, so the coordinates are compared exactly.
            EXPECT_EQ(event.accuracy.getX(), 40.0);
            EXPECT_EQ(event.accuracy.getY(), 25.0);
            EXPECT_NEAR(given.getAccuracy(), c.accuracy, 1e-3F);  // the argument is copied, not changed
        }
    }
}

// The limits 1 and 100 are wide enough to leave the covariance alone, which lets the cross term 5
// be compared exactly. The heading is no constructor argument: it starts empty and is assigned
// afterwards, so the copy has to pick it up separately.
TEST_F(FilterRecordsTest, ACopiedEventCarriesEveryFieldAndTheHeading) {
    AlgorithmInitializationEvent event(1, 2, 3, WIFI_RSS_POSITIONS,
                                       PointAccuracy(10.0, 20.0, 50.0F, 50.0F, 5.0F), 1.5e12, false, 1.0F,
                                       100.0F);
    EXPECT_FALSE(event.heading.has_value());
    event.heading = HeadingData(0.5F, 0.2F);
    const AlgorithmInitializationEvent copy = event;
    EXPECT_EQ(copy.zone.getPropertyId(), 1);
    EXPECT_EQ(copy.zone.getBuildingId(), 2);
    EXPECT_EQ(copy.zone.getFloorId(), 3);
    EXPECT_EQ(copy.source, WIFI_RSS_POSITIONS);
    EXPECT_EQ(copy.time, 1.5e12);
    EXPECT_FALSE(copy.isReset);
    EXPECT_EQ(copy.accuracy.getCovXY(), 5.0F);
    ASSERT_TRUE(copy.heading.has_value());
    EXPECT_EQ(copy.heading->getHeading(), 0.5F);
    EXPECT_EQ(copy.heading->getHeadingStd(), std::optional<float>(0.2F));
}

// The expected accuracy takes the largest sum of distance and own radius over the candidates, then
// scales it by 0.68 / 0.95. Here the current candidate gives 0 + 3 and the other 10 + 5, so 15 *
// 0.68 / 0.95 is about 10.74. The weights 0.7 and 0.3 do not enter.
TEST_F(FilterRecordsTest, TheFusedAccuracyWidensByTheSpreadOfTheCandidates) {
    for (float scale : {1.0F, 1.25F}) {
        SCOPED_TRACE(scale);
        setScale(scale);
        const float metre = scale;  // map metres per real metre
        const auto current = std::make_shared<PositionWeight>(1, 2, 3, 10.0, 10.0, 3.0F, 0.0, 0.7F);
        // Placed 10 real metres away, which is 12.5 map metres at scale 1.25; a distance left in
        // map metres would give 17.5 instead of 15 before scaling.
        const auto other =
            std::make_shared<PositionWeight>(1, 2, 3, 10.0 + 10.0 * metre, 10.0, 5.0F, 0.0, 0.3F);
        const FusedPositionEstimate two({current, other}, 0);
        EXPECT_NEAR(two.calculateAccuracy(*current), (10.0F + 5.0F) * 0.68F / 0.95F, 1e-3F);  // ~10.74 m
        // With a single candidate there is no spread, and just its own radius is scaled: 4 * 0.68
        // / 0.95.
        const FusedPositionEstimate one(
            {std::make_shared<PositionWeight>(1, 2, 3, 0.0, 0.0, 4.0F, 0.0, 1.0F)}, 0);
        EXPECT_NEAR(one.calculateAccuracy(*one.getCurPeak()), 4.0F * 0.68F / 0.95F, 1e-3F);  // ~2.86 m

        // The published position is the current candidate with that accuracy.
        const std::shared_ptr<Position> fused = two.getFusedPosition();
        ASSERT_NE(fused, nullptr);
        EXPECT_EQ(fused->getX(), 10.0);
        EXPECT_EQ(fused->getFloorId(), 3);
        EXPECT_NEAR(fused->getAccuracy(), 10.74F, 0.01F);
        EXPECT_NEAR(current->getAccuracy(), 3.0F, 1e-3F);  // the candidate itself is not changed
    }
}

// The second constructor argument is the index of the current candidate. Index 1 in a list of one
// selects nothing, so there is no position to publish, yet the strongest candidate can still be
// asked for.
TEST_F(FilterRecordsTest, AnIndexPastTheEndHasNoCurrentPeakButTheMaximumRemains) {
    const auto only = std::make_shared<PositionWeight>(1, 2, 3, 5.0, 6.0, 3.0F, 0.0, 1.0F);
    const FusedPositionEstimate pastEnd({only}, 1);
    EXPECT_EQ(pastEnd.getCurPeak(), nullptr);
    EXPECT_EQ(pastEnd.getMaxPeak(), only);
    EXPECT_EQ(pastEnd.getFusedPosition(), nullptr);
    EXPECT_FALSE(pastEnd.heading.has_value());

    // An empty list must be harmless for each getter, and the accuracy falls back to 0. The
    // optional third argument is the heading, kept even without candidates.
    const FusedPositionEstimate empty({}, 0, 1.0F);
    EXPECT_EQ(empty.getCurPeak(), nullptr);
    EXPECT_EQ(empty.getMaxPeak(), nullptr);
    EXPECT_EQ(empty.getFusedPosition(), nullptr);
    EXPECT_EQ(empty.calculateAccuracy(*only), 0.0F);
    EXPECT_EQ(empty.heading, std::optional<float>(1.0F));
}

// Five neighbouring arguments share the type LogProb, so the compiler cannot catch a swap. Giving
// each its own value, -1 to -5, makes one visible.
TEST_F(FilterRecordsTest, StateDataTakesThePlatformWifiValueBeforeTheWifiValue) {
    const PFStateData data(1.5F, 2.5F, -1, -1, LogProb(-1.0F), LogProb(-2.0F), LogProb(-3.0F), LogProb(-4.0F),
                           LogProb(-5.0F));
    EXPECT_EQ(data.x, 1.5F);
    EXPECT_EQ(data.y, 2.5F);
    EXPECT_EQ(data.hexCubeX, -1);
    EXPECT_EQ(data.hexCubeY, -1);
    EXPECT_EQ(data.logProbGps.get(), -1.0F);
    EXPECT_EQ(data.logProbMagnetic.get(), -2.0F);
    EXPECT_EQ(data.logProbImdfWifi.get(), -3.0F);
    EXPECT_EQ(data.logProbWifi.get(), -4.0F);
    EXPECT_EQ(data.logProbPf.get(), -5.0F);
    const PFStateData copy = data;
    EXPECT_EQ(copy.logProbWifi.get(), -4.0F);
}

// Property ids 0 and -1 both mean no zone, even though the building and floor ids are valid.
TEST_F(FilterRecordsTest, AServiceOutsideAnyPropertyHasNoZone) {
    EXPECT_EQ(IAlgorithmService(0, 2, 3, nullptr, nullptr, nullptr, nullptr).getCurZone(), nullptr);
    EXPECT_EQ(IAlgorithmService(-1, 2, 3, nullptr, nullptr, nullptr, nullptr).getCurZone(), nullptr);
    // The service is a temporary that dies at the end of this statement; the shared pointer keeps
    // the zone alive for the checks below.
    const std::shared_ptr<IZone> zone =
        IAlgorithmService(4, 5, 6, nullptr, nullptr, nullptr, nullptr).getCurZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getPropertyId(), 4);
    EXPECT_EQ(zone->getBuildingId(), 5);
    EXPECT_EQ(zone->getFloorId(), 6);
}

// Null is how these records say that a source delivered nothing, so a default-constructed one must
// have each pointer null rather than indeterminate.
TEST_F(FilterRecordsTest, NewObservationsAndPredictionsCarryNothing) {
    const ParticleObservation observation;
    EXPECT_EQ(observation.wifiRssPositions, nullptr);
    EXPECT_EQ(observation.bleRssPositions, nullptr);
    EXPECT_EQ(observation.gpsPosition, nullptr);
    EXPECT_EQ(observation.imdfWifiPosition, nullptr);
    EXPECT_EQ(observation.connectedAccessPointInfo, nullptr);
    EXPECT_EQ(observation.beaconPosition, nullptr);
    EXPECT_EQ(observation.bleAdHocPosition, nullptr);
    EXPECT_EQ(observation.turn, nullptr);
    EXPECT_EQ(observation.magneticData, nullptr);
    const ParticlePrediction prediction;
    EXPECT_EQ(prediction.step, nullptr);
    EXPECT_EQ(prediction.previousStep, nullptr);
}

}  // namespace
}  // namespace VelnoraCpp
