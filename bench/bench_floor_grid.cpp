// The floor grid's location test against a plain reference, measured in the same run:
// - IsValidHexLocation: LevelMixedHexGrid::isValidHexLocation on a three-layer floor read from its
//   map-data message (the largest valid hex of the point, then the invalid types' collections), against
//   the lower bound of one point conversion and one plain set look-up in the set of valid base hexagons.
//   A second reference does only the first step (the largest valid hex of the point), to show what the
//   occupancy check adds. Counters give the share of valid points and the hexagons per layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/proto/PositioningProto.pb.h"

namespace {

using namespace VelnoraCpp;

const Mercator kOrigin(1.2e6, 6.1e6);
constexpr float kBaseSize = 0.5F;
constexpr float kBaseAngle = 0.4F;
constexpr size_t kPoints = 4096;

// Grid parameters of layer k that agree with the cube moves (size sqrt(7)^k, turned per layer).
HexGridParams layerParams(int k) {
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    const Mercator child = HexCube(3, -1, -2).toMercator(unit);
    const Mercator parent = HexCube(1, 0, -1).toMercator(unit);
    const double turn = std::atan2(child.getY(), child.getX()) - std::atan2(parent.getY(), parent.getX());
    return HexGridParams(kOrigin, kBaseSize * static_cast<float>(std::pow(std::sqrt(7.0), k)),
                         kBaseAngle + static_cast<float>(k * turn));
}

struct PairHash {
    size_t operator()(const std::pair<int32_t, int32_t>& p) const {
        uint64_t key = (uint64_t{static_cast<uint32_t>(p.first)} << 32) | static_cast<uint32_t>(p.second);
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDULL;
        key ^= key >> 33;
        return static_cast<size_t>(key);
    }
};

// A floor of layer-2 hexagons in a spiral of radius 16: most kept whole (rooms and pathways), some
// split into layer-1 children, some of those into layer-0 hexagons, with walls (type 100) and furniture
// (type 200) among the small ones. The reference set holds every valid base hexagon.
struct ThreeLayerFloor {
    PositioningProto::FloorMixedHexGrid message;
    std::unordered_set<std::pair<int32_t, int32_t>, PairHash> validBase;
    size_t counts[3] = {0, 0, 0};

    ThreeLayerFloor() {
        PositioningProto::MixedHexLayerSet* layers[3];
        for (int k = 0; k < 3; ++k) {
            const HexGridParams params = layerParams(k);
            layers[k] = message.add_serializedlayersets();
            layers[k]->set_layernumber(k);
            layers[k]->mutable_gridparams()->mutable_origin()->set_x(params.getOrigin().getX());
            layers[k]->mutable_gridparams()->mutable_origin()->set_y(params.getOrigin().getY());
            layers[k]->mutable_gridparams()->set_size(params.getSize());
            layers[k]->mutable_gridparams()->set_angle(params.getAngle());
        }
        for (const HexCube& top : HexCube().getHexSpiral(16)) {
            if ((top.getXIdx() - top.getYIdx()) % 3 != 0) {
                const int type = (top.getXIdx() % 2 == 0) ? 400 : 500;
                add(layers[2], top, type, 2);
                continue;
            }
            for (const auto& middle : MixedHexCube::toSmallerMixedHexCubes(top, -1)) {
                if ((middle->getXIdx() + middle->getYIdx()) % 2 != 0) {
                    add(layers[1], *middle, 600, 1);
                    continue;
                }
                for (const auto& base : MixedHexCube::toSmallerMixedHexCubes(*middle, -1)) {
                    const int type =
                        (base->getXIdx() % 3 == 0) ? 100 : (base->getYIdx() % 5 == 0 ? 200 : 400);
                    add(layers[0], *base, type, 0);
                }
            }
        }
    }

    void add(PositioningProto::MixedHexLayerSet* layer, const HexCube& cube, int type, int k) {
        PositioningProto::KeyValuePair_Int32_YIndexSet* column = layer->add_xindexmap();
        column->set_key(cube.getXIdx());
        PositioningProto::YIndexHexData* entry = column->mutable_value()->add_yindicies();
        entry->set_yidx(cube.getYIdx());
        entry->set_hextype(static_cast<PositioningProto::HexOccupancyType>(type));
        ++counts[k];
        if (type >= 400) {
            for (const auto& base : MixedHexCube::toSmallerMixedHexCubes(cube, -k)) {
                validBase.emplace(base->getXIdx(), base->getYIdx());
            }
        }
    }
};

std::vector<Mercator> makePoints(double radius) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> pick(-radius, radius);
    std::vector<Mercator> points;
    points.reserve(kPoints);
    for (size_t i = 0; i < kPoints; ++i) {
        points.emplace_back(kOrigin.getX() + pick(random), kOrigin.getY() + pick(random));
    }
    return points;
}

// Points over a square a little larger than the floor (radius about 16 * 3.5 m * sqrt(3)).
constexpr double kPointRadius = 100.0;

void IsValidHexLocation_Ours(benchmark::State& state) {
    const ThreeLayerFloor floor;
    const LevelMixedHexGrid grid(floor.message, 1, nullptr);
    const std::vector<Mercator> points = makePoints(kPointRadius);
    size_t i = 0;
    size_t valid = 0;
    for (auto _ : state) {
        const bool isValid = grid.isValidHexLocation(points[i++ % kPoints]);
        valid += isValid ? 1 : 0;
        benchmark::DoNotOptimize(isValid);
    }
    state.counters["validRate"] = static_cast<double>(valid) / static_cast<double>(state.iterations());
    state.counters["layer0Hexes"] = static_cast<double>(floor.counts[0]);
    state.counters["layer1Hexes"] = static_cast<double>(floor.counts[1]);
    state.counters["layer2Hexes"] = static_cast<double>(floor.counts[2]);
}
BENCHMARK(IsValidHexLocation_Ours);

void IsValidHexLocation_RefOneSetLookup(benchmark::State& state) {
    const ThreeLayerFloor floor;
    const HexGridParams base = layerParams(0);
    const std::vector<Mercator> points = makePoints(kPointRadius);
    size_t i = 0;
    size_t valid = 0;
    for (auto _ : state) {
        const HexCube cube = HexCubeExtensions::toHexCube(points[i++ % kPoints], base);
        const bool isValid = floor.validBase.count({cube.getXIdx(), cube.getYIdx()}) > 0;
        valid += isValid ? 1 : 0;
        benchmark::DoNotOptimize(isValid);
    }
    state.counters["validRate"] = static_cast<double>(valid) / static_cast<double>(state.iterations());
}
BENCHMARK(IsValidHexLocation_RefOneSetLookup);

void IsValidHexLocation_RefLargestHexOnly(benchmark::State& state) {
    const ThreeLayerFloor floor;
    const LevelMixedHexGrid grid(floor.message, 1, nullptr);
    const std::vector<Mercator> points = makePoints(kPointRadius);
    size_t i = 0;
    for (auto _ : state) {
        std::shared_ptr<MixedHexCube> hex =
            grid.getCollection()->convertPointToMixedHexCube(points[i++ % kPoints]);
        benchmark::DoNotOptimize(hex);
    }
}
BENCHMARK(IsValidHexLocation_RefLargestHexOnly);

}  // namespace
