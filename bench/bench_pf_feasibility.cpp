// The particle filter's per-particle map queries on the large venue (tests/support/LargeVenue.h: a
// 200 x 160 m floor with 64 stores and rooms, walls, benches and openings, a three-layer mixed hex grid of
// 0.5 m hexagons, 400 clusters) and on building 1 of the standard venue, valid areas
// CALIBRATED_AREAS_AND_PATHWAYS.
//
// PointValid<Venue>: `BuildingDataUtilsPos::isPointLocationValid` over 1024 fixed random points of the
// floor's box (time per iteration = 1024 points), ours (the point's own grid cell) against the form that
// merges the 25 cells of a 10 m buffer around the point (the same rules over the merged cell's polygon and
// cluster ids), and against a scan of every polygon and cluster of the floor.
//
// Feasibility/N: N particle moves (0.5 to 0.9 m, random headings, from valid places of floor 1), each
// checked by `MixedHexGridPropFeasibilityChecker::isValid` and applied when feasible, on one thread,
// against a loop that moves the same particles and tests each move against the floor's wall, obstacle
// and opening polygons (as Boost.Geometry rings, gathered beforehand) with `boost::geometry::intersects`.
// FeasibilityPool/N: the same checks spread over a Boost.Asio pool of Current::getNumThreads(8) threads,
// one task per particle as the predictor posts them, against our one-thread loop (the speed-up) and the
// Boost.Geometry loop.
#include <benchmark/benchmark.h>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/MotionModelParams.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"
#include "engine/geometry/models/core-models/BoundingBox.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorPolygons.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/Entity.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/helpers/MathCalc.h"
#include "tests/support/LargeVenue.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ValidAreasItems.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgRing = bg::model::ring<BgPoint>;
using BgSegment = bg::model::segment<BgPoint>;

constexpr int kPointCount = 1024;
constexpr double kBufferMetres = 10.0;

// The same building id goes to the items and to the valid-area wrapper, so both describe one
// building. The area setting passed here must stay in step with locationValidMerged and FloorScan,
// which have their rule written into the code: a different setting calls for a change in both.
std::shared_ptr<BuildingData> buildVenue(const TestSupport::VenueBuilder& venue, int buildingId) {
    return std::make_shared<InitBuildingDataUiDetectPos>(
        buildingId,
        TestSupport::withValidAreas(venue.buildingItems(buildingId), venue, buildingId,
                                    PositioningProto::VALID_POSITIONING_AREAS_0),
        3, nullptr);
}

// One venue's positioning part, the floor the benchmarks use and its fixed random points.
struct Venue {
    std::shared_ptr<BuildingData> data;
    std::shared_ptr<BuildingDataPos> pos;
    int32_t floorId = 0;
    std::vector<Mercator> points;
};

// The points are drawn from the box of the whole building's boundary, so some can lie outside the
// floor's own boundary and take the cluster-only branch of the location tests. The seed is
// constant and the points are stored once, so every form is timed on the same 1024 places.
Venue makeVenue(std::shared_ptr<BuildingData> data, int32_t floorId) {
    Venue venue;
    venue.data = std::move(data);
    venue.pos = venue.data->getPositioning();
    venue.floorId = floorId;
    const BoundingBox box = venue.pos->getBuildingBoundary()->getBoundingBox();
    std::mt19937 random(20261227u);
    std::uniform_real_distribution<double> x(box.getMinX(), box.getMaxX());
    std::uniform_real_distribution<double> y(box.getMinY(), box.getMaxY());
    for (int i = 0; i < kPointCount; ++i) venue.points.emplace_back(x(random), y(random));
    return venue;
}

