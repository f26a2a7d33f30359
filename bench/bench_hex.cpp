// Hex-grid hot paths against plain references, measured in the same run:
// - PointToHexAndBack: map point to hexagon and the hexagon's centre back, against a textbook cube
//   conversion in plain doubles with a precomputed orientation (and against the per-call trigonometry
//   of IPoint::toHexCube, the form the conversion had before the grid cached its axes).
// - HexSetMembership: look-ups in a 50k-hexagon floor held as the engine holds it (HashSet of shared
//   HexCube), against std::unordered_set of index pairs with a good hash, and against the same HashSet
//   with the hash formula ((x ^ (y << 1)) >> 1) the engine used first. Counters give the share of
//   hexagons whose hash value collides, and the share of hexagons that share their table bucket.
// - MixedHexSetMembership: the same for a 50k mixed-hex set, against the XOR formula used first.
// - PointToLargestValidHex: a point's largest valid hex on a 3-layer collection, against the lower
//   bound of one point conversion and one plain set look-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/hex-processing/HexCube.h"
#include "engine/hex-processing/HexCubeExtensions.h"
#include "engine/hex-processing/HexGridParams.h"
#include "engine/hex-processing/MixedHexCube.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/utils/data-structures/HashSet.h"

namespace {

using namespace VelnoraCpp;

// Prepares points, hexagon sets and probes from fixed seeds before timing, then walks through
// 4,096 prepared inputs with a wrapping counter, one per iteration. Variants of a benchmark share
// their inputs and differ in the conversion, hash or container under test. The set benchmarks are
// templates over the hash, so the engine's formula and the first one run through identical code.
// Counters are computed after the loops and stay out of the timings.
const HexGridParams kGrid(Mercator(1.2e6, 6.1e6), 0.75F, 0.4F);
constexpr size_t kPoints = 4096;

// The points fill a square around the grid origin, not a disc: radius is half its side, so corners
// reach about 1.41 times that distance. The fixed seed returns the same points for the same
// radius.
std::vector<Mercator> makePoints(double radius) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> pick(-radius, radius);
    std::vector<Mercator> points;
    points.reserve(kPoints);
    for (size_t i = 0; i < kPoints; ++i) {
        points.emplace_back(kGrid.getOrigin().getX() + pick(random), kGrid.getOrigin().getY() + pick(random));
    }
    return points;
}

// The textbook conversion (pointy-top cube coordinates) with the grid's rotation folded into a
// precomputed orientation, all in doubles.
struct TextbookGrid {
    double ox, oy, size;
    // Row-wise 2 x 2 matrix: x = f0 * q + f1 * r and y = f2 * q + f3 * r, before scaling by size
    // and moving by the origin.
    double f0, f1, f2, f3;  // cube (q, r) to offset
    double b0, b1, b2, b3;  // offset to fractional (q, r)

    // Sine and cosine run once here, so the timed conversions are left with multiplications,
    // additions and rounding.
    explicit TextbookGrid(const HexGridParams& params)
        : ox(params.getOrigin().getX()), oy(params.getOrigin().getY()), size(params.getSize()) {
        const double c = std::cos(static_cast<double>(params.getAngle()));
        const double s = std::sin(static_cast<double>(params.getAngle()));
        // Unrotated pointy-top layout, then turned by the grid angle.
        const double u0 = std::sqrt(3.0), u1 = std::sqrt(3.0) / 2, u2 = 0.0, u3 = 1.5;
        f0 = c * u0 - s * u2;
        f1 = c * u1 - s * u3;
        f2 = s * u0 + c * u2;
        f3 = s * u1 + c * u3;
        // Rotation keeps the determinant at sqrt(3) * 1.5, about 2.6, for every angle, so the
        // divisions below never meet zero.
        const double det = f0 * f3 - f1 * f2;
        b0 = f3 / det;
        b1 = -f1 / det;
        b2 = -f2 / det;
        b3 = f0 / det;
    }

    struct Cube {
        int32_t q, r, s;
    };

