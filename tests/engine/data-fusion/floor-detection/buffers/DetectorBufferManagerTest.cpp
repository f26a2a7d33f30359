#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorBufferManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/building-detection/BuildingBufferManager.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferManager.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/FloorBufferStateUnlocked.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp {
namespace {

using State = DetectorBufferState::BufferState;

constexpr int32_t kA = 10;
constexpr int32_t kB = 11;
constexpr int32_t kC = 12;

// Source weights that a test sets; the source used for plain evidence weighs 1 and user input 0, so that
// a test's evidence alone makes the fused map.
class TestWeights : public IDataSourceWeights {
  public:
    TestWeights() : weights{{WIFI_RSS_POSITIONS, 1.0f}, {BLE_RSS_POSITIONS, 1.0f}, {USER_INPUT, 0.0f}} {}
    const DataSourceWeightMap& getDataSourceWeights() const override { return weights; }

    DataSourceWeightMap weights;
};

LocationStateUpdateEvent event(DataSources source, double time_ms,
                               std::initializer_list<std::pair<int32_t, double>> estimates) {
    LocationStateUpdateEvent result(source, time_ms);
    for (const auto& [id, prob] : estimates) result.estimates.emplace_back(id, Prob(prob));
    return result;
}

int32_t insert(DetectorBufferManager& manager, DataSources source, double time_ms,
               std::initializer_list<std::pair<int32_t, double>> estimates) {
    LocationStateUpdateEvent update = event(source, time_ms, estimates);
    return manager.insert(update);
}

double probOf(const LocStateProbMap& map, int32_t id) {
    const auto it = map.find(id);
    return it == map.end() ? -1.0 : it->second.get();
}

class DetectorBufferManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { AlgorithmParams::resetForTesting(); }
    void TearDown() override { AlgorithmParams::resetForTesting(); }

    ManualClock clock_{TestSupport::kManualStartUnix_ms};
    const double t0_ = TestSupport::kManualStartUnix_ms;
    TestWeights weights_;
};

TEST_F(DetectorBufferManagerTest, AnEventsEstimatesAreSortedAndAllBufferedBeforeTheFirstStateUpdate) {
    FloorBufferManager manager(&weights_, 1.5f, false);
    LocationStateUpdateEvent update = event(WIFI_RSS_POSITIONS, t0_, {{kA, 0.2}, {kB, 0.7}, {kC, 0.1}});
    EXPECT_EQ(manager.insert(update), kB);

    ASSERT_EQ(update.estimates.size(), 3u);
    EXPECT_EQ(update.estimates[0].id, kB);
    EXPECT_EQ(update.estimates[1].id, kA);
    EXPECT_EQ(update.estimates[2].id, kC);
    const CircularBuffer<IntTimeWeight>& buffer = manager.getDataSourceBuffers().at(WIFI_RSS_POSITIONS);
    ASSERT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer[0].getId(), kB);
    EXPECT_EQ(buffer[2].getId(), kC);
    // Had the first update run on B's item alone, B would have been decided at probability 1.
    EXPECT_NEAR(manager.getMostLikelyLocStateProb().get(), 0.7, 1e-6);
    EXPECT_EQ(manager.getLocStateChangeTime(), t0_);
}