// The large venue, also cached in the map-data manager (the checker's cluster look-ups go through it).
Venue& largeVenue() {
    // Built on the first call and kept by a pointer that is never deleted, so nothing here is torn
    // down at program exit. Callers take the reference before their timing loop, which keeps the
    // build out of the measured time.
    static Venue* venue = [] {
        const std::unique_ptr<TestSupport::VenueBuilder> builder = TestSupport::largeVenue();
        TestSupport::installVenueProperty(*builder);
        auto* built = new Venue(makeVenue(buildVenue(*builder, TestSupport::LargeVenue::kBuildingId),
                                          TestSupport::LargeVenue::floorId(1)));
        MapDataManager::getInstance()->putBuildingData(TestSupport::LargeVenue::kBuildingId, built->data);
        return built;
    }();
    return *venue;
}

// Unlike largeVenue, this building is not put into the map-data manager: only the location tests
// use it, and they query `pos` directly. A benchmark that runs the feasibility checker on it would
// have to add that step.
Venue& standardVenue() {
    static Venue* venue = [] {
        const std::unique_ptr<TestSupport::VenueBuilder> builder = TestSupport::standardVenue();
        return new Venue(makeVenue(buildVenue(*builder, TestSupport::StandardVenue::kBuilding1),
                                   TestSupport::StandardVenue::kB1Floor0));
    }();
    return *venue;
}

// The location test over the cells of a 10 m buffer around the point, merged: the form the map data had
// before it read the point's own cell (CALIBRATED_AREAS_AND_PATHWAYS only).
bool locationValidMerged(const BuildingDataPos& pos, int32_t floorId, const Mercator& point) {
    const std::shared_ptr<FloorPolygons> floor = pos.getFloorPolygons(floorId);
    if (floor == nullptr || pos.getBuildingParams() == nullptr) return false;
    if (!pos.isPointInFloorBoundary(floorId, point)) {
        const std::shared_ptr<Cluster> cluster = DataHelper::findExactCluster(
            pos, floorId, pos.getLocalClusterIds(floorId, point, 0.0f), point, true);
        return cluster != nullptr && cluster->isCalibrated();
    }
    const std::shared_ptr<SpatialGridCell> cell = pos.getSpatialGridCell(floorId, point, kBufferMetres);
    if (cell == nullptr) return false;
    const HashSet<int32_t> clusterIds = cell->getClusterIds();
    for (const int32_t polygonId : cell->getPolygonIds()) {
        // An id that the floor's look-up does not resolve is tried again by id alone. If both
        // fail, `entity` stays null and the polygon is skipped below.
        std::shared_ptr<MapPolygon> polygon = pos.getPolygon(floorId, polygonId);
        if (polygon == nullptr) polygon = pos.getPolygon(polygonId);
        const std::shared_ptr<Entity> entity =
            polygon == nullptr ? nullptr : pos.getEntity(polygon->getEntityId());
        // The null test has to come first: a null polygon gives a null entity, so `polygon` is
        // dereferenced only when it exists.
        if (entity == nullptr || !MathCalc::pointInPolygon(point, polygon->getBoundary())) continue;
        if (entity->isFloorOpening() || entity->isInaccessible() || entity->isObstacleType()) return false;
        // A pathway polygon needs no calibrated cluster, but the loop goes on, because another
        // polygon over the same point, such as a bench, can still reject it.
        if (floor->getPathwayPolygonIds().count(polygonId) != 0) continue;
        const std::shared_ptr<Cluster> cluster =
            DataHelper::findExactCluster(pos, floorId, clusterIds, point, true);
        if (cluster == nullptr || !cluster->isCalibrated()) return false;
    }
    return true;
}

// The same rules over every polygon and calibrated cluster of the floor, gathered beforehand.
struct FloorScan {
    struct Indexed {
        std::shared_ptr<MapPolygon> polygon;
        std::shared_ptr<Entity> entity;
        // Looked up once while gathering, so that the timed query does not search the floor's
        // pathway ids.
        bool pathway;
    };
    std::vector<Indexed> polygons;
    std::vector<std::shared_ptr<Cluster>> calibrated;

