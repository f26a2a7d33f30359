// The distance penalty over small hand-made floor hex grids: the table look-ups, the layer weights and run
// counts, and both variants of the penalty, including detours, gaps, larger hexagons, the caller's own
// table and the bound of the walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/FloorGridMessages.h"
#include "tests/support/HexPenaltyGrids.h"
#include "tests/support/MixedHexTestGrids.h"

namespace VelnoraCpp {
namespace {

using TestSupport::GridBuilding;
using TestSupport::Hex;
using TestSupport::kAisle;
using TestSupport::kCheap;
using TestSupport::kFloor;
using TestSupport::kOpen;
using TestSupport::kOtherFloor;
using TestSupport::kWall;
using TestSupport::placeAt;
using TestSupport::unitFloor;
using Table = BuildingDataUtils::HexPenaltyTable;
using Type = HexOccupancyType;

constexpr float kOutside = 4.0f;
constexpr float kWallPenalty = 5.0f;
constexpr float kAislePenalty = 3.5f;

// Walls cost, open floor and aisles do not, unless a test says otherwise; a place outside costs kOutside.
Table baseTable() {
    return {{Type::Unset, kOutside},
            {Type::Invalid300, kWallPenalty},
            {Type::Walkable400, 0.0f},
            {Type::Walkable500, 0.0f}};
}

// The crossed hexagons of the segment between two places, as (x, y) of layer 0.
std::vector<std::pair<int32_t, int32_t>> courseOf(const GridBuilding& building, const MercatorZone& a,
                                                  const MercatorZone& b) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const auto& hex :
         building.getLevelMixedHexGrid(kFloor)->getCollection()->getHexOutlineCourse(Line(a, b))) {
        cells.emplace_back(hex->getCube()->getXIdx(), hex->getCube()->getYIdx());
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

TEST(HexPenaltyTable, MissingOrNonFiniteTypesCostOneAndOnlyPositivePenaltiesArePenalizable) {
    const Table table{{Type::Walkable400, 0.0f},
                      {Type::Invalid300, 2.5f},
                      {Type::Walkable600, -1.0f},
                      {Type::Walkable700, std::numeric_limits<float>::quiet_NaN()},
                      {Type::Walkable800, std::numeric_limits<float>::infinity()}};
    const struct {
        Type type;
        float penalty;
        bool penalizable;
    } cases[] = {{Type::Walkable400, 0.0f, false},  {Type::Invalid300, 2.5f, true},
                 {Type::Walkable600, -1.0f, false}, {Type::Walkable700, 1.0f, true},
                 {Type::Walkable800, 1.0f, true},   {Type::Outdoor1000, 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_FLOAT_EQ(BuildingDataUtils::getPenaltyByHexType(table, c.type), c.penalty);
        EXPECT_EQ(BuildingDataUtils::isPenalizableType(table, c.type), c.penalizable);
    }
    EXPECT_FLOAT_EQ(BuildingDataUtils::getPenaltyByHexType({}, Type::Unset), 1.0f);
}

TEST(HexPenaltyTable, LargerHexagonsWeighSqrtSevenPerLayerInSinglePrecision) {
    const float root = std::sqrt(7.0f);
    const MixedHexCube layer0(0, std::make_shared<HexCube>(0, 0));
    const MixedHexCube layer2(2, std::make_shared<HexCube>(0, 0));
    EXPECT_FLOAT_EQ(BuildingDataUtils::getPenaltyNormalizationByLayer(layer0, 0), 1.0f);
    EXPECT_FLOAT_EQ(BuildingDataUtils::getPenaltyNormalizationByLayer(layer0, 1), 1.0f);
    EXPECT_FLOAT_EQ(BuildingDataUtils::getPenaltyNormalizationByLayer(layer2, 1), root);
    const float twoLayers = BuildingDataUtils::getPenaltyNormalizationByLayer(layer2, 0);
    EXPECT_EQ(twoLayers, static_cast<float>(static_cast<double>(root) * static_cast<double>(root)));
    EXPECT_LT(twoLayers, 7.0f);
    EXPECT_GT(twoLayers, 6.9999f);
}

TEST(HexPenaltyTable, RunsAreHalfTheChainEndsAndIsolatedHexagonsDoNotCount) {
    std::vector<Hex> hexes;
    for (int x = -2; x <= 12; ++x) hexes.push_back({x, 0, kOpen});
    const GridBuilding building(unitFloor(hexes));
    const MixedHexLayerCollection& collection = *building.getLevelMixedHexGrid(kFloor)->getCollection();
    const auto set = [](const std::vector<int>& xs) {
        MixedHexCube::PtrSet result;
        for (int x : xs) result.insert(TestSupport::mixed(0, HexCube(x, 0)));
        return result;
    };
    const struct {
        std::vector<int> xs;
        int32_t runs;
    } cases[] = {{{}, 1},
                 {{0}, 1},
                 {{0, 1, 2, 3}, 1},
                 {{0, 1, 3, 4}, 2},
                 {{0, 1, 3, 4, 6, 7}, 3},
                 {{0, 1, 3, 4, 6}, 2},  // the isolated 6 is no chain end
                 {{0, 1, 3, 4, 6, 8, 10}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.xs));
        EXPECT_EQ(BuildingDataUtils::getNumOfDisconnectedLineSegments(set(c.xs), collection), c.runs);
    }
}

TEST(HexPenalty, PlacesOnDifferentFloorsAreFiftyApartAndNoGridOrNonFinitePlacesCostNothing) {
    const GridBuilding building(unitFloor({{0, 0, kWall}, {1, 0, kWall}}));
    const Table table = baseTable();
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(placeAt(0, 0), placeAt(1, 0, kOtherFloor), table),
                    50.0f);
    EXPECT_FLOAT_EQ(
        building.getDistancePenaltyWeightByLOSBuffered(placeAt(0, 0), placeAt(1, 0, kOtherFloor), table),
        50.0f);
    // A floor without a grid.
    const MercatorZone a = placeAt(0, 0, kOtherFloor);
    const MercatorZone b = placeAt(1, 0, kOtherFloor);
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(a, b, table), 0.0f);
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(a, b, table), 0.0f);
    // A segment far from every hexagon crosses nothing.
    const MercatorZone farA(1, 2, kFloor, 100.0, 100.0);
    const MercatorZone farB(1, 2, kFloor, 110.0, 100.0);
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(farA, farB, table), 0.0f);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const MercatorZone broken(1, 2, kFloor, bad, 0.0);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(broken, placeAt(1, 0), table), 0.0f);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(placeAt(1, 0), broken, table), 0.0f);
    }
}

