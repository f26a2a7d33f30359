#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/params/MotionModelParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPropagationFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/WallPropagationFeasibilityChecker.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/math/RandomSeed.h"
#include "tests/support/LogText.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ValidAreasItems.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {
namespace {

using TestSupport::StandardVenue;

constexpr int kBuilding = StandardVenue::kBuilding1;
constexpr int kFloor = StandardVenue::kB1Floor0;

constexpr auto kCalibratedAreas = PositioningProto::VALID_POSITIONING_AREAS_0;
constexpr auto kPathwaysOnly = PositioningProto::VALID_POSITIONING_AREAS_10;
constexpr auto kAccessibleAreas = PositioningProto::VALID_POSITIONING_AREAS_30;

// Door pass-through probabilities as a motion-model message would carry them; a negative calibrated value
// leaves it unset (it then equals the default).
MotionModelParams passThrough(float defaultShare, float calibratedShare = -1.0f) {
    PositioningProto::MotionModelParams message;
    message.set_pctdoorpassthroughdefault(defaultShare);
    if (calibratedShare >= 0.0f) message.set_pctdoorpassthroughcalibrated(calibratedShare);
    return MotionModelParams(message);
}

// Moves on floor 0 of the standard venue's building 1, whose hex grid types its areas as
// TestSupport::HexTypes says: walls 100, furniture 200, openings 300, pathways 400, rooms and washrooms
// 500 (the doorway type), stores 600, transitions 700, entrances 800, open floor 900, outdoors 1000.
// Clusters: 10 m cells from (10, 10), odd ones calibrated.
class MixedHexGridPropFeasibilityCheckerTest : public TestSupport::MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        RandomSeed::fixForTesting(1234);
        // The entrances' transition zones are read from the property data.
        ASSERT_NE(TestSupport::installVenueProperty(*venue_), nullptr);
    }
    void TearDown() override {
        RandomSeed::fixForTesting(std::nullopt);
        MapDataFixture::TearDown();
    }

    // Building 1 with the setting, cached in the map-data manager (the checker's cluster and display-part
    // look-ups go through it); returns its positioning part.
    std::shared_ptr<BuildingDataPos> cache(PositioningProto::ValidPositioningAreas areas) {
        auto data = std::make_shared<InitBuildingDataUiDetectPos>(
            kBuilding,
            TestSupport::withValidAreas(venue_->buildingItems(kBuilding), *venue_, kBuilding, areas), 3,
            nullptr);
        manager().putBuildingData(kBuilding, data);
        return manager().getCachedBuildingDataPos(kBuilding);
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
};

// The types that the move from -> to crosses.
LevelMixedHexGrid::HexTypeSet typesOf(const BuildingDataPos& pos, const Mercator& from, const Mercator& to) {
    return HexPropagationFeasibilityChecker::getHexLineTypes(*pos.getLevelMixedHexGrid(kFloor), from, to);
}