    // Needs a floor that `pos` knows, as the look-up results are used directly. All gathering
    // happens here, so the benchmarks build a scan before their loop and time only the queries.
    FloorScan(const BuildingDataPos& pos, int32_t floorId) {
        const std::shared_ptr<FloorPolygons> floor = pos.getFloorPolygons(floorId);
        for (const auto& [polygonId, polygon] : floor->getPolygonMap()) {
            std::shared_ptr<Entity> entity = pos.getEntity(polygon->getEntityId());
            // Boundary and pathway entities are dropped because containing the point should
            // neither reject it nor ask for a cluster. The pathway flag stored below is a separate
            // test, on the polygon's id rather than its entity.
            if (entity == nullptr || entity->isBoundaryType() || entity->isPathway()) continue;
            polygons.push_back({polygon, entity, floor->getPathwayPolygonIds().count(polygonId) != 0});
        }
        for (const auto& [clusterId, cluster] : pos.getFloorClusters(floorId)->getClusterMap()) {
            if (cluster->isCalibrated()) calibrated.push_back(cluster);
        }
    }

    bool calibratedHolds(const Mercator& point) const {
        for (const auto& cluster : calibrated) {
            if (MathCalc::pointInPolygon(point, cluster->getBoundary())) return true;
        }
        return false;
    }

    // Gives the same answer as the merged form but puts the cluster test off to the end. Whether a
    // calibrated cluster holds the point does not depend on the polygon that asked for it, so one
    // search after the loop serves them all.
    bool valid(const BuildingDataPos& pos, int32_t floorId, const Mercator& point) const {
        if (!pos.isPointInFloorBoundary(floorId, point)) return calibratedHolds(point);
        bool needsCluster = false;
        for (const Indexed& indexed : polygons) {
            if (!MathCalc::pointInPolygon(point, indexed.polygon->getBoundary())) continue;
            const Entity& entity = *indexed.entity;
            if (entity.isFloorOpening() || entity.isInaccessible() || entity.isObstacleType()) return false;
            // Stays true once set. For a point inside one pathway polygon and one store polygon it
            // ends true in either order, and a calibrated cluster is then required.
            needsCluster = needsCluster || !indexed.pathway;
        }
        // With no polygon around the point, or only pathway ones, the cluster search is skipped
        // and the point is valid.
        return !needsCluster || calibratedHolds(point);
    }
};