TEST(HexPenalty, CourseOfOneHexagonPricesItsEndsInAndOutsideTheGrid) {
    // One aisle hexagon; the other places lie in no grid hexagon.
    const GridBuilding building(unitFloor({{0, 0, kAisle}}));
    Table table = baseTable();
    table[Type::Walkable500] = kAislePenalty;
    const MercatorZone inside = placeAt(0, 0);
    const MercatorZone insideToo(1, 2, kFloor, inside.getX() + 0.2, inside.getY() - 0.1);
    const struct {
        const char* name;
        MercatorZone a;
        MercatorZone b;
        float buffered;
    } cases[] = {{"both ends in the hexagon", inside, insideToo, kAislePenalty},
                 {"both ends outside", placeAt(-3, 0), placeAt(3, 0), 2 * kOutside},
                 {"start outside", placeAt(-3, 0), inside, kAislePenalty + kOutside},
                 {"end outside", inside, placeAt(0, 3), kAislePenalty + kOutside}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(courseOf(building, c.a, c.b).size(), 1u);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(c.a, c.b, table), c.buffered);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(c.a, c.b, table), kAislePenalty);
    }
}

TEST(HexPenalty, StraightRunsCostTheirHexagonsAndEachGapCostsTheOutsidePenalty) {
    const Table table = baseTable();
    const struct {
        const char* name;
        std::vector<Hex> hexes;
        float plain;
        float buffered;
    } cases[] = {
        {"free run", {{0, 0, kOpen}, {1, 0, kOpen}, {2, 0, kOpen}, {3, 0, kOpen}, {4, 0, kOpen}}, 0.0f, 0.0f},
        {"one wall",
         {{0, 0, kOpen}, {1, 0, kOpen}, {2, 0, kWall}, {3, 0, kOpen}, {4, 0, kOpen}},
         kWallPenalty,
         kWallPenalty},
        // The walk jumps the gap at x = 2 to the nearest crossed hexagon beyond it.
        {"one gap", {{0, 0, kOpen}, {1, 0, kOpen}, {3, 0, kOpen}, {4, 0, kOpen}}, 5.0f, kOutside},
        {"two gaps and a wall",
         {{0, 0, kOpen}, {1, 0, kOpen}, {3, 0, kWall}, {4, 0, kOpen}, {6, 0, kOpen}, {7, 0, kOpen}},
         2 * 5.0f + kWallPenalty,
         2 * kOutside + kWallPenalty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GridBuilding building(unitFloor(c.hexes));
        const MercatorZone a = placeAt(c.hexes.front().x, 0);
        const MercatorZone b = placeAt(c.hexes.back().x, 0);
        ASSERT_EQ(courseOf(building, a, b).size(), c.hexes.size());
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(a, b, table), c.plain);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(a, b, table), c.buffered);
    }
}

