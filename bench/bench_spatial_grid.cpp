// The spatial grid of a realistic floor (200 x 150 m, 5 m cells, 300 rooms, 450 routing nodes, 300 clusters).
//
// EllipseGetCell: the merged cell of an accuracy ellipse (68 % isoline) of 5, 20, 100 and 1000 m at the
// middle of the floor. The reference is the plain loop over the same cells: every index of the ellipse's box
// looked up in a table of the same cells with a well-mixed hash and merged, the unclipped enumeration that
// grows with the square of the accuracy. Ours clips the box to the occupied cells first.
//
// LineGetCell: the merged cell of a sight line from the middle of the floor to a point 20 m (a sight line
// inside the floor), 1 km, 100 km and 10 000 km away (past the floor's east side), with no buffer, as a
// line-of-sight query towards a broken coordinate asks it. The reference is the unclipped walk: the cells of
// the whole line densified with the cell size as step (up to 100 000 points), listed and then merged, which
// is what the query cost before it clipped the line to the grid's cells. Ours walks only the part near the
// occupied cells.
//
// CellLookup: one look-up per occupied cell of the floor, in the grid's cell table (a mixing hash) against
// the same table keyed with the index pair's standard hash, whose XOR of x and 2y puts the 1 271 cells of
// this floor on a few dozen hash values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/models/PointAccuracy.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/GaussianCalc.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/map-data/models/general/SpatialGrid.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/HashMap.h"

namespace {

using namespace VelnoraCpp;

constexpr double kOriginX = 100.0;
constexpr double kOriginY = 75.0;
constexpr double kCell = 5.0;

void addRect(google::protobuf::RepeatedPtrField<PositioningProto::LocalPoint>* ring, float x0, float y0,
             float x1, float y1) {
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& corner : corners) {
        PositioningProto::LocalPoint* point = ring->Add();
        point->set_x(corner[0]);
        point->set_y(corner[1]);
    }
}

// The four id sets of a cell, for the reference table.
struct PlainCell {
    std::unordered_set<int32_t> clusters;
    std::unordered_set<int32_t> nodes;
    std::unordered_set<int32_t> polygons;
    std::unordered_set<int32_t> entrances;

    void merge(const PlainCell& other) {
        clusters.insert(other.clusters.begin(), other.clusters.end());
        nodes.insert(other.nodes.begin(), other.nodes.end());
        polygons.insert(other.polygons.begin(), other.polygons.end());
        entrances.insert(other.entrances.begin(), other.entrances.end());
    }
};

uint64_t key(int64_t x, int64_t y) { return (static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y); }

struct MixHash {
    size_t operator()(uint64_t z) const {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<size_t>(z ^ (z >> 31));
    }
};

int64_t index(double value, double origin) {
    return static_cast<int64_t>(std::floor((value - origin) / kCell));
}

struct Floor {
    ParentMercatorOffset parent{1, 2, 3, 0.0, 0.0};
    SpatialGrid grid{Mercator(kOriginX, kOriginY), static_cast<float>(kCell)};
    std::unordered_map<uint64_t, PlainCell, MixHash> plain;

    void plainInsert(const BoundingBox& box, int32_t id, std::unordered_set<int32_t> PlainCell::*set) {
        for (int64_t x = index(box.getMinX(), kOriginX); x <= index(box.getMaxX(), kOriginX); ++x) {
            for (int64_t y = index(box.getMinY(), kOriginY); y <= index(box.getMaxY(), kOriginY); ++y) {
                (plain[key(x, y)].*set).insert(id);
            }
        }
    }

    Floor() {
        int32_t id = 0;
        // 20 x 15 rooms of 10 x 10 m, a little inset so that corridors run between them.
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 15; ++j) {
                PositioningProto::MapPolygon message;
                addRect(message.mutable_boundarylocal(), 10.0f * i + 0.5f, 10.0f * j + 0.5f, 10.0f * i + 9.5f,
                        10.0f * j + 9.5f);
                const MapPolygon polygon(message, parent, ++id);
                grid.insertMapPolygon(polygon);
                plainInsert(polygon.getBoundingBox(), id, &PlainCell::polygons);
            }
        }
        // Nodes every 5 m along the corridors of each row.
        id = 0;
        for (int j = 0; j < 15; ++j) {
            for (int k = 0; k < 30; ++k) {
                PositioningProto::Node message;
                message.set_xlocal(static_cast<float>(k) * 6.6f + 1.0f);
                message.set_ylocal(static_cast<float>(j) * 10.0f);
                const Node node(message, &parent, ++id);
                grid.insertNode(node);
                plainInsert(BoundingBox(node.getX(), node.getX(), node.getY(), node.getY()), id,
                            &PlainCell::nodes);
            }
        }
        // 20 x 15 clusters of 10 x 10 m.
        id = 0;
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 15; ++j) {
                PositioningProto::Cluster message;
                addRect(message.mutable_boundarylocal(), 10.0f * i, 10.0f * j, 10.0f * i + 10.0f,
                        10.0f * j + 10.0f);
                const Cluster cluster(message, nullptr, ++id);
                grid.insertCluster(cluster);
                plainInsert(cluster.getBoundingBox(), id, &PlainCell::clusters);
            }
        }
    }
};