    // Rounding the three coordinates separately can break q + r + s = 0, so the one with the
    // largest rounding error is recomputed from the other two. For (0.45, 0.35, -0.8) rounding
    // gives (0, 0, -1) with errors 0.45, 0.35 and 0.2; q is replaced by 1 and the result is (1, 0,
    // -1).
    Cube toCube(double x, double y) const {
        const double px = (x - ox) / size;
        const double py = (y - oy) / size;
        const double q = b0 * px + b1 * py;
        const double r = b2 * px + b3 * py;
        const double s = -q - r;
        double rq = std::round(q), rr = std::round(r), rs = std::round(s);
        const double dq = std::abs(rq - q), dr = std::abs(rr - r), ds = std::abs(rs - s);
        if (dq > dr && dq > ds) {
            rq = -rr - rs;
        } else if (dr > ds) {
            rr = -rq - rs;
        } else {
            rs = -rq - rr;
        }
        return {static_cast<int32_t>(rq), static_cast<int32_t>(rr), static_cast<int32_t>(rs)};
    }

    // Needs only q and r, because s follows from them. Without rotation, at size 1 and origin
    // zero, q = 1 and r = 2 give x = 3.46 and y = 3.
    std::pair<double, double> toPoint(const Cube& cube) const {
        return {ox + size * (f0 * cube.q + f1 * cube.r), oy + size * (f2 * cube.q + f3 * cube.r)};
    }
};

void PointToHexAndBack_Ours(benchmark::State& state) {
    const std::vector<Mercator> points = makePoints(500);
    size_t i = 0;
    for (auto _ : state) {
        const HexCube cube = HexCubeExtensions::toHexCube(points[i++ % kPoints], kGrid);
        Mercator centre = cube.toMercator(kGrid);
        benchmark::DoNotOptimize(centre);
    }
}
BENCHMARK(PointToHexAndBack_Ours);

void PointToHexAndBack_RefTextbookDouble(benchmark::State& state) {
    const std::vector<Mercator> points = makePoints(500);
    const TextbookGrid grid(kGrid);
    size_t i = 0;
    for (auto _ : state) {
        const Mercator& point = points[i++ % kPoints];
        auto centre = grid.toPoint(grid.toCube(point.getX(), point.getY()));
        benchmark::DoNotOptimize(centre);
    }
}
BENCHMARK(PointToHexAndBack_RefTextbookDouble);

// Only the way to the hexagon differs from the engine's variant; the way back is the same
// toMercator call.
void PointToHexAndBack_RefPerCallTrig(benchmark::State& state) {
    const std::vector<Mercator> points = makePoints(500);
    size_t i = 0;
    for (auto _ : state) {
        const HexCube cube = points[i++ % kPoints].toHexCube(kGrid);
        Mercator centre = cube.toMercator(kGrid);
        benchmark::DoNotOptimize(centre);
    }
}
BENCHMARK(PointToHexAndBack_RefPerCallTrig);

void PointToHexPtr_Ours(benchmark::State& state) {
    const std::vector<Mercator> points = makePoints(500);
    size_t i = 0;
    for (auto _ : state) {
        std::shared_ptr<HexCube> cube = HexCubeExtensions::toHexCubePtr(points[i++ % kPoints], kGrid);
        benchmark::DoNotOptimize(cube);
    }
}
BENCHMARK(PointToHexPtr_Ours);

// Same conversion, but the hexagon is returned by value, so the gap to the pointer variant shows
// what handing out a shared pointer costs.
void PointToHexPtr_RefValue(benchmark::State& state) {
    const std::vector<Mercator> points = makePoints(500);
    size_t i = 0;
    for (auto _ : state) {
        HexCube cube = HexCubeExtensions::toHexCube(points[i++ % kPoints], kGrid);
        benchmark::DoNotOptimize(cube);
    }
}
BENCHMARK(PointToHexPtr_RefValue);