void pointValidOurs(benchmark::State& state, Venue& venue) {
    // The three forms must agree, or the comparison means nothing.
    const FloorScan scan(*venue.pos, venue.floorId);
    for (const Mercator& point : venue.points) {
        const bool ours = venue.pos->isPointLocationValid(venue.floorId, point);
        if (ours != locationValidMerged(*venue.pos, venue.floorId, point) ||
            ours != scan.valid(*venue.pos, venue.floorId, point)) {
            state.SkipWithError("the three forms disagree");
            // SkipWithError only marks the run as failed and does not leave the function, so the
            // return is needed to end it here.
            return;
        }
    }
    for (auto _ : state) {
        int valid = 0;
        for (const Mercator& point : venue.points)
            valid += venue.pos->isPointLocationValid(venue.floorId, point);
        // The sum of valid points, between 0 and 1024, is handed to the library so that the
        // compiler cannot drop the queries as unused work.
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}

// Does not compare results itself; pointValidOurs does that for the same venue and points.
void pointValidMerged(benchmark::State& state, Venue& venue) {
    for (auto _ : state) {
        int valid = 0;
        for (const Mercator& point : venue.points)
            valid += locationValidMerged(*venue.pos, venue.floorId, point);
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}

void pointValidScan(benchmark::State& state, Venue& venue) {
    const FloorScan scan(*venue.pos, venue.floorId);
    for (auto _ : state) {
        int valid = 0;
        for (const Mercator& point : venue.points) valid += scan.valid(*venue.pos, venue.floorId, point);
        benchmark::DoNotOptimize(valid);
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}

void PointValidLarge_Ours(benchmark::State& state) { pointValidOurs(state, largeVenue()); }
void PointValidLarge_RefMergedCell(benchmark::State& state) { pointValidMerged(state, largeVenue()); }
void PointValidLarge_RefScanAllPolygons(benchmark::State& state) { pointValidScan(state, largeVenue()); }
void PointValidStandard_Ours(benchmark::State& state) { pointValidOurs(state, standardVenue()); }
void PointValidStandard_RefMergedCell(benchmark::State& state) { pointValidMerged(state, standardVenue()); }
void PointValidStandard_RefScanAllPolygons(benchmark::State& state) {
    pointValidScan(state, standardVenue());
}
BENCHMARK(PointValidLarge_Ours);
BENCHMARK(PointValidLarge_RefMergedCell);
BENCHMARK(PointValidLarge_RefScanAllPolygons);
BENCHMARK(PointValidStandard_Ours);
BENCHMARK(PointValidStandard_RefMergedCell);
BENCHMARK(PointValidStandard_RefScanAllPolygons);

// ---- Particle moves

struct Move {
    double dx;
    double dy;
};

// `start` and `moves` run in parallel: moves[i] belongs to start[i]. The rings belong to the floor
// and are used only by the Boost.Geometry reference.
struct Particles {
    std::vector<Mercator> start;
    std::vector<Move> moves;
    std::vector<BgRing> blockingRings;
};

// `count` particles at valid places of the large venue's floor 1, each with one step.
const Particles& particles(int count) {
    static std::vector<std::unique_ptr<Particles>> cache;
    for (const auto& made : cache) {
        if (static_cast<int>(made->start.size()) == count) return *made;
    }
    Venue& venue = largeVenue();
    auto made = std::make_unique<Particles>();
    const BoundingBox box = venue.pos->getBuildingBoundary()->getBoundingBox();
    // Seeded with the count, so the set of 2000 is a separate draw and not the set of 1000 with
    // more added.
    std::mt19937 random(static_cast<uint32_t>(count));
    std::uniform_real_distribution<double> x(box.getMinX(), box.getMaxX());
    std::uniform_real_distribution<double> y(box.getMinY(), box.getMaxY());
    std::uniform_real_distribution<double> length(0.5, 0.9);
    std::uniform_real_distribution<double> heading(0.0, 6.283185307179586);
    // Draws places until enough are valid, so it ends only on a floor that has valid area. A
    // rejected place uses up no length or heading.
    while (static_cast<int>(made->start.size()) < count) {
        const Mercator point(x(random), y(random));
        if (!venue.pos->isPointLocationValid(venue.floorId, point)) continue;
        const double l = length(random);
        const double h = heading(random);
        made->start.push_back(point);
        // The heading is measured from the y axis towards the x axis: 0.7 m at heading 0 gives (0,
        // 0.7), and at a quarter turn (0.7, 0).
        made->moves.push_back({l * std::sin(h), l * std::cos(h)});
    }
    for (const auto& [polygonId, polygon] : venue.pos->getFloorPolygons(venue.floorId)->getPolygonMap()) {
        const std::shared_ptr<Entity> entity = venue.pos->getEntity(polygon->getEntityId());
        // Only obstacle types and floor openings become rings. An entity that is merely
        // inaccessible gets none, so the reference does not block moves on it.
        if (entity == nullptr || !(entity->isObstacleType() || entity->isFloorOpening())) continue;
        BgRing ring;
        for (const Mercator& corner : polygon->getBoundary())
            ring.push_back(BgPoint(corner.getX(), corner.getY()));
        // The ring type expects closed, clockwise corners. This closes the ring and reverses it if
        // needed; without it the intersection test could give wrong answers.
        bg::correct(ring);
        made->blockingRings.push_back(std::move(ring));
    }
    cache.push_back(std::move(made));
    return *cache.back();
}

MotionModelParams passThrough() {
    PositioningProto::MotionModelParams message;
    message.set_pctdoorpassthroughdefault(0.8f);
    return MotionModelParams(message);
}

// Checks and applies one particle's move.
void moveChecked(MixedHexGridPropFeasibilityChecker& checker, const Venue& venue, Mercator& particle,
                 const Move& move, std::atomic<int>& killed) {
    const Mercator to(particle.getX() + move.dx, particle.getY() + move.dy);
    if (checker.isValid(*venue.pos, venue.floorId, particle, to)) {
        particle = to;
    } else {
        // Relaxed order is enough: the counter guards no other data and is read only after the
        // loop has ended.
        killed.fetch_add(1, std::memory_order_relaxed);
    }
}

void Feasibility_Ours(benchmark::State& state) {
    const Particles& made = particles(static_cast<int>(state.range(0)));
    Venue& venue = largeVenue();
    MixedHexGridPropFeasibilityChecker checker(passThrough());
    std::atomic<int> killed{0};
    for (auto _ : state) {
        // A fresh copy each iteration keeps every pass on the same starting places; otherwise the
        // particles would wander on from where the last pass left them. The copy is part of the
        // measured time.
        std::vector<Mercator> moved = made.start;
        for (std::size_t i = 0; i < moved.size(); ++i)
            moveChecked(checker, venue, moved[i], made.moves[i], killed);
        benchmark::DoNotOptimize(moved.data());
    }
    // `killed` adds up over all iterations, hence the division by iterations times particles: 500
    // failed moves in 10 iterations of 1000 give 0.05.
    state.counters["killed_share"] =
        static_cast<double>(killed.load()) / static_cast<double>(state.iterations() * state.range(0));
}

void feasibilityPool(benchmark::State& state) {
    const Particles& made = particles(static_cast<int>(state.range(0)));
    Venue& venue = largeVenue();
    MixedHexGridPropFeasibilityChecker checker(passThrough());
    std::atomic<int> killed{0};
    const unsigned threads = Current::getNumThreads(8);
    for (auto _ : state) {
        std::vector<Mercator> moved = made.start;
        // Made inside the timed loop, so starting and joining the threads counts towards the
        // result.
        boost::asio::thread_pool pool(threads);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            // The index is captured by value because the loop changes it while tasks wait. The
            // rest is captured by reference and must outlive the tasks.
            boost::asio::post(pool, [&, i] { moveChecked(checker, venue, moved[i], made.moves[i], killed); });
        }
        // Waits for every posted task. It must come before `moved` is read or goes out of scope,
        // since the tasks write into it.
        pool.join();
        benchmark::DoNotOptimize(moved.data());
    }
    state.counters["threads"] = threads;
}

void referenceBoost(benchmark::State& state) {
    const Particles& made = particles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<BgPoint> moved;
        moved.reserve(made.start.size());
        for (const Mercator& point : made.start) moved.emplace_back(point.getX(), point.getY());
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const BgPoint to(moved[i].x() + made.moves[i].dx, moved[i].y() + made.moves[i].dy);
            // The whole step is tested, not just its end, so a move that jumps over a thin wall is
            // still blocked.
            const BgSegment segment(moved[i], to);
            bool blocked = false;
            // Rings are tried one after another with no spatial index. A blocked move stops at its
            // first hit, while a free move pays for every ring.
            for (const BgRing& ring : made.blockingRings) {
                if (bg::intersects(segment, ring)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) moved[i] = to;
        }
        benchmark::DoNotOptimize(moved.data());
    }
}

void Feasibility_RefBoostIntersects(benchmark::State& state) { referenceBoost(state); }
void FeasibilityPool_Ours(benchmark::State& state) { feasibilityPool(state); }
// Runs the one-thread loop again under the pool's name, so that it is also timed by wall clock and
// can be set against FeasibilityPool_Ours.
void FeasibilityPool_RefOneThread(benchmark::State& state) { Feasibility_Ours(state); }
void FeasibilityPool_RefBoostIntersects(benchmark::State& state) { referenceBoost(state); }
BENCHMARK(Feasibility_Ours)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Feasibility_RefBoostIntersects)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
// Wall-clock time is needed because the checks run on pool threads, whose work the benchmark
// thread's CPU time would miss. The two references below use the same clock to stay comparable.
BENCHMARK(FeasibilityPool_Ours)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FeasibilityPool_RefOneThread)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(FeasibilityPool_RefBoostIntersects)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