bool hasType(const LevelMixedHexGrid::HexTypeSet& types, int type) {
    return types.containsKey(static_cast<HexOccupancyType>(type));
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, MovesAreJudgedByTheHexTypesTheyCrossAndTheValidAreas) {
    // Places of floor 0.
    const Mercator hallWest(46.0, 34.0);      // hall (400), west of the wall at x = 48
    const Mercator hallEast(49.6, 34.0);      // hall, east of the wall
    const Mercator stairsA(35.0, 11.0);       // stairs (700)
    const Mercator stairsB(39.0, 15.0);       //
    const Mercator apronA(7.0, 22.5);         // outdoor apron (1000), outside the floor boundary
    const Mercator apronB(7.0, 27.5);         //
    const Mercator corridorRoom(15.0, 24.0);  // corridor (400) in front of the room, cluster k=5 (calibrated)
    const Mercator room(15.0, 18.0);          // room (500), cluster k=1 (calibrated)
    const Mercator corridorA(21.0, 25.0);     // corridor, cluster k=6 (uncalibrated)
    const Mercator corridorB(25.0, 25.0);     // corridor, cluster k=6 (uncalibrated)
    const Mercator corridorC(31.0, 25.0);     // corridor, cluster k=7 (calibrated)
    const Mercator corridorD(35.0, 25.0);     // corridor, cluster k=7 (calibrated)
    const Mercator corridorWest(12.5, 25.0);  // corridor at the west entrance
    const Mercator outside(8.0, 25.0);        // apron in front of the west entrance

    struct Case {
        const char* name;
        PositioningProto::ValidPositioningAreas areas;
        float passThrough;
        Mercator from;
        Mercator to;
        bool feasible;
    };
    const Case cases[] = {
        {"a wall without a doorway", kAccessibleAreas, 1.0f, hallWest, hallEast, false},
        {"transition hexes only, pathways only", kPathwaysOnly, 0.0f, stairsA, stairsB, true},
        {"outdoor hexes only, pathways only", kPathwaysOnly, 0.0f, apronA, apronB, true},
        {"pathway hexes, pathways only", kPathwaysOnly, 1.0f, corridorA, corridorB, false},
        {"pathway and doorway, pass-through 1", kAccessibleAreas, 1.0f, corridorRoom, room, true},
        {"pathway and doorway, pass-through 0", kAccessibleAreas, 0.0f, corridorRoom, room, false},
        {"doorway, pass-through 1, calibrated destination", kCalibratedAreas, 1.0f, corridorRoom, room, true},
        {"calibrated areas, uncalibrated destination", kCalibratedAreas, 1.0f, corridorA, corridorB, false},
        {"calibrated areas, calibrated destination", kCalibratedAreas, 1.0f, corridorC, corridorD, true},
        {"accessible areas, no cluster needed", kAccessibleAreas, 1.0f, corridorA, corridorB, true},
        {"out through the entrance to the property", kCalibratedAreas, 1.0f, corridorWest, outside, true},
        {"out through the entrance, pass-through 0", kCalibratedAreas, 0.0f, corridorWest, outside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<BuildingDataPos> pos = cache(c.areas);
        ASSERT_NE(pos, nullptr);
        MixedHexGridPropFeasibilityChecker checker(passThrough(c.passThrough));
        EXPECT_EQ(checker.isValid(*pos, kFloor, c.from, c.to), c.feasible);
    }

    // The cases cross what their names say.
    const std::shared_ptr<BuildingDataPos> pos = cache(kAccessibleAreas);
    EXPECT_TRUE(hasType(typesOf(*pos, hallWest, hallEast), 100));
    EXPECT_FALSE(hasType(typesOf(*pos, hallWest, hallEast), 500));
    EXPECT_EQ(typesOf(*pos, stairsA, stairsB).size(), 1u);
    EXPECT_TRUE(hasType(typesOf(*pos, stairsA, stairsB), 700));
    EXPECT_EQ(typesOf(*pos, apronA, apronB).size(), 1u);
    EXPECT_TRUE(hasType(typesOf(*pos, apronA, apronB), 1000));
    const LevelMixedHexGrid::HexTypeSet door = typesOf(*pos, corridorRoom, room);
    EXPECT_TRUE(hasType(door, 400) && hasType(door, 500));
    const LevelMixedHexGrid::HexTypeSet exit = typesOf(*pos, corridorWest, outside);
    EXPECT_TRUE(hasType(exit, 800) && hasType(exit, 1000));
    EXPECT_TRUE(pos->isPointInFloorBoundary(kFloor, corridorWest));
    EXPECT_FALSE(pos->isPointInFloorBoundary(kFloor, outside));
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, AnUncalibratedDestinationIsLoggedWithItsCluster) {
    const std::shared_ptr<BuildingDataPos> pos = cache(kCalibratedAreas);
    MixedHexGridPropFeasibilityChecker checker(passThrough(1.0f));
    testing::internal::CaptureStdout();
    const bool feasible = checker.isValid(*pos, kFloor, Mercator(21.0, 25.0), Mercator(25.0, 25.0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(feasible);
    EXPECT_EQ(TestSupport::countOf(
                  log, "MixedHexGridPropFeasibilityChecker: skip cluster: 100006 (not calibrated)"),
              1u)
        << log;
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, MissingGridLevelOrParametersAcceptEveryMove) {
    const std::shared_ptr<BuildingDataPos> pos = cache(kPathwaysOnly);
    MixedHexGridPropFeasibilityChecker checker(passThrough(0.0f));
    // Floor 99 has no grid level.
    EXPECT_TRUE(checker.isValid(*pos, 99, Mercator(46.0, 34.0), Mercator(49.6, 34.0)));

    HashMap<int, ByteArray> items = venue_->buildingItems(kBuilding);
    items.remove(EnumsProto::BUILDING_DATA_TYPE_PARAMS);
    auto noParams = std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr);
    ASSERT_NE(noParams->getPositioning(), nullptr);
    ASSERT_EQ(noParams->getPositioning()->getBuildingParams(), nullptr);
    EXPECT_TRUE(
        checker.isValid(*noParams->getPositioning(), kFloor, Mercator(46.0, 34.0), Mercator(49.6, 34.0)));
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, AMoveThroughADoorwayNeverEndsInsideAnObstacle) {
    // From the washroom (500) east into the bench (furniture, 200) at (31..35, 38..39), and on past it
    // into the hall.
    const std::shared_ptr<BuildingDataPos> pos = cache(kAccessibleAreas);
    MixedHexGridPropFeasibilityChecker checker(passThrough(1.0f));
    const Mercator washroom(29.0, 38.5);
    const Mercator inBench(33.0, 38.5);
    const Mercator pastBench(36.5, 38.5);
    ASSERT_TRUE(hasType(typesOf(*pos, washroom, inBench), 500));
    ASSERT_TRUE(hasType(typesOf(*pos, washroom, inBench), 200));
    EXPECT_FALSE(checker.isValid(*pos, kFloor, washroom, inBench));
    EXPECT_TRUE(checker.isValid(*pos, kFloor, washroom, pastBench));
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, NoAcceptedMoveEndsInAWallObstacleOrOpening) {
    // Random short moves from random valid places of every floor, under each setting: no accepted move
    // ends in a hexagon of types 100 to 300.
    const PositioningProto::ValidPositioningAreas settings[] = {kCalibratedAreas, kPathwaysOnly,
                                                                kAccessibleAreas};
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> xs(6.0, 50.0);
    std::uniform_real_distribution<double> ys(10.0, 40.0);
    std::uniform_real_distribution<double> headings(0.0, 2.0 * M_PI);
    std::uniform_real_distribution<double> lengths(0.3, 3.0);
    for (const auto areas : settings) {
        SCOPED_TRACE(std::to_string(areas));
        const std::shared_ptr<BuildingDataPos> pos = cache(areas);
        MixedHexGridPropFeasibilityChecker checker(passThrough(0.8f));
        for (const int32_t floorId :
             {StandardVenue::kB1Floor0, StandardVenue::kB1Floor1, StandardVenue::kB1Floor2}) {
            const std::shared_ptr<LevelMixedHexGrid> level = pos->getLevelMixedHexGrid(floorId);
            ASSERT_NE(level, nullptr);
            int accepted = 0;
            int crossingAccepted = 0;
            for (int i = 0; i < 3000; ++i) {
                const Mercator from(xs(engine), ys(engine));
                if (!level->isValidHexLocation(from)) continue;
                const double heading = headings(engine);
                const double length = lengths(engine);
                const Mercator to(from.getX() + length * std::sin(heading),
                                  from.getY() + length * std::cos(heading));
                if (!checker.isValid(*pos, floorId, from, to)) continue;
                ++accepted;
                const auto hex = level->getCollection()->convertPointToMixedHexCube(to);
                if (hex == nullptr) continue;  // out through an entrance
                const auto type = static_cast<int>(level->getHexType(*hex));
                EXPECT_TRUE(type < 100 || type > 300)
                    << "floor " << floorId << ": (" << from.getX() << ", " << from.getY() << ") -> ("
                    << to.getX() << ", " << to.getY() << ") ends in type " << type;
                const LevelMixedHexGrid::HexTypeSet crossed =
                    HexPropagationFeasibilityChecker::getHexLineTypes(*level, from, to);
                crossingAccepted +=
                    hasType(crossed, 100) || hasType(crossed, 200) || hasType(crossed, 300) ? 1 : 0;
            }
            EXPECT_GT(accepted, 50) << "floor " << floorId;
            if (areas == kPathwaysOnly) {
                EXPECT_EQ(crossingAccepted, 0) << "floor " << floorId;
            }
        }
    }
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, PassThroughDrawsFollowTheThresholdAndTheSeed) {
    const std::shared_ptr<BuildingDataPos> pos = cache(kAccessibleAreas);
    const Mercator corridor(15.0, 24.0);
    const Mercator room(15.0, 18.0);
    // The same seed gives the same sequence of answers; about the threshold's share passes.
    const auto answers = [&](float share) {
        MixedHexGridPropFeasibilityChecker checker(passThrough(share));
        std::vector<bool> result;
        for (int i = 0; i < 400; ++i) result.push_back(checker.isValid(*pos, kFloor, corridor, room));
        return result;
    };
    RandomSeed::fixForTesting(99);
    const std::vector<bool> first = answers(0.5f);
    RandomSeed::fixForTesting(99);
    EXPECT_EQ(answers(0.5f), first);
    const auto passed = std::count(first.begin(), first.end(), true);
    EXPECT_GT(passed, 140);
    EXPECT_LT(passed, 260);

    // The calibrated share applies where the destination's cluster is calibrated (the room's is), and
    // only when it differs from the default.
    MixedHexGridPropFeasibilityChecker calibrated(passThrough(0.0f, 1.0f));
    EXPECT_TRUE(calibrated.isValid(*pos, kFloor, corridor, room));
    MixedHexGridPropFeasibilityChecker uncalibrated(passThrough(1.0f, 0.0f));
    EXPECT_FALSE(uncalibrated.isValid(*pos, kFloor, corridor, room));
    // Into the washroom at (25, 32), whose cluster k=10 is not calibrated: the default share applies.
    EXPECT_TRUE(uncalibrated.isValid(*pos, kFloor, Mercator(25.0, 26.0), Mercator(25.0, 32.0)));
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, ConcurrentChecksShareTheSamplerSafely) {
    const std::shared_ptr<BuildingDataPos> pos = cache(kAccessibleAreas);
    MixedHexGridPropFeasibilityChecker checker(passThrough(0.5f));
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                if (checker.isValid(*pos, kFloor, Mercator(15.0, 24.0), Mercator(15.0, 18.0))) ++passed;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_GT(passed.load(), 350);
    EXPECT_LT(passed.load(), 650);
}

TEST_F(MixedHexGridPropFeasibilityCheckerTest, TheWallCheckerNeedsSightAndAValidDestinationHex) {
    const std::shared_ptr<BuildingDataPos> pos = cache(kAccessibleAreas);
    WallPropagationFeasibilityChecker checker;
    EXPECT_TRUE(checker.isValid(*pos, kFloor, Mercator(21.0, 25.0), Mercator(25.0, 25.0)));
    // The destination is in the bench's hexes (furniture does not block sight here, its hexes are invalid).
    EXPECT_FALSE(checker.isValid(*pos, kFloor, Mercator(33.0, 36.0), Mercator(33.0, 38.5)));
}

}  // namespace
}  // namespace VelnoraCpp