// The decided id A sits at 0.3 in the fused map when a rival B arrives: unlocked the bar is 1.5 x 0.3,
// locked 1.2 x 1.5 x 0.3 for floors and 2.67 x 1.5 x its probability for buildings.
TEST_F(DetectorBufferManagerTest, ARivalReplacesTheDecidedIdOnlyAboveTheStatesBar) {
    const struct {
        const char* name;
        bool building;
        State start;
        double decided;
        double rival;
        int32_t expectedId;
        State expectedState;
    } cases[] = {
        {"unlocked floor, 0.44 < 0.45", false, State::UNLOCKED, 0.3, 0.44, kA, State::UNLOCKED},
        {"unlocked floor, 0.46 > 0.45", false, State::UNLOCKED, 0.3, 0.46, kB, State::UNLOCKED},
        {"locked floor, 0.46 < 0.54", false, State::LOCKED, 0.3, 0.46, kA, State::LOCKED},
        {"locked floor, 0.53 < 0.54", false, State::LOCKED, 0.3, 0.53, kA, State::LOCKED},
        {"locked floor, 0.55 > 0.54", false, State::LOCKED, 0.3, 0.55, kB, State::UNLOCKED},
        {"unlocked building, 0.46 > 0.45", true, State::UNLOCKED, 0.3, 0.46, kB, State::UNLOCKED},
        {"locked building, 0.59 < 0.60", true, State::LOCKED, 0.15, 0.59, kA, State::LOCKED},
        {"locked building, 0.61 > 0.60", true, State::LOCKED, 0.15, 0.61, kB, State::UNLOCKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloorBufferManager floors(&weights_, 1.5f, false);
        BuildingBufferManager buildings(&weights_, 1.5f, false);
        DetectorBufferManager& manager = c.building ? static_cast<DetectorBufferManager&>(buildings) : floors;
        // User input decides A and locks at once; it weighs 0 here, so it adds nothing to the map.
        insert(manager, USER_INPUT, t0_, {{kA, 1.0}});
        ASSERT_EQ(manager.getBufferState(), State::LOCKED);
        if (c.start == State::UNLOCKED) manager.changeBufferState(State::UNLOCKED);

        const double rest = 1.0 - c.decided - c.rival;
        EXPECT_EQ(
            insert(manager, WIFI_RSS_POSITIONS, t0_ + 1000, {{kA, c.decided}, {kB, c.rival}, {kC, rest}}),
            c.expectedId);
        EXPECT_EQ(manager.getBufferState(), c.expectedState);
        EXPECT_EQ(manager.getLocStateChangeTime(), c.expectedId == kB ? t0_ + 1000 : t0_);
    }
}

TEST_F(DetectorBufferManagerTest, ADecidedIdMissingFromTheMapGivesWayToAnyEvidence) {
    FloorBufferManager manager(&weights_, 1.5f, false);
    EXPECT_EQ(manager.getMostLikelyLocStateId(), -1);
    EXPECT_EQ(insert(manager, WIFI_RSS_POSITIONS, t0_, {{kA, 0.05}, {kB, 0.04}}), kA);
    // B alone 21 s later: A's item has aged out of the unlocked window.
    EXPECT_EQ(insert(manager, WIFI_RSS_POSITIONS, t0_ + 21000, {{kB, 0.01}}), kB);
}

// Locking needs the decided id at the lock probability (0.75 is enough), the oldest item and the last
// change of id both at least 15 s before the update.
TEST_F(DetectorBufferManagerTest, LockingNeedsProbabilityEvidenceSpanAndAStableId) {
    const struct {
        const char* name;
        double prob;
        double secondAt_ms;
        double idSetAt_ms;  // when the id was last set before the second event (0: at the first one)
        State expected;
    } cases[] = {
        {"0.75 over 15 s", 0.75, 15000, 0, State::LOCKED},
        {"0.75 over 14.999 s", 0.75, 14999, 0, State::UNLOCKED},
        {"0.74 over 15 s", 0.74, 15000, 0, State::UNLOCKED},
        {"id set 10 s before", 0.8, 15000, 5000, State::UNLOCKED},
        {"id set 15 s before, oldest item exactly 20 s old", 0.8, 20000, 5000, State::LOCKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloorBufferManager manager(&weights_, 1.5f, false);
        insert(manager, WIFI_RSS_POSITIONS, t0_, {{kA, c.prob}, {kB, 1.0 - c.prob}});
        ASSERT_EQ(manager.getMostLikelyLocStateId(), kA);
        if (c.idSetAt_ms > 0) manager.updateLocState(kA, Prob(c.prob), t0_ + c.idSetAt_ms);
        EXPECT_EQ(manager.getBufferState(), State::UNLOCKED);
        insert(manager, WIFI_RSS_POSITIONS, t0_ + c.secondAt_ms, {{kA, c.prob}, {kB, 1.0 - c.prob}});
        EXPECT_EQ(manager.getBufferState(), c.expected);
        EXPECT_EQ(manager.getMostLikelyLocStateId(), kA);
    }
}

// Without a valid barometer a floor buffer never locks: user input only sets the floor, and the change
// rule then runs on the same map. A building buffer locks regardless.
TEST_F(DetectorBufferManagerTest, AFloorBufferWithoutAValidBarometerNeverLocks) {
    const struct {
        const char* name;
        bool runBarometer;
        bool zeroBarometer;
    } cases[] = {{"barometer switched off", false, false}, {"zero barometer samples", true, true}};
    weights_.weights[USER_INPUT] = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::resetForTesting();
        AlgorithmParams::run_barometer.store(c.runBarometer);
        AlgorithmParams::setRunZeroBarometer(c.zeroBarometer);
        FloorBufferManager floors(&weights_, 1.5f, false);
        BuildingBufferManager buildings(&weights_, 1.5f, false);

        EXPECT_EQ(insert(floors, USER_INPUT, t0_, {{kA, 1.0}}), kA);
        EXPECT_EQ(floors.getBufferState(), State::UNLOCKED);
        EXPECT_EQ(floors.getMostLikelyLocStateProb().get(), 1.0);  // the map confirms A at 1
        for (double t = 0; t <= 60000; t += 1000) {
            insert(floors, WIFI_RSS_POSITIONS, t0_ + t, {{kA, 1.0}});
            ASSERT_EQ(floors.getBufferState(), State::UNLOCKED) << t;
        }
        insert(buildings, USER_INPUT, t0_, {{kA, 1.0}});
        EXPECT_EQ(buildings.getBufferState(), State::LOCKED);
    }

    // User input for A while the other evidence says B: A is set, then replaced on the same map.
    AlgorithmParams::resetForTesting();
    AlgorithmParams::setRunZeroBarometer(true);
    weights_.weights[USER_INPUT] = 0.0f;
    FloorBufferManager floors(&weights_, 1.5f, false);
    insert(floors, WIFI_RSS_POSITIONS, t0_, {{kB, 1.0}});
    EXPECT_EQ(insert(floors, USER_INPUT, t0_ + 100, {{kA, 1.0}}), kB);
    EXPECT_EQ(floors.getBufferState(), State::UNLOCKED);
}

// Without a valid barometer, a floor that passed the test it would lock by with a barometer (0.75 with
// evidence and decision lasting 15 s) is replaced only by a rival that has led the fused map for those
// 15 s; a floor that has not passed it, and any floor with a barometer (unlocked), gives way by the
// change ratio alone. Here A's evidence (A with `probA`, C with the rest) comes each second for
// `firstFor_ms`, then B's alone: B leads the map from some moment and must pass 1.5 times A's share.
TEST_F(DetectorBufferManagerTest, WithoutABarometerARivalReplacesAHeldFloorOnlyAfterLeadingTheLockSpan) {
    const struct {
        const char* name;
        bool barometer;
        double probA;
        double firstFor_ms;  // A's evidence before B's starts
        double wait_ms;      // from B's first lead to the change
    } cases[] = {
        {"no barometer, A held", false, 1.0, 20000, FloorBufferStateUnlocked::kLeadSpan_ms},
        {"no barometer, A too short to be held", false, 1.0, 4000, 0},
        {"no barometer, A too improbable to be held", false, 0.7, 20000, 0},
        {"barometer, A not yet locked", true, 1.0, 4000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AlgorithmParams::resetForTesting();
        AlgorithmParams::run_barometer.store(c.barometer);
        FloorBufferManager floors(&weights_, 1.5f, false);
        double t = 0;
        for (; t < c.firstFor_ms; t += 1000) {
            insert(floors, WIFI_RSS_POSITIONS, t0_ + t, {{kA, c.probA}, {kC, 1.0 - c.probA}});
        }
        ASSERT_EQ(floors.getMostLikelyLocStateId(), kA);
        std::optional<double> bLeads;
        std::optional<double> changed;
        for (; t < c.firstFor_ms + 40000 && !changed; t += 1000) {
            const int32_t decided = insert(floors, WIFI_RSS_POSITIONS, t0_ + t, {{kB, 1.0}});
            const LocStateProbMap map = floors.getProbMap();
            if (!bLeads && probOf(map, kB) > probOf(map, kA)) bLeads = t;
            if (decided == kB) changed = t;
            ASSERT_EQ(floors.getBufferState(), State::UNLOCKED) << t;
        }
        ASSERT_TRUE(bLeads && changed);
        if (c.wait_ms > 0) {
            EXPECT_GE(*changed - *bLeads, c.wait_ms);
            EXPECT_LT(*changed - *bLeads, c.wait_ms + 1000);
        } else {
            // Without the wait the ratio decides, the first second B passes 1.5 times A.
            EXPECT_LT(*changed - *bLeads, 5000);
        }
    }

    // User input is never held back: a settled A gives way to the user's B at once.
    AlgorithmParams::resetForTesting();
    AlgorithmParams::run_barometer.store(false);
    weights_.weights[USER_INPUT] = 10.0f;
    FloorBufferManager floors(&weights_, 1.5f, false);
    for (double t = 0; t < 20000; t += 1000) insert(floors, WIFI_RSS_POSITIONS, t0_ + t, {{kA, 1.0}});
    EXPECT_EQ(insert(floors, USER_INPUT, t0_ + 20000, {{kB, 1.0}}), kB);
}

TEST_F(DetectorBufferManagerTest, TheBarometerStateAndABuildingEntranceUnlock) {
    FloorBufferManager floors(&weights_, 1.5f, false);
    insert(floors, USER_INPUT, t0_, {{kA, 1.0}});
    ASSERT_EQ(floors.getBufferState(), State::LOCKED);
    AlgorithmParams::setRunZeroBarometer(true);
    floors.updateBarometerState();
    EXPECT_EQ(floors.getBufferState(), State::UNLOCKED);
    EXPECT_EQ(floors.getMostLikelyLocStateId(), kA);
    insert(floors, USER_INPUT, t0_ + 100, {{kA, 1.0}});
    EXPECT_EQ(floors.getBufferState(), State::UNLOCKED);  // the new state read the barometer anew

    BuildingBufferManager buildings(&weights_, 1.5f, false);
    buildings.processNearbyBuildingEntrance();
    EXPECT_EQ(buildings.getBufferState(), State::UNLOCKED);
    insert(buildings, USER_INPUT, t0_, {{kA, 1.0}});
    ASSERT_EQ(buildings.getBufferState(), State::LOCKED);
    buildings.processNearbyBuildingEntrance();
    EXPECT_EQ(buildings.getBufferState(), State::UNLOCKED);
    EXPECT_EQ(buildings.getMostLikelyLocStateId(), kA);
}

TEST_F(DetectorBufferManagerTest, AnItemExactlyAsOldAsTheWindowStaysAndOneMillisecondOlderGoes) {
    const struct {
        double age_ms;
        double probA;
    } cases[] = {{20000, 0.5}, {20001, -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age_ms);
        FloorBufferManager manager(&weights_, 1.5f, false);
        insert(manager, WIFI_RSS_POSITIONS, t0_, {{kA, 1.0}});
        insert(manager, BLE_RSS_POSITIONS, t0_ + c.age_ms, {{kB, 1.0}});
        const LocStateProbMap map = manager.getProbMap();
        EXPECT_DOUBLE_EQ(probOf(map, kA), c.probA);
        EXPECT_EQ(manager.getDataSourceBuffers().at(WIFI_RSS_POSITIONS).empty(), c.probA < 0);
    }
    // The filter itself: the oldest remaining item time, 0 when nothing remains.
    DataSourceBuffers buffers;
    buffers.emplace(GPS, CircularBuffer<IntTimeWeight>(4));
    buffers.at(GPS).add(IntTimeWeight(kA, 1000.0, 1.0f));
    buffers.at(GPS).add(IntTimeWeight(kA, 3000.0, 1.0f));
    buffers.emplace(WIFI_RSS_DATA, CircularBuffer<IntTimeWeight>(4));
    buffers.at(WIFI_RSS_DATA).add(IntTimeWeight(kB, 2000.0, 1.0f));
    EXPECT_EQ(DetectorUtils::filterOutOldValuesByTime(buffers, 1000.0f, 3000.0), 2000.0);
    EXPECT_EQ(DetectorUtils::filterOutOldValuesByTime(buffers, 1000.0f, 3500.0), 3000.0);
    EXPECT_EQ(DetectorUtils::filterOutOldValuesByTime(buffers, 1000.0f, 10000.0), 0.0);
}

TEST_F(DetectorBufferManagerTest, UserInputKeepsOneItemAndOtherSourcesForty) {
    weights_.weights[USER_INPUT] = 1.0f;
    FloorBufferManager manager(&weights_, 1.5f, false);
    insert(manager, USER_INPUT, t0_, {{kA, 1.0}});
    EXPECT_EQ(insert(manager, USER_INPUT, t0_ + 100, {{kB, 1.0}}), kB);
    const CircularBuffer<IntTimeWeight>& user = manager.getDataSourceBuffers().at(USER_INPUT);
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user.front().getId(), kB);
    EXPECT_DOUBLE_EQ(probOf(manager.getProbMap(), kB), 1.0);
    EXPECT_DOUBLE_EQ(probOf(manager.getProbMap(), kA), -1.0);

    for (int i = 0; i < 45; ++i) insert(manager, WIFI_RSS_POSITIONS, t0_ + 200 + i, {{kA, 1.0}});
    EXPECT_EQ(manager.getDataSourceBuffers().at(WIFI_RSS_POSITIONS).size(), 40u);
}

TEST_F(DetectorBufferManagerTest, ResetForgetsTheDecisionAndTheBuffers) {
    FloorBufferManager manager(&weights_, 1.5f, false);
    insert(manager, USER_INPUT, t0_, {{kA, 1.0}});
    insert(manager, WIFI_RSS_POSITIONS, t0_, {{kA, 1.0}});
    clock_.advance(std::chrono::milliseconds(2500));
    manager.reset();
    EXPECT_EQ(manager.getMostLikelyLocStateId(), -1);
    EXPECT_EQ(manager.getMostLikelyLocStateProb().get(), 0.0);
    EXPECT_EQ(manager.getLocStateChangeTime(), t0_ + 2500);
    EXPECT_EQ(manager.getBufferState(), State::UNLOCKED);
    EXPECT_TRUE(manager.getDataSourceBuffers().empty());
    EXPECT_TRUE(manager.getProbMap().empty());
    insert(manager, USER_INPUT, t0_ + 3000, {{kB, 1.0}});
    EXPECT_EQ(manager.getDataSourceBuffers().size(), 1u);
    EXPECT_EQ(manager.getMostLikelyLocStateId(), kB);
}

TEST_F(DetectorBufferManagerTest, WeightsDecideEachSourcesShare) {
    // WIFI_RSS_POSITIONS (weight 1): A 3 items of 0.5, B 1 item of 0.5 -> shares 0.75 / 0.25.
    // GPS (weight 3): B only -> share 1. Fused: A 0.75 / 4, B (0.25 + 3) / 4.
    weights_.weights[GPS] = 3.0f;
    FloorBufferManager manager(&weights_, 1.5f, false);
    for (int i = 0; i < 3; ++i) insert(manager, WIFI_RSS_POSITIONS, t0_ + i, {{kA, 0.5}});
    insert(manager, WIFI_RSS_POSITIONS, t0_ + 3, {{kB, 0.5}});
    insert(manager, GPS, t0_ + 4, {{kB, 0.9}});
    insert(manager, BLE_AD_HOC_FAR_RANGE, t0_ + 5, {{kC, 1.0}});  // no weight: contributes nothing
    const LocStateProbMap map = manager.getProbMap();
    EXPECT_NEAR(probOf(map, kA), 0.75 / 4, 1e-6);
    EXPECT_NEAR(probOf(map, kB), 3.25 / 4, 1e-6);
    EXPECT_NEAR(probOf(map, kC), 0.0, 1e-9);

    // Without a weights provider every map is empty and only user input sets the id.
    FloorBufferManager unweighted(nullptr, 1.5f, false);
    EXPECT_EQ(insert(unweighted, WIFI_RSS_POSITIONS, t0_, {{kA, 1.0}}), -1);
    EXPECT_TRUE(unweighted.getProbMap().empty());
    EXPECT_EQ(insert(unweighted, USER_INPUT, t0_ + 1, {{kB, 1.0}}), kB);
}

// Bad values never crash and never make a fused probability NaN: evidence with a time that is not finite
// is refused, a NaN probability enters as 0, a source whose items all weigh 0 or whose weight is not
// usable is left out, and the other sources keep their evidence.
TEST_F(DetectorBufferManagerTest, BadValuesAreRefusedOrLeftOutWithoutSilencingOtherSources) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    FloorBufferManager manager(&weights_, 1.5f, false);
    ASSERT_EQ(insert(manager, WIFI_RSS_POSITIONS, t0_, {{kA, 1.0}}), kA);

    for (const double time : {nan, inf, -inf}) {
        SCOPED_TRACE(time);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(insert(manager, BLE_RSS_POSITIONS, time, {{kB, 1.0}}), kA);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("PROBLEM!!"), std::string::npos) << log;
        EXPECT_EQ(manager.getDataSourceBuffers().count(BLE_RSS_POSITIONS), 0u);
    }

    // A NaN probability: the item weighs 0, and its all-zero buffer is left out of the fusion.
    ::testing::internal::CaptureStdout();
    insert(manager, BLE_RSS_POSITIONS, t0_ + 10, {{kB, nan}, {kC, 0.0}});
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(manager.getMostLikelyLocStateId(), kA);
    LocStateProbMap map = manager.getProbMap();
    EXPECT_DOUBLE_EQ(probOf(map, kA), 1.0);
    EXPECT_EQ(map.count(kB), 0u);

    // Weights that are not finite or negative count as 0; an unknown source value weighs nothing.
    weights_.weights[GPS] = std::numeric_limits<float>::quiet_NaN();
    weights_.weights[BEACON_PROXIMITY] = -5.0f;
    weights_.weights[BAROMETER] = std::numeric_limits<float>::infinity();
    insert(manager, GPS, t0_ + 20, {{kB, 1.0}});
    insert(manager, BEACON_PROXIMITY, t0_ + 20, {{kB, 1.0}});
    insert(manager, BAROMETER, t0_ + 20, {{kB, 1.0}});
    insert(manager, static_cast<DataSources>(99), t0_ + 20, {{kC, 1.0}});
    map = manager.getProbMap();
    EXPECT_DOUBLE_EQ(probOf(map, kA), 1.0);
    for (const auto& [id, prob] : map) EXPECT_TRUE(std::isfinite(prob.get())) << id;
    EXPECT_EQ(manager.getMostLikelyLocStateId(), kA);
}

