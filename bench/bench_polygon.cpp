// Point-in-polygon on rings of 8, 64 and 512 vertices: the polygon's classification
// (Polygon::pointRelativeToPolygon) and the plain crossing test (MathCalc::pointInPolygon), each
// against boost::geometry::within on the same ring and the same query points.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/geometry/models/core-models/Point.h"
#include "engine/geometry/models/core-models/Polygon.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;
// Counter-clockwise and closed, as the rings below are built.
using BoostPolygon = bg::model::polygon<BoostPoint, false, true>;

// Everything in a Fixture follows from the corner count, so all benchmarks at one count test the
// same 256 points against the same ring. Each converts the ring to the form it needs before its
// timed loop, which keeps the conversion out of the figures.
constexpr int kQueries = 256;

// A star-shaped ring of n corners around (500, 300) with radii between 40 and 100 m, counter-clockwise,
// closed by repeating the first corner; and query points spread over its bounding box.
struct Fixture {
    std::vector<VelnoraCpp::Mercator> ring;
    std::vector<VelnoraCpp::Mercator> queries;

    explicit Fixture(int corners) {
        // Radii are drawn before the queries from this one engine, so an extra draw in the loop
        // would also move every query point.
        std::mt19937_64 random(static_cast<uint64_t>(corners));
        std::uniform_real_distribution<double> radius(40, 100);
        for (int i = 0; i < corners; ++i) {
            // The double factor comes first, so i / corners is never an integer division: corner 2
            // of 8 gets pi / 2 and lies at (500, 300 + r).
            const double angle = 2 * M_PI * i / corners;
            const double r = radius(random);
            ring.emplace_back(500 + r * std::cos(angle), 300 + r * std::sin(angle));
        }
        // BoostPolygon is declared closed and expects the first corner again at the end; 8 corners
        // give 9 points.
        ring.push_back(ring.front());
        // Radii stay within 100 m, so the ring fits this 200 m square. With a mean radius of 70 m,
        // 8 corners enclose about 13,860 of the 40,000 square metres on average, an expected
        // inside_share near 0.35.
        std::uniform_real_distribution<double> x(400, 600);
        std::uniform_real_distribution<double> y(200, 400);
        for (int i = 0; i < kQueries; ++i) queries.emplace_back(x(random), y(random));
    }

    VelnoraCpp::Polygon polygon() const {
        std::vector<std::shared_ptr<const VelnoraCpp::IPoint>> points;
        for (const auto& p : ring) points.push_back(std::make_shared<const VelnoraCpp::Mercator>(p));
        return VelnoraCpp::Polygon(points);
    }

    BoostPolygon boostPolygon() const {
        BoostPolygon polygon;
        for (const auto& p : ring) bg::append(polygon.outer(), BoostPoint(p.getX(), p.getY()));
        return polygon;
    }

    std::vector<BoostPoint> boostQueries() const {
        std::vector<BoostPoint> points;
        for (const auto& q : queries) points.emplace_back(q.getX(), q.getY());
        return points;
    }
};

void PointInPolygonOurs(benchmark::State& state) {
    const Fixture fixture(static_cast<int>(state.range(0)));
    const VelnoraCpp::Polygon polygon = fixture.polygon();
    int64_t inside = 0;
    for (auto _ : state) {
        for (const auto& q : fixture.queries) inside += polygon.isPointInPolygon(q) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    // The count runs on over all iterations, so dividing by all tests gives the share of one pass.
    // Shares that differ between ours and the reference at one corner count mean the two disagree
    // on some point.
    state.counters["inside_share"] =
        static_cast<double>(inside) / static_cast<double>(state.iterations() * kQueries);
}

void PointInPolygonMathCalcOurs(benchmark::State& state) {
    const Fixture fixture(static_cast<int>(state.range(0)));
    int64_t inside = 0;
    for (auto _ : state) {
        for (const auto& q : fixture.queries)
            inside += VelnoraCpp::MathCalc::pointInPolygon(q, fixture.ring) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["inside_share"] =
        static_cast<double>(inside) / static_cast<double>(state.iterations() * kQueries);
}

void PointInPolygonBoostWithin(benchmark::State& state) {
    const Fixture fixture(static_cast<int>(state.range(0)));
    const BoostPolygon polygon = fixture.boostPolygon();
    const std::vector<BoostPoint> queries = fixture.boostQueries();
    int64_t inside = 0;
    for (auto _ : state) {
        // A point on the border does not count as inside for bg::within.
        for (const auto& q : queries) inside += bg::within(q, polygon) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["inside_share"] =
        static_cast<double>(inside) / static_cast<double>(state.iterations() * kQueries);
}

void registerAll() {
    for (const int corners : {8, 64, 512}) {
        // The Boost function is registered under two names, so that each of our two tests has a
        // reference with its own stem in the report.
        benchmark::RegisterBenchmark("PointInPolygon_Ours", PointInPolygonOurs)->Arg(corners);
        benchmark::RegisterBenchmark("PointInPolygon_RefBoostWithin", PointInPolygonBoostWithin)
            ->Arg(corners);
        benchmark::RegisterBenchmark("PointInPolygonMathCalc_Ours", PointInPolygonMathCalcOurs)->Arg(corners);
        benchmark::RegisterBenchmark("PointInPolygonMathCalc_RefBoostWithin", PointInPolygonBoostWithin)
            ->Arg(corners);
    }
}

// Initialising this constant runs registerAll during static initialisation; the comma operator
// drops its void result and yields true.
const bool kRegistered = (registerAll(), true);

}  // namespace
