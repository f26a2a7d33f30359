// The buffered distance penalty against the plain variant on the same segments, measured in the same run:
// - HexPenaltyCorridor: BuildingDataUtils::getDistancePenaltyWeightByLOSBuffered along a corridor three
//   hexagons wide whose middle row has a wall every fifth hexagon, so that the walk steps round each wall
//   through the rows beside it; the reference is getDistancePenaltyWeightByLOS, one pass over the crossed
//   hexagons. Courses of 10, 50 and 100 hexagons show how the walk grows with the course.
// - HexPenaltyDoubling: every run of the course can be passed on either side, so the ways through double
//   with each run; the walk's bound keeps the time flat past the first few runs.
// Each call writes its two debug log lines, as in the engine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/models/MercatorZone.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/map-data/models/building/BuildingDataUtils.h"
#include "tests/support/HexPenaltyGrids.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::GridBuilding;
using TestSupport::Hex;
using TestSupport::placeAt;

const BuildingDataUtils::HexPenaltyTable kTable{{HexOccupancyType::Unset, 4.0F},
                                                {HexOccupancyType::Invalid300, 5.0F},
                                                {HexOccupancyType::Walkable400, 0.0F},
                                                {HexOccupancyType::Walkable500, 0.0F}};

std::vector<Hex> corridor(int32_t length) {
    std::vector<Hex> hexes;
    for (int32_t x = 0; x < length; ++x) {
        hexes.push_back({x, 0, x % 5 == 2 ? TestSupport::kWall : TestSupport::kOpen});
        hexes.push_back({x, 1, TestSupport::kAisle});
        hexes.push_back({x, -1, TestSupport::kAisle});
    }
    return hexes;
}

template <bool kBuffered>
void runPenalty(benchmark::State& state, const std::vector<Hex>& hexes, int32_t lastX) {
    const GridBuilding building(TestSupport::unitFloor(hexes));
    const MercatorZone a = placeAt(0, 0);
    const MercatorZone b = placeAt(lastX, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kBuffered ? building.getDistancePenaltyWeightByLOSBuffered(a, b, kTable)
                                           : building.getDistancePenaltyWeightByLOS(a, b, kTable));
    }
}

void HexPenaltyCorridor_Ours(benchmark::State& state) {
    const auto length = static_cast<int32_t>(state.range(0));
    runPenalty<true>(state, corridor(length), length - 1);
}
void HexPenaltyCorridor_RefPlain(benchmark::State& state) {
    const auto length = static_cast<int32_t>(state.range(0));
    runPenalty<false>(state, corridor(length), length - 1);
}
void HexPenaltyDoubling_Ours(benchmark::State& state) {
    const auto runs = static_cast<int32_t>(state.range(0));
    runPenalty<true>(state, TestSupport::passableRuns(runs), 3 * (runs - 1) + 1);
}
void HexPenaltyDoubling_RefPlain(benchmark::State& state) {
    const auto runs = static_cast<int32_t>(state.range(0));
    runPenalty<false>(state, TestSupport::passableRuns(runs), 3 * (runs - 1) + 1);
}

BENCHMARK(HexPenaltyCorridor_Ours)->Arg(10)->Arg(50)->Arg(100);
BENCHMARK(HexPenaltyCorridor_RefPlain)->Arg(10)->Arg(50)->Arg(100);
BENCHMARK(HexPenaltyDoubling_Ours)->Arg(4)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(HexPenaltyDoubling_RefPlain)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

}  // namespace