// The state updates reuse each source's shares while its buffer is unchanged; the map they decide on is
// always the one a fresh fusion of the buffers gives, through adds, drops of full buffers, trims by age,
// state changes and resets.
TEST_F(DetectorBufferManagerTest, TheUpdatesFusedMapEqualsAFreshFusionOfTheBuffers) {
    for (const auto& [source, weight] : FloorDetector::getWeights()) weights_.weights[source] = weight;
    FloorBufferManager manager(&weights_, 1.5f, false);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sourceOf(0, 16);
    std::uniform_int_distribution<int> floorOf(10, 14);
    std::uniform_real_distribution<double> probOf(0.0, 1.0);
    std::uniform_real_distribution<double> stepOf(0.0, 3000.0);
    double time = t0_;
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(i);
        time += stepOf(random);
        LocationStateUpdateEvent update(static_cast<DataSources>(sourceOf(random)), time);
        const int count = 1 + i % 4;
        for (int k = 0; k < count; ++k) update.estimates.emplace_back(floorOf(random), Prob(probOf(random)));
        manager.insert(update);
        if (i % 500 == 499) manager.reset();
        const LocStateProbMap& kept = manager.fusedProbMap(false, std::string(), nullptr);
        const LocStateProbMap fresh =
            DetectorUtils::calcProbMap(manager.getDataSourceBuffers(), weights_.weights, false, "", nullptr);
        ASSERT_EQ(kept.size(), fresh.size());
        for (const auto& [id, prob] : fresh) {
            ASSERT_EQ(kept.count(id), 1u) << id;
            ASSERT_EQ(kept.at(id).get(), prob.get()) << id;
        }
    }
}