const Floor& theFloor() {
    static const Floor instance;
    return instance;
}

// A position at the middle of the floor whose accuracy radius is `metres` (variance metres^2 / 2 per axis).
PointAccuracy position(double metres) {
    const float variance = static_cast<float>(metres * metres / 2.0);
    return PointAccuracy(kOriginX + 2.0, kOriginY + 2.0, variance, variance, 0.0f);
}

void EllipseGetCellOurs(benchmark::State& state) {
    const Floor& f = theFloor();
    const PointAccuracy p = position(static_cast<double>(state.range(0)));
    size_t ids = 0;
    for (auto _ : state) {
        const auto cell = f.grid.getCell(p, 0.68f, 0.0f);
        ids = cell->getPolygonIds().size();
        benchmark::DoNotOptimize(cell);
    }
    state.counters["polygons"] = static_cast<double>(ids);
}

void EllipseGetCellRefPlainLoop(benchmark::State& state) {
    const Floor& f = theFloor();
    const PointAccuracy p = position(static_cast<double>(state.range(0)));
    size_t ids = 0;
    size_t indices = 0;
    for (auto _ : state) {
        PlainCell merged;
        const auto ellipse = GaussianCalc::getGaussianIsoline(p, 0.68f);
        const BoundingBox box = ellipse->getBoundingBox();
        indices = 0;
        for (int64_t x = index(box.getMinX(), kOriginX); x <= index(box.getMaxX(), kOriginX); ++x) {
            for (int64_t y = index(box.getMinY(), kOriginY); y <= index(box.getMaxY(), kOriginY); ++y) {
                ++indices;
                const auto it = f.plain.find(key(x, y));
                if (it != f.plain.end()) merged.merge(it->second);
            }
        }
        ids = merged.polygons.size();
        benchmark::DoNotOptimize(merged);
    }
    state.counters["polygons"] = static_cast<double>(ids);
    state.counters["indices"] = static_cast<double>(indices);
}

BENCHMARK(EllipseGetCellOurs)->Name("EllipseGetCell_Ours")->Arg(5)->Arg(20)->Arg(100)->Arg(1000);
BENCHMARK(EllipseGetCellRefPlainLoop)
    ->Name("EllipseGetCell_RefPlainLoop")
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Arg(1000);

// From the middle of the floor to a point `metres` away, slightly north of east.
Line farLine(int64_t metres) {
    const double far = static_cast<double>(metres);
    return Line(Mercator(kOriginX + 2.0, kOriginY + 2.0),
                Mercator(kOriginX + far, kOriginY + 2.0 + far / 50.0));
}

void LineGetCellOurs(benchmark::State& state) {
    const Floor& f = theFloor();
    const Line line = farLine(state.range(0));
    size_t ids = 0;
    for (auto _ : state) {
        const auto cell = f.grid.getCell(line, 0.0f);
        ids = cell->getPolygonIds().size();
        benchmark::DoNotOptimize(cell);
    }
    state.counters["polygons"] = static_cast<double>(ids);
}

void LineGetCellRefUnclippedWalk(benchmark::State& state) {
    const Floor& f = theFloor();
    const Line line = farLine(state.range(0));
    size_t ids = 0;
    size_t indices = 0;
    for (auto _ : state) {
        const SpatialGrid::IndexSet listed = f.grid.getIndicies(line, 0);
        const auto cell = f.grid.getCell(listed);
        indices = listed.size();
        ids = cell->getPolygonIds().size();
        benchmark::DoNotOptimize(cell);
    }
    state.counters["polygons"] = static_cast<double>(ids);
    state.counters["indices"] = static_cast<double>(indices);
}

BENCHMARK(LineGetCellOurs)->Name("LineGetCell_Ours")->Arg(20)->Arg(1000)->Arg(100000)->Arg(10000000);
BENCHMARK(LineGetCellRefUnclippedWalk)
    ->Name("LineGetCell_RefUnclippedWalk")
    ->Arg(20)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(10000000);

// The occupied cells of the floor (41 x 31 around the origin, as the rooms and clusters cover it).
std::vector<IndexPair> floorCells() {
    std::vector<IndexPair> cells;
    for (int32_t x = -20; x <= 20; ++x) {
        for (int32_t y = -15; y <= 15; ++y) cells.emplace_back(x, y);
    }
    return cells;
}

template <typename Hash>
void cellLookup(benchmark::State& state) {
    const std::vector<IndexPair> cells = floorCells();
    HashMap<IndexPair, SpatialGridCell, Hash> table;
    for (const IndexPair& cell : cells) table.set(cell, std::make_shared<SpatialGridCell>());
    for (auto _ : state) {
        size_t found = 0;
        for (const IndexPair& cell : cells) found += table.get(cell) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cells.size()));
}

BENCHMARK(cellLookup<SpatialGrid::CellHash>)->Name("CellLookup_Ours");
BENCHMARK(cellLookup<std::hash<IndexPair>>)->Name("CellLookup_RefStdHashIndexPair");

}  // namespace
