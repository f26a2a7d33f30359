// Route smoothing of a 1 km polyline at the routes' 0.1 m spacing: RouteSmoother::interpolate (the
// resampling) and RouteSmoother::interpolateRoundCorners (resampling plus the corner pass), each against
// boost::geometry::densify of the same polyline to the same spacing. The reference does the resampling
// part only, so the RoundCorners ratio shows what the corner pass adds on top of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/RouteSmoother.h"

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
using BoostLine = bg::model::linestring<BoostPoint>;
using Smoother = VelnoraCpp::RouteSmoother<VelnoraCpp::Mercator>;

constexpr float kSpacing = 0.1F;
constexpr int kLookAhead = 20;
constexpr double kLengthMetres = 1000.0;

// A corridor route of 1 km: legs of 10 to 40 m, each turning left or right by 90 degrees, as building
// routes do; seeded, so every run measures the same polyline.
std::vector<VelnoraCpp::Mercator> route() {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> leg(10.0, 40.0);
    std::bernoulli_distribution left(0.5);
    std::vector<VelnoraCpp::Mercator> points{{0.0, 0.0}};
    double heading = 0.0;
    double walked = 0.0;
    while (walked < kLengthMetres) {
        const double length = std::min(leg(random), kLengthMetres - walked);
        const VelnoraCpp::Mercator& last = points.back();
        points.emplace_back(last.getX() + length * std::sin(heading),
                            last.getY() + length * std::cos(heading));
        walked += length;
        heading += left(random) ? -M_PI / 2 : M_PI / 2;
    }
    return points;
}

BoostLine boostRoute() {
    BoostLine line;
    for (const VelnoraCpp::Mercator& p : route()) bg::append(line, BoostPoint(p.getX(), p.getY()));
    return line;
}

void ResampleOurs(benchmark::State& state) {
    const std::vector<VelnoraCpp::Mercator> points = route();
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<VelnoraCpp::Mercator> dense = Smoother::interpolate(points, kSpacing);
        count = dense.size();
        benchmark::DoNotOptimize(dense.data());
    }
    state.counters["points"] = static_cast<double>(count);
}

void RoundCornersOurs(benchmark::State& state) {
    const std::vector<VelnoraCpp::Mercator> points = route();
    std::size_t count = 0;
    for (auto _ : state) {
        const std::vector<VelnoraCpp::Mercator> smooth =
            Smoother::interpolateRoundCorners(points, kSpacing, kLookAhead);
        count = smooth.size();
        benchmark::DoNotOptimize(smooth.data());
    }
    state.counters["points"] = static_cast<double>(count);
}

void densifyReference(benchmark::State& state) {
    const BoostLine line = boostRoute();
    std::size_t count = 0;
    for (auto _ : state) {
        BoostLine dense;
        bg::densify(line, dense, static_cast<double>(kSpacing));
        count = dense.size();
        benchmark::DoNotOptimize(dense.data());
    }
    state.counters["points"] = static_cast<double>(count);
}

void ResampleRefBoostDensify(benchmark::State& state) { densifyReference(state); }
void RoundCornersRefBoostDensify(benchmark::State& state) { densifyReference(state); }

BENCHMARK(ResampleOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(ResampleRefBoostDensify)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoundCornersOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoundCornersRefBoostDensify)->Unit(benchmark::kMicrosecond);

}  // namespace
