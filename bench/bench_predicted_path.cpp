// The blue dot's furthest line-of-sight point with many obstacles near the ray, on the predicted-path
// hall (tests/support/PredictedPathVenue.h) seeded into the map-data manager as the loading seeds it.
//
// The floor: N small squares (0.3 m) in two bands beside the rays, 1 m to 4.5 m off them, spread over the
// ray's whole length, so that the spatial-grid cell of the ray lists all N, and one square across the
// ray 44 m ahead, which stops it. Rays: 64 starts along the west wall, heading east, 50 m long, with a
// 1 m buffer.
//
// FurthestLineOfSight: ours (`PredictedPath::findFurthestLineOfSightPoint`: accessibility test,
// spatial-grid cell, polygon and entity look-ups, crossings and the buffer step) against the brute force
// over every obstacle of the floor, gathered beforehand as Boost.Geometry polygons, each intersected
// with the ray by `boost::geometry::intersection` (segment against polygon) for the nearest crossing,
// followed by the same buffer step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/PredictedPath.h"
#include "engine/geometry/models/core-models/Line.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/general/SpatialGridCell.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "tests/support/PredictedPathVenue.h"

namespace {

using namespace VelnoraCpp;
using TestSupport::PredictedPathHall;
using TestSupport::Ring;

namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>;
using BgLine = bg::model::linestring<BgPoint>;
using BgLines = bg::model::multi_linestring<BgLine>;

constexpr int kRays = 64;
constexpr float kMaxDistance = 50.0f;
constexpr float kBuffer = 1.0f;
constexpr double kRayY0 = 26.0;
constexpr double kRayYStep = 0.125;

// The ray k starts at (12, kRayY0 + k kRayYStep) and heads east.
Mercator rayStart(int k) { return Mercator(12.0, kRayY0 + kRayYStep * k); }

// The N obstacle rings: N - 1 squares in two bands beside the rays and the one across them.
std::vector<Ring> obstacles(int count) {
    std::vector<Ring> rings;
    const double lowest = kRayY0 - 1.0;
    const double highest = kRayY0 + kRayYStep * kRays + 1.0;
    const int beside = count - 1;
    const int perBand = beside / 2;
    const int columns = std::max(1, perBand / 5);
    for (int i = 0; i < beside; ++i) {
        const int band = i < perBand ? 0 : 1;
        const int j = band == 0 ? i : i - perBand;
        const double x = 12.5 + 54.0 * (j % columns) / columns;
        const double offset = 1.0 + 0.8 * ((j / columns) % 5);
        const double y = band == 0 ? lowest - offset : highest + offset;
        rings.push_back(TestSupport::rect(x, y, x + 0.3, y + 0.3));
    }
    rings.push_back(TestSupport::rect(56.0, kRayY0 - 2.0, 56.3, highest + 1.0));
    return rings;
}

// Seeds the hall with the obstacles once per argument.
void seed(int count) {
    static int seeded = -1;
    if (seeded == count) return;
    MapDataManager::getInstance()->reset();
    const std::unique_ptr<TestSupport::VenueBuilder> venue = TestSupport::predictedPathHall();
    TestSupport::installPredictedPathHall(*venue, obstacles(count));
    seeded = count;
}

void BM_FurthestLineOfSightOurs(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    seed(count);
    const PredictedPath path(PredictedPathHall::kPropertyId, PredictedPathHall::kBuilding,
                             PredictedPathHall::kFloorId);
    const auto cell = path.getSpatialGridCell(Line(rayStart(0), Mercator(62.0, kRayY0)), 10.0f);
    const double listed = cell == nullptr ? 0.0 : static_cast<double>(cell->getPolygonIdSet().size());
    int64_t found = 0;
    for (auto _ : state) {
        for (int k = 0; k < kRays; ++k) {
            const auto point = path.findFurthestLineOfSightPoint(rayStart(k), static_cast<float>(M_PI / 2),
                                                                 kMaxDistance, 0.0f, kBuffer);
            found += point != nullptr;
            benchmark::DoNotOptimize(point);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["polygons_in_cell"] = listed;
    state.counters["found_share"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * kRays);
}

void BM_FurthestLineOfSightRef(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<BgPolygon> polygons;
    for (const Ring& ring : obstacles(count)) {
        BgPolygon polygon;
        for (const TestSupport::XY& p : ring) bg::append(polygon.outer(), BgPoint(p.x, p.y));
        bg::correct(polygon);
        polygons.push_back(std::move(polygon));
    }
    int64_t found = 0;
    for (auto _ : state) {
        for (int k = 0; k < kRays; ++k) {
            const Mercator start = rayStart(k);
            const BgPoint from(start.getX(), start.getY());
            const BgLine ray{from, BgPoint(start.getX() + kMaxDistance, start.getY())};
            double nearest = std::numeric_limits<double>::max();
            for (const BgPolygon& polygon : polygons) {
                BgLines inside;
                bg::intersection(ray, polygon, inside);
                for (const BgLine& piece : inside) {
                    for (const BgPoint& p : piece) nearest = std::min(nearest, bg::distance(from, p));
                }
            }
            // The same buffer step: the point kBuffer short of the nearest crossing.
            const double free =
                nearest == std::numeric_limits<double>::max() ? kMaxDistance : nearest - kBuffer;
            const bool ok = free >= 0.0;
            found += ok;
            benchmark::DoNotOptimize(free);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRays);
    state.counters["polygons_in_cell"] = static_cast<double>(polygons.size());
    state.counters["found_share"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * kRays);
}

BENCHMARK(BM_FurthestLineOfSightOurs)->Name("FurthestLineOfSight_Ours")->Arg(50)->Arg(500);
BENCHMARK(BM_FurthestLineOfSightRef)->Name("FurthestLineOfSight_RefBoostIntersection")->Arg(50)->Arg(500);

}  // namespace
