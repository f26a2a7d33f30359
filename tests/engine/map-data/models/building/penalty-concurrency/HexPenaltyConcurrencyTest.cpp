// Callers with different penalty tables (the blue dot's and routing's) share one building's data and ask
// for the penalty from their own threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <latch>
#include <thread>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "tests/support/HexPenaltyGrids.h"

namespace VelnoraCpp {
namespace {

using TestSupport::GridBuilding;
using TestSupport::placeAt;
using Table = BuildingDataUtils::HexPenaltyTable;
using Type = HexOccupancyType;

constexpr int kRounds = 150;

// Each thread must keep getting what its table gives alone, on a floor with detours round walls, gaps and
// an end outside the grid, so that every part of the table is read.
TEST(HexPenaltyConcurrency, TwoCallersOnOneBuildingEachGetTheirOwnTablesResults) {
    const GridBuilding building(TestSupport::unitFloor(TestSupport::passableRuns(3)));
    const MercatorZone start = placeAt(-1, 0);
    const MercatorZone end = placeAt(7, 0);
    const std::vector<Table> tables{
        {{Type::Unset, 4.0f}, {Type::Invalid300, 5.0f}, {Type::Walkable400, 0.0f}, {Type::Walkable500, 0.0f}},
        // Aisles cost here, so the walls are walked through.
        {{Type::Unset, 1.0f},
         {Type::Invalid300, 2.0f},
         {Type::Walkable400, 0.0f},
         {Type::Walkable500, 3.0f}}};
    std::vector<float> buffered;
    std::vector<float> plain;
    for (const Table& table : tables) {
        buffered.push_back(building.getDistancePenaltyWeightByLOSBuffered(start, end, table));
        plain.push_back(building.getDistancePenaltyWeightByLOS(start, end, table));
    }
    // The outside start and the two gaps cost the outside penalty each; the first table goes round every
    // wall for free, the second pays for all three walls.
    EXPECT_FLOAT_EQ(buffered[0], 3 * 4.0f);
    EXPECT_FLOAT_EQ(buffered[1], 3 * 1.0f + 3 * 2.0f);
    EXPECT_FLOAT_EQ(plain[0], 3 * 5.0f + 2 * 5.0f);
    EXPECT_FLOAT_EQ(plain[1], 3 * 2.0f + 2 * 5.0f);

    ::testing::internal::CaptureStdout();
    std::atomic<int> wrong{0};
    std::latch ready(static_cast<std::ptrdiff_t>(tables.size()));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < tables.size(); ++t) {
        threads.emplace_back([&, t] {
            ready.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                if (building.getDistancePenaltyWeightByLOSBuffered(start, end, tables[t]) != buffered[t] ||
                    building.getDistancePenaltyWeightByLOS(start, end, tables[t]) != plain[t]) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace VelnoraCpp