TEST(HexPenalty, AWallIsPassedThroughAFreeHexagonBesideItOtherwiseItCountsOnce) {
    // The segment from (0, 0) to (2, -1) crosses (1, -1); (1, 0) lies beside it and touches both ends.
    const struct {
        const char* name;
        int32_t besideType;  // 0: no hexagon beside the wall
        float buffered;
    } cases[] = {{"free hexagon beside", kAisle, 0.0f},
                 {"no hexagon beside", 0, kWallPenalty},
                 {"wall beside", kWall, kWallPenalty}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Hex> hexes{{0, 0, kOpen}, {1, -1, kWall}, {2, -1, kOpen}};
        if (c.besideType != 0) hexes.push_back({1, 0, c.besideType});
        const GridBuilding building(unitFloor(hexes));
        const MercatorZone a = placeAt(0, 0);
        const MercatorZone b = placeAt(2, -1);
        const std::vector<std::pair<int32_t, int32_t>> crossed{{0, 0}, {1, -1}, {2, -1}};
        ASSERT_EQ(courseOf(building, a, b), crossed);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(a, b, baseTable()), c.buffered);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(a, b, baseTable()), kWallPenalty);
    }
}

TEST(HexPenalty, OfTwoWaysRoundAWallTheCheaperIsChosen) {
    // A wall and the open hexagon after it, with a free hexagon on each side of the pair; the start lies in
    // the wall, so both sides may be taken. The cheap side has a negative (non-penalizable) penalty.
    const GridBuilding building(unitFloor({{0, 0, kWall}, {1, 0, kOpen}, {0, 1, kAisle}, {1, -1, kCheap}}));
    Table table = baseTable();
    table[Type::Walkable600] = -0.5f;
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(placeAt(0, 0), placeAt(1, 0), table),
                    -0.5f);
    table[Type::Walkable600] = 0.0f;
    table[Type::Walkable500] = -0.25f;
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(placeAt(0, 0), placeAt(1, 0), table),
                    -0.25f);
}

TEST(HexPenalty, ALayerTwoHexagonCountsItsWidthInSmallestHexagons) {
    // Layer 0 along the x axis on both sides of one layer-2 hexagon of penalty 1 that covers the middle.
    PositioningProto::FloorMixedHexGrid floor;
    const std::shared_ptr<HexGridParams> params0 = TestSupport::layerParams(0);
    const std::shared_ptr<HexGridParams> params2 = TestSupport::layerParams(2);
    PositioningProto::MixedHexLayerSet* layer0 =
        TestSupport::addLayer(floor, 0, params0->getSize(), params0->getAngle());
    PositioningProto::MixedHexLayerSet* layer2 =
        TestSupport::addLayer(floor, 2, params2->getSize(), params2->getAngle());
    TestSupport::addHex(layer2, 0, 0, 600);
    const HexCube::PtrSet covered = MixedHexCube::toSmallerMixedHexCubes(HexCube(0, 0), -2);
    ASSERT_EQ(covered.size(), 49u);
    int32_t first = 0;
    int32_t last = 0;
    for (int32_t x = -8; x <= 8; ++x) {
        if (covered.containsKey(std::make_shared<HexCube>(x, 0))) continue;
        TestSupport::addHex(layer0, x, 0, kOpen);
        first = std::min(first, x);
        last = std::max(last, x);
    }
    const GridBuilding building(floor);
    const MercatorZone a(1, 2, kFloor, HexCube(first, 0).toMercator(*params0));
    const MercatorZone b(1, 2, kFloor, HexCube(last, 0).toMercator(*params0));
    const MixedHexCube::PtrSet course =
        building.getLevelMixedHexGrid(kFloor)->getCollection()->getHexOutlineCourse(Line(a, b));
    ASSERT_TRUE(course.containsKey(TestSupport::mixed(2, HexCube(0, 0))));

    Table table = baseTable();
    table[Type::Walkable600] = 1.0f;
    const float root = std::sqrt(7.0f);
    const float expected = static_cast<float>(static_cast<double>(root) * static_cast<double>(root));
    const float penalty = building.getDistancePenaltyWeightByLOSBuffered(a, b, table);
    EXPECT_EQ(penalty, expected);
    EXPECT_LT(penalty, 7.0f);
    // The plain variant counts each crossed hexagon once, whatever its size.
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(a, b, table), 1.0f);
}