// The first hash formulas: (x ^ (y << 1)) >> 1 for a hexagon, and
// (layer ^ x ^ y ^ (z << 1)) >> 1 for a mixed hexagon.
struct PrescribedHexHash {
    uint64_t operator()(const std::shared_ptr<HexCube>& cube) const {
        if (cube == nullptr) return 0;
        const auto x = static_cast<uint64_t>(static_cast<int64_t>(cube->getXIdx()));
        const auto y = static_cast<uint64_t>(static_cast<int64_t>(cube->getYIdx()));
        // The final shift drops the lowest bit of x, so (0, 0) and (1, 0) both hash to 0. Negative
        // indices were sign-extended to 64 bits before the shifts.
        return (x ^ (y << 1)) >> 1;
    }
};
struct PrescribedMixedHash {
    uint64_t operator()(const std::shared_ptr<MixedHexCube>& cube) const {
        if (cube == nullptr || cube->getCube() == nullptr) return 0;
        const auto h = [](int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); };
        const HexCube& c = *cube->getCube();
        // Swapping x and y leaves z and the result unchanged, so (1, 2, -3) and (2, 1, -3) in one
        // layer collide.
        return (h(cube->getLayerNumber()) ^ h(c.getXIdx()) ^ h(c.getYIdx()) ^ (h(c.getZIdx()) << 1)) >> 1;
    }
};
struct PairHash {
    uint64_t operator()(const std::pair<int32_t, int32_t>& key) const {
        // The second index goes through uint32_t first; sign extension of a negative value would
        // otherwise overwrite the upper half, which holds the first index.
        uint64_t k = (uint64_t{static_cast<uint32_t>(key.first)} << 32) | static_cast<uint32_t>(key.second);
        // The shifts with XOR and the multiplication by an odd constant can each be undone, so two
        // different pairs never get the same 64-bit value. They can still meet in one bucket.
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDULL;
        k ^= k >> 33;
        return k;
    }
};

// A floor of 50,311 hexagons (a spiral of radius 129) and probes of which half are on the floor.
constexpr int32_t kFloorRadius = 129;
// A spiral of radius R holds 1 + 3 * R * (R + 1) hexagons: 1 + 3 * 129 * 130 = 50,311.
std::vector<HexCube> floorHexes() { return HexCube().getHexSpiral(kFloorRadius); }
std::vector<HexCube> probeHexes() {
    std::mt19937 random(99);
    std::uniform_int_distribution<int32_t> pick(-2 * kFloorRadius, 2 * kFloorRadius);
    std::vector<HexCube> probes;
    while (probes.size() < kPoints) {
        const HexCube cube(pick(random), pick(random));
        const bool inside = cube.length() <= kFloorRadius;
        // Even positions accept only a hexagon on the floor, odd positions only one outside it,
        // and a draw of the wrong kind is thrown away. Hits and misses therefore alternate, 2,048
        // of each.
        if (inside == (probes.size() % 2 == 0)) probes.push_back(cube);
    }
    return probes;
}

// Expects a table that holds exactly the given hexagons, which must be distinct and not empty.
// Four hexagons with three different hash values give a collision rate of 0.25.
template <typename Set, typename Hash>
void setCollisionCounters(benchmark::State& state, const Set& table, const std::vector<HexCube>& hexes,
                          Hash hash) {
    std::unordered_set<uint64_t> values;
    for (const HexCube& cube : hexes) values.insert(hash(std::make_shared<HexCube>(cube)));
    size_t crowded = 0;
    for (size_t b = 0; b < table.bucket_count(); ++b) {
        const size_t n = table.bucket_size(b);
        // Counts each hexagon in a shared bucket, not just the surplus: buckets of 3, 1 and 0 give
        // 3 out of 4, a rate of 0.75.
        if (n > 1) crowded += n;
    }
    state.counters["hashCollisionRate"] =
        1.0 - static_cast<double>(values.size()) / static_cast<double>(hexes.size());
    state.counters["bucketSharedRate"] = static_cast<double>(crowded) / static_cast<double>(hexes.size());
}

template <typename Hash>
void runHexSet(benchmark::State& state) {
    const std::vector<HexCube> hexes = floorHexes();
    HashSet<std::shared_ptr<HexCube>, Hash, HexCube::Compare> set;
    // Holds the same hexagons under the same hash as the measured set and serves only the bucket
    // counters; the timed loop does not touch it.
    std::unordered_set<std::shared_ptr<HexCube>, Hash, HexCube::Compare> table;
    for (const HexCube& cube : hexes) {
        set.insert(std::make_shared<HexCube>(cube));
        table.insert(std::make_shared<HexCube>(cube));
    }
    std::vector<std::shared_ptr<HexCube>> probes;
    // Probes are objects of their own, never the stored pointers, so a hit depends on hashing and
    // comparing the hexagons' contents.
    for (const HexCube& cube : probeHexes()) probes.push_back(std::make_shared<HexCube>(cube));
    size_t i = 0;
    for (auto _ : state) {
        bool found = set.containsKey(probes[i++ % kPoints]);
        benchmark::DoNotOptimize(found);
    }
    setCollisionCounters(state, table, hexes, Hash());
}