// The first scans of a walk on a mall's second floor (recorded figures): the smoothed scan, voting by
// its transmitters' floor shares, leans to the floor below, the fingerprint positions that follow name the
// walker's floor. With the detector's weights the positions decide at once, against the change ratio of
// 1.5 that keeps a decided floor.
TEST_F(DetectorBufferManagerTest, TheFingerprintPositionsOverturnTheSmoothedScansFirstFloor) {
    for (const auto& [source, weight] : FloorDetector::getWeights()) weights_.weights[source] = weight;
    constexpr int32_t kBelow = kA, kWalked = kB, kAbove = kC;
    FloorBufferManager manager(&weights_, 1.5f, false);
    EXPECT_EQ(insert(manager, WIFI_RSS_DATA, t0_, {{kBelow, 0.40}, {kWalked, 0.23}, {kAbove, 0.20}}), kBelow);
    EXPECT_EQ(
        insert(manager, WIFI_RSS_POSITIONS, t0_ + 30, {{kBelow, 0.18}, {kWalked, 0.50}, {kAbove, 0.15}}),
        kWalked);
    EXPECT_EQ(manager.getMostLikelyLocStateId(), kWalked);
}

TEST_F(DetectorBufferManagerTest, TheStatusTextListsSourcesAndProbableFloorsByShortName) {
    TestSupport::ScopedMapData mapData;
    ASSERT_NE(TestSupport::installVenueDescription(*TestSupport::standardVenue()), nullptr);
    FloorBufferManager manager(&weights_, 1.5f, false);

    ::testing::internal::CaptureStdout();
    manager.debugLogBufferStatus();
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("FloorBufferManager: Fused State: (-1, UNLOCKED)"), std::string::npos) << log;
    EXPECT_NE(log.find("perLocStateProbMap is empty"), std::string::npos) << log;

    // Floor 10 is "G", 11 "L1", 12 "L2"; 12 at 0.01 stays out of the list.
    insert(manager, WIFI_RSS_POSITIONS, t0_, {{10, 0.79}, {11, 0.2}, {12, 0.01}});
    ::testing::internal::CaptureStdout();
    manager.debugLogBufferStatus();
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Fused State: (G, UNLOCKED)"), std::string::npos) << log;
    EXPECT_NE(log.find("Sources: WIFI_RSS_POSITIONS, "), std::string::npos) << log;
    EXPECT_NE(log.find("[G, 0.79], "), std::string::npos) << log;
    EXPECT_NE(log.find("[L1, 0.2], "), std::string::npos) << log;
    EXPECT_EQ(log.find("L2"), std::string::npos) << log;
    EXPECT_EQ(log.find("perLocStateProbMap is empty"), std::string::npos) << log;
}

TEST_F(DetectorBufferManagerTest, TheDetailedTraceNamesSourcesSharesAndTheResult) {
    FloorBufferManager manager(&weights_, 1.5f, true);
    ::testing::internal::CaptureStdout();
    insert(manager, WIFI_RSS_POSITIONS, t0_, {{kA, 0.75}, {kB, 0.25}});
    manager.getProbMap();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(
        log.find("FloorBufferManager: ProbMap: \nWIFI_RSS_POSITIONS(w: 1): (10 -> 0.75). (11 -> 0.25). \n"
                 "\n Result:(10 -> 0.75). (11 -> 0.25). "),
        std::string::npos)
        << log;
    // The states' own updates never trace.
    EXPECT_EQ(TestSupport::countOf(log, "ProbMap:"), 1u);
}

}  // namespace
}  // namespace VelnoraCpp