TEST(HexPenalty, EachCallerComputesWithItsOwnTable) {
    // A wall between open hexagons with nothing beside it, reached from a place outside the grid.
    const GridBuilding building(unitFloor({{0, 0, kOpen}, {1, 0, kWall}, {2, 0, kOpen}}));
    const MercatorZone outside = placeAt(-1, 0);
    const MercatorZone inside = placeAt(2, 0);
    const Table routeLock{{Type::Unset, 4.0f}, {Type::Invalid300, 5.0f}, {Type::Walkable400, 0.0f}};
    const Table recalc{{Type::Unset, 1.0f}, {Type::Invalid300, 2.0f}, {Type::Walkable400, 0.0f}};
    // Each result is the caller's, whichever table the object saw first; a type the table lacks costs 1.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(outside, inside, routeLock), 9.0f);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(outside, inside, recalc), 3.0f);
        // Without a table every type costs 1: the outside start and the crossed hexagons but the last, which
        // (penalizable) closes the way without its own cost.
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(outside, inside, {}), 1.0f + 2.0f);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(outside, inside, routeLock), 5.0f);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(outside, inside, recalc), 2.0f);
    }
}

TEST(HexPenalty, WaysThatDoubleWithEveryRunStayBoundedAndFindTheCheapest) {
    // With both sides of every run free the ways through number 2^runs: a few runs are walked in full,
    // forty would never end without the bound. Every way costs only the gaps.
    const Table table = baseTable();
    for (int32_t runs : {1, 3, 5, 40}) {
        SCOPED_TRACE(runs);
        const GridBuilding building(unitFloor(TestSupport::passableRuns(runs)));
        const MercatorZone a = placeAt(0, 0);
        const MercatorZone b = placeAt(3 * (runs - 1) + 1, 0);
        ASSERT_EQ(courseOf(building, a, b).size(), static_cast<size_t>(2 * runs));
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(a, b, table),
                        static_cast<float>(runs - 1) * kOutside);
        EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOS(a, b, table),
                        static_cast<float>(runs) * kWallPenalty + static_cast<float>(runs - 1) * 5.0f);
    }
}

TEST(HexPenalty, ACourseLongerThanTheWalksBoundIsPricedStraightThrough) {
    // The first way through needs more steps than the bound allows; the crossing is then priced with
    // every crossed hexagon counted instead of being taken as unreachable.
    const int32_t length = BuildingDataUtils::kMaxPenaltyWalkSteps + 100;
    std::vector<Hex> hexes;
    for (int32_t x = 0; x < length; ++x) hexes.push_back({x, 0, x == length / 2 ? kWall : kOpen});
    const GridBuilding building(unitFloor(hexes));
    const MercatorZone a = placeAt(0, 0);
    const MercatorZone b = placeAt(length - 1, 0);
    ASSERT_EQ(courseOf(building, a, b).size(), static_cast<size_t>(length));
    EXPECT_FLOAT_EQ(building.getDistancePenaltyWeightByLOSBuffered(a, b, baseTable()), kWallPenalty);
}

}  // namespace
}  // namespace VelnoraCpp