void HexSetMembership_Ours(benchmark::State& state) { runHexSet<HexCube::Hash>(state); }
BENCHMARK(HexSetMembership_Ours);

void HexSetMembership_RefPrescribedHash(benchmark::State& state) { runHexSet<PrescribedHexHash>(state); }
BENCHMARK(HexSetMembership_RefPrescribedHash);

// Keys are plain index pairs stored in the set itself, so a look-up has no shared pointer to
// follow.
void HexSetMembership_RefStdUnorderedSet(benchmark::State& state) {
    std::unordered_set<std::pair<int32_t, int32_t>, PairHash> set;
    for (const HexCube& cube : floorHexes()) set.emplace(cube.getXIdx(), cube.getYIdx());
    std::vector<std::pair<int32_t, int32_t>> probes;
    for (const HexCube& cube : probeHexes()) probes.emplace_back(cube.getXIdx(), cube.getYIdx());
    size_t i = 0;
    for (auto _ : state) {
        bool found = set.count(probes[i++ % kPoints]) > 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(HexSetMembership_RefStdUnorderedSet);

template <typename Hash>
void runMixedSet(benchmark::State& state) {
    HashSet<std::shared_ptr<MixedHexCube>, Hash, MixedHexCube::Compare> set;
    std::unordered_set<uint64_t> values;
    const std::vector<HexCube> hexes = floorHexes();
    for (const HexCube& cube : hexes) {
        // The layer is derived from the cube, for example length 7 gives layer 1. The probes below
        // use the same rule, so a probe on the floor agrees with its stored entry in both layer
        // and cube.
        auto mixed = std::make_shared<MixedHexCube>(static_cast<int32_t>(cube.length() % 3),
                                                    std::make_shared<HexCube>(cube));
        values.insert(Hash()(mixed));
        set.insert(mixed);
    }
    std::vector<std::shared_ptr<MixedHexCube>> probes;
    for (const HexCube& cube : probeHexes()) {
        probes.push_back(std::make_shared<MixedHexCube>(static_cast<int32_t>(cube.length() % 3),
                                                        std::make_shared<HexCube>(cube)));
    }
    size_t i = 0;
    for (auto _ : state) {
        bool found = set.containsKey(probes[i++ % kPoints]);
        benchmark::DoNotOptimize(found);
    }
    state.counters["hashCollisionRate"] =
        1.0 - static_cast<double>(values.size()) / static_cast<double>(hexes.size());
}

void MixedHexSetMembership_Ours(benchmark::State& state) { runMixedSet<MixedHexCube::Hash>(state); }
BENCHMARK(MixedHexSetMembership_Ours);

void MixedHexSetMembership_RefPrescribedHash(benchmark::State& state) {
    runMixedSet<PrescribedMixedHash>(state);
}
BENCHMARK(MixedHexSetMembership_RefPrescribedHash);

// Grid parameters of layer k that agree with the cube moves (size sqrt(7)^k, turned per layer).
std::shared_ptr<HexGridParams> layerParams(int k) {
    const HexGridParams unit(Mercator(0, 0), 1.0F, 0.0F);
    // Centre of the layer-0 hexagon that coincides with the centre of (1, 0, -1) one layer up. Its
    // squared distance in steps is 9 - 3 + 1 = 7, hence the factor sqrt(7) in size, and the angle
    // between the two directions, about 19.1 degrees, is the turn per layer.
    const Mercator child = HexCube(3, -1, -2).toMercator(unit);
    const Mercator parent = HexCube(1, 0, -1).toMercator(unit);
    const double turn = std::atan2(child.getY(), child.getX()) - std::atan2(parent.getY(), parent.getX());
    // For k = 0 this is the base grid itself, and for k = 2 the size is 0.75 * 7 = 5.25. The
    // origin stays the same in all layers.
    return std::make_shared<HexGridParams>(kGrid.getOrigin(),
                                           kGrid.getSize() * static_cast<float>(std::pow(std::sqrt(7.0), k)),
                                           kGrid.getAngle() + static_cast<float>(k * turn));
}

// A floor of about 50k base hexagons' area in three layers: layer-2 hexagons, some split into their
// seven layer-1 children, some of those split again into layer-0 hexagons (near "walls").
struct ThreeLayerFloor {
    MixedHexLayerCollection collection;
    // Index pairs of the layer-0 hexagons alone, for the reference that makes a single look-up.
    std::unordered_set<std::pair<int32_t, int32_t>, PairHash> baseSet;
    size_t counts[3] = {0, 0, 0};

    ThreeLayerFloor() {
        const auto p0 = layerParams(0), p1 = layerParams(1), p2 = layerParams(2);
        // Radius 18 gives 1 + 3 * 18 * 19 = 1,027 top hexagons, each with the area of 49 base
        // hexagons, together about 50,300.
        for (const HexCube& top : HexCube().getHexSpiral(18)) {
            // Hexagons whose index difference is not a multiple of 3 stay whole. The test also
            // holds for negative differences, whose remainder is negative but not zero.
            if ((top.getXIdx() - top.getYIdx()) % 3 != 0) {
                collection.addOrUpdate(2, p2, std::make_shared<HexCube>(top));
                ++counts[2];
                continue;
            }
            for (const auto& middle : MixedHexCube::toSmallerMixedHexCubes(top, -1)) {
                // An odd index sum keeps the hexagon in layer 1, an even one splits it again. A
                // hexagon that is split is not added itself, so its area is held by its parts.
                if ((middle->getXIdx() + middle->getYIdx()) % 2 != 0) {
                    collection.addOrUpdate(1, p1, middle);
                    ++counts[1];
                    continue;
                }
                for (const auto& base : MixedHexCube::toSmallerMixedHexCubes(*middle, -1)) {
                    collection.addOrUpdate(0, p0, base);
                    baseSet.emplace(base->getXIdx(), base->getYIdx());
                    ++counts[0];
                }
            }
        }
        // Runs once after the last insertion and before the collection is queried.
        collection.syncLayerOrder();
    }
};

void PointToLargestValidHex_Ours(benchmark::State& state) {
    const ThreeLayerFloor floor;
    const std::vector<Mercator> points = makePoints(150);
    size_t i = 0;
    size_t found = 0;
    int64_t layers = 0;
    for (auto _ : state) {
        std::shared_ptr<MixedHexCube> hex =
            floor.collection.convertPointToMixedHexCube(points[i++ % kPoints]);
        // The corners of the 300 m square lie about 212 m from the origin, beyond the edge of the
        // floor, so some points find no hexagon and are left out of the layer sum.
        if (hex != nullptr) {
            ++found;
            layers += hex->getLayerNumber();
        }
        benchmark::DoNotOptimize(hex);
    }
    state.counters["foundRate"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    // The mean is taken over the points that found a hexagon, and the test avoids a division by
    // zero when there were none.
    state.counters["meanLayer"] = found == 0 ? 0.0 : static_cast<double>(layers) / static_cast<double>(found);
    state.counters["layer0Hexes"] = static_cast<double>(floor.counts[0]);
    state.counters["layer1Hexes"] = static_cast<double>(floor.counts[1]);
    state.counters["layer2Hexes"] = static_cast<double>(floor.counts[2]);
}
BENCHMARK(PointToLargestValidHex_Ours);

void PointToLargestValidHex_RefOneSetLookup(benchmark::State& state) {
    const ThreeLayerFloor floor;
    const std::vector<Mercator> points = makePoints(150);
    const auto base = layerParams(0);
    size_t i = 0;
    for (auto _ : state) {
        // Converts in the layer-0 grid only, so a point over a larger hexagon counts as a miss
        // here; the cost stays at one conversion and one look-up for every point.
        const HexCube cube = HexCubeExtensions::toHexCube(points[i++ % kPoints], *base);
        bool found = floor.baseSet.count({cube.getXIdx(), cube.getYIdx()}) > 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(PointToLargestValidHex_RefOneSetLookup);

}  // namespace
